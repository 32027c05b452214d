// The thumbnail list: small previews of every page in a grid beside the document, rendered
// after the document's own pages. The list owns its grid layout and the previews in it;
// the document handle and the render object belong to the document view.
#pragma once

#include "host/mui.h"

#define MUIA_ThumbnailList_Renderer 0x8000b003
#define MUIA_ThumbnailList_Document 0x8000b004

// The list reports a chosen page on itself through the outline view's page attribute,
// which the document view watches on both.
#ifndef MUIA_OutlineView_Page
#define MUIA_OutlineView_Page 0x80004002
#endif

// Previews are 96 pixels wide whatever the document view's scaling.
#define THUMBNAIL_WIDTH 96

ULONG create_ThumbnailListClass(void);
void delete_ThumbnailListClass(void);
// NULL until the class is made.
Class *getThumbnailListClass(void);
struct MUI_CustomClass *getThumbnailListClassroot(void);
