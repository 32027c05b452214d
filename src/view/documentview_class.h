// The document view: one open document shown with its page layout, page slider and side
// panel. The view owns the document handle, its layout group and that group's page views.
#pragma once

#include "host/mui.h"
#include "view/documentlayout_class.h"

#define MUIA_DocumentView_FileName 0x80003001
#define MUIA_DocumentView_Page 0x80003002
#define MUIA_DocumentView_Renderer 0x80003003
#define MUIA_DocumentView_Document 0x80003004
#define MUIA_DocumentView_LayoutMode 0x80003005
#define MUIA_DocumentView_RenderPriority 0x80003006
#define MUIA_DocumentView_OutlineVisible 0x80003007
#define MUIA_DocumentView_DragAction 0x80003008

#define MUIM_DocumentView_EnqueueRender 0x3102
#define MUIM_DocumentView_Layout 0x3104
#define MUIM_DocumentView_FindViewForPage 0x3105
#define MUIM_DocumentView_RotateRight 0x3106
#define MUIM_DocumentView_RotateLeft 0x3107
#define MUIM_DocumentView_UpdateAnnotations 0x3108
#define MUIM_DocumentView_ClearSelection 0x3109
#define MUIM_DocumentView_SelectionCopy 0x310a

struct MUIP_DocumentView_EnqueueRender {
  STACKED ULONG MethodID;
  SIPTR page;
};
struct MUIP_DocumentView_Layout {
  STACKED ULONG MethodID;
  SIPTR layout;
};
struct MUIP_DocumentView_FindViewForPage {
  STACKED ULONG MethodID;
  SIPTR page;
};
struct MUIP_DocumentView_UpdateAnnotations {
  STACKED ULONG MethodID;
  SIPTR page;
};

ULONG create_DocumentViewClass(void);
void delete_DocumentViewClass(void);
Class *getDocumentViewClass(void);
struct MUI_CustomClass *getDocumentViewClassroot(void);
