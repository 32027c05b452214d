// The page view: one rendered page of a document inside its page layout. The view owns its
// copy of the pixels (guarded pool; dropped 150 ms after the view is hidden), its markers and
// annotation hot spots (freed at disposal) and the selection region the bridge gave it; the
// annotation pop-ups it places are the document view's, the document handle is its layout's.
// Main process only, but for MUIA_PageView_Image and MUIA_PageView_RequestEnded, which the
// render process sets.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIA_PageView_ImageWidth QIRO_ATTR(kPageView, 0x01)
#define MUIA_PageView_ImageHeight QIRO_ATTR(kPageView, 0x02)
#define MUIA_PageView_SelectionRegion QIRO_ATTR(kPageView, 0x08)
#define MUIA_PageView_Page QIRO_ATTR(kPageView, 0x0a)
#define MUIA_PageView_Document QIRO_ATTR(kPageView, 0x0b)
#define MUIA_PageView_Output QIRO_ATTR(kPageView, 0x0c)
#define MUIA_PageView_Ready QIRO_ATTR(kPageView, 0x0d)
#define MUIA_PageView_RenderRequest QIRO_ATTR(kPageView, 0x0e)
#define MUIA_PageView_LayoutWidth QIRO_ATTR(kPageView, 0x10)
#define MUIA_PageView_LayoutHeight QIRO_ATTR(kPageView, 0x11)
#define MUIA_PageView_GotoPage QIRO_ATTR(kPageView, 0x12)
#define MUIA_PageView_MediaWidth QIRO_ATTR(kPageView, 0x13)
#define MUIA_PageView_MediaHeight QIRO_ATTR(kPageView, 0x14)
#define MUIA_PageView_Information QIRO_ATTR(kPageView, 0x15)
#define MUIA_PageView_AreaWidth QIRO_ATTR(kPageView, 0x16)
#define MUIA_PageView_AreaHeight QIRO_ATTR(kPageView, 0x17)
#define MUIA_PageView_IsPreview QIRO_ATTR(kPageView, 0x18)
#define MUIA_PageView_Rotation QIRO_ATTR(kPageView, 0x19)
#define MUIA_PageView_Image QIRO_ATTR(kPageView, 0x1a)
#define MUIA_PageView_Quiet QIRO_ATTR(kPageView, 0x1b)
// S, from the render process: the view's request left the queue without pixels. TRUE: dropped
// as out of sight or aborted, the next draw without pixels asks again. PAGEVIEW_REFUSED: the
// page cannot be rendered at the view's size (a damaged or impossible page); the view stays
// blank and asks again only when its box or rotation changes.
#define MUIA_PageView_RequestEnded QIRO_ATTR(kPageView, 0x1c)
#define PAGEVIEW_REFUSED 2
// G: TRUE while the render process refuses the page at the view's size.
#define MUIA_PageView_Refused QIRO_ATTR(kPageView, 0x1d)

#define MUIM_PageView_Update QIRO_METHOD(kPageView, 0x01)
#define MUIM_PageView_AddMarker QIRO_METHOD(kPageView, 0x02)
#define MUIM_PageView_RemoveMarker QIRO_METHOD(kPageView, 0x03)
#define MUIM_PageView_Flush QIRO_METHOD(kPageView, 0x04)
#define MUIM_PageView_AddAnnotation QIRO_METHOD(kPageView, 0x05)
#define MUIM_PageView_RemoveAnnotation QIRO_METHOD(kPageView, 0x06)
#define MUIM_PageView_ClearSelection QIRO_METHOD(kPageView, 0x07)
#define MUIM_PageView_GetSelection QIRO_METHOD(kPageView, 0x08)

struct MUIP_PageView_Update {
  STACKED ULONG MethodID;
  SIPTR x, y, width, height;
};
struct MUIP_PageView_Flush {
  STACKED ULONG MethodID;
};
struct MUIP_PageView_AddMarker {
  STACKED ULONG MethodID;
  STACKED SIPTR id;
  STACKED float *coords;
  STACKED ULONG color;
};
struct MUIP_PageView_RemoveMarker {
  STACKED ULONG MethodID;
  STACKED ULONG id;
};
struct MUIP_PageView_AddAnnotation {
  STACKED ULONG MethodID;
  STACKED Object *obj;
  STACKED float *coords;
};
struct MUIP_PageView_RemoveAnnotation {
  STACKED ULONG MethodID;
  STACKED Object *obj;
};
struct MUIP_PageView_GetSelection {
  STACKED ULONG MethodID;
  STACKED struct PageViewSelectionRegion *region;
};

// The selection drag points (press x1, y1; drag x2, y2), fractions of the unrotated page.
struct PageViewSelectionRegion {
  float x1, x2, y1, y2;
};

struct PageViewRegion {
  int32_t x1, x2, y1, y2;
};

ULONG create_PageViewClass(void);
void delete_PageViewClass(void);
Class *getPageViewClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getPageViewClassroot(void);
