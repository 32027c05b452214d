// The document view: one open document shown with its page layout, page slider and side
// panel (outline and thumbnails), toolbar and search bar. The view owns the document handle
// (closed at disposal), its copy of the file name, the annotation lists it fetched from the
// bridge, and through its group the layout with its page views and annotation pop-ups; the
// render object is shared and not owned. Main process only.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"
#include "view/documentlayout_class.h"

#define MUIA_DocumentView_FileName QIRO_ATTR(kDocumentView, 0x01)
#define MUIA_DocumentView_Page QIRO_ATTR(kDocumentView, 0x02)
#define MUIA_DocumentView_Renderer QIRO_ATTR(kDocumentView, 0x03)
#define MUIA_DocumentView_Document QIRO_ATTR(kDocumentView, 0x04)
#define MUIA_DocumentView_LayoutMode QIRO_ATTR(kDocumentView, 0x05)
#define MUIA_DocumentView_RenderPriority QIRO_ATTR(kDocumentView, 0x06)
#define MUIA_DocumentView_OutlineVisible QIRO_ATTR(kDocumentView, 0x07)
#define MUIA_DocumentView_DragAction QIRO_ATTR(kDocumentView, 0x08)

#define MUIM_DocumentView_EnqueueRender QIRO_METHOD(kDocumentView, 0x02)
#define MUIM_DocumentView_Layout QIRO_METHOD(kDocumentView, 0x04)
#define MUIM_DocumentView_FindViewForPage QIRO_METHOD(kDocumentView, 0x05)
#define MUIM_DocumentView_RotateRight QIRO_METHOD(kDocumentView, 0x06)
#define MUIM_DocumentView_RotateLeft QIRO_METHOD(kDocumentView, 0x07)
#define MUIM_DocumentView_UpdateAnnotations QIRO_METHOD(kDocumentView, 0x08)
#define MUIM_DocumentView_ClearSelection QIRO_METHOD(kDocumentView, 0x09)
#define MUIM_DocumentView_SelectionCopy QIRO_METHOD(kDocumentView, 0x0a)

// Layout modes (MUIA_DocumentView_LayoutMode, MUIM_DocumentView_Layout). The single and the
// facing modes show one spread at a time, the continuous ones all pages; the facing ones put
// two pages side by side.
enum {
  LAYOUTMODE_SINGLE = 0,
  LAYOUTMODE_CONTINUOUS = 1,
  LAYOUTMODE_FACING = 2,
  LAYOUTMODE_CONTINUOUSFACING = 3,
  LAYOUTMODE_COUNT = 4,
};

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
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getDocumentViewClassroot(void);
