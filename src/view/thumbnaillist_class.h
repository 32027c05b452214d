// The thumbnail list: small previews of every page in a grid beside the document, rendered
// after the document's own pages. The list owns its grid layout and the previews in it;
// the document handle and the render object belong to the document view.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"
#include "view/outlineview_class.h"

#define MUIA_ThumbnailList_Renderer QIRO_ATTR(kThumbnailList, 0x03)
#define MUIA_ThumbnailList_Document QIRO_ATTR(kThumbnailList, 0x04)
// A chosen page is reported on the list itself as MUIA_OutlineView_Page, which the
// document view watches on both side panels.

// Previews are 96 pixels wide whatever the document view's scaling.
#define THUMBNAIL_WIDTH 96

ULONG create_ThumbnailListClass(void);
void delete_ThumbnailListClass(void);
Class *getThumbnailListClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getThumbnailListClassroot(void);
