// The page layout interface: attribute and method ids that every page layout answers
// (continuous, continuous dynamic and single page), the scaling values, and the
// behaviour the layouts share (column width, relayout on a new width, drag scrolling).
// The shared helpers own nothing; the layout's own instance data holds their state.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIA_DocumentLayout_Document QIRO_ATTR(kDocumentLayout, 0x01)
#define MUIA_DocumentLayout_Output QIRO_ATTR(kDocumentLayout, 0x02)
#define MUIA_DocumentLayout_Page QIRO_ATTR(kDocumentLayout, 0x03)
#define MUIA_DocumentLayout_Scaling QIRO_ATTR(kDocumentLayout, 0x04)
#define MUIA_DocumentLayout_Zoom QIRO_ATTR(kDocumentLayout, 0x05)
#define MUIA_DocumentLayout_Columns QIRO_ATTR(kDocumentLayout, 0x06)
#define MUIA_DocumentLayout_Rotation QIRO_ATTR(kDocumentLayout, 0x07)

#define MUIM_DocumentLayout_FindViewForPage QIRO_METHOD(kDocumentLayout, 0x01)
#define MUIM_DocumentLayout_IsPageVisible QIRO_METHOD(kDocumentLayout, 0x02)
#define MUIM_DocumentLayout_Refresh QIRO_METHOD(kDocumentLayout, 0x03)

struct MUIP_DocumentLayout_FindViewForPage {
  STACKED ULONG MethodID;
  SIPTR page;
};
struct MUIP_DocumentLayout_IsPageVisible {
  STACKED ULONG MethodID;
  SIPTR page;
};

// Scaling: the mode in the low 16 bits; for the fixed width mode the width in pixels
// in the high 16 bits (signed).
enum {
  SCALING_FITPAGE = 0,
  SCALING_FITWIDTH = 1,
  SCALING_ZOOM = 3,
  SCALING_FIXEDWIDTH = 4,
};

static inline int scalingMode(ULONG scaling) {
  return static_cast<int>(scaling & 0xffff);
}
static inline int scalingFixedWidth(ULONG scaling) {
  return static_cast<int16_t>(scaling >> 16);
}

// Zoom crosses the interface as 16.16 fixed point.
static inline float zoomFromFixed(IPTR v) {
  return static_cast<float>(static_cast<ULONG>(v)) * (1.0f / 65536.0f);
}
static inline LONG zoomToFixed(float zoom) {
  return static_cast<LONG>(zoom * 65536.0f);
}

// The view settings every layout keeps alike.
struct DocumentLayoutScale {
  ULONG scaling;
  float zoom;
  int rotation;
};

// OM_SET: takes a Scaling, Zoom or Rotation tag into *scale; FALSE for any other tag.
BOOL documentlayoutSetScale(struct DocumentLayoutScale *scale, const struct TagItem *tag);

// OM_GET: Scaling and Zoom from *scale, and the page views' notifications the layout
// lets pass; FALSE for any other attribute.
BOOL documentlayoutGetScale(const struct DocumentLayoutScale *scale, ULONG attr, IPTR *store);

// Drag scrolling state of one layout.
struct DocumentLayoutDrag {
  struct MUI_EventHandlerNode eh;
  BOOL added;
  BOOL tracking;
  LONG clickx, clicky;
};

// Width of one column for a relayout: the whole inner width for one column,
// half of it less 10 pixels for two.
int documentlayoutColumnWidth(int innerwidth, int columns);

// Show: when the inner width differs from *prevwidth, remember it and push `relayout`
// so that it runs after the current layout pass.
void documentlayoutShow(Object *obj, int *prevwidth, ULONG relayout);

// Setup/Cleanup: install and remove the layout's input handler (events as given).
void documentlayoutAddHandler(Class *cl, Object *obj, struct DocumentLayoutDrag *drag,
                              ULONG events);
void documentlayoutRemHandler(Object *obj, struct DocumentLayoutDrag *drag);

// MUIM_Setup of a layout: the superclass's, then the input handler.
IPTR documentlayoutSetup(Class *cl, Object *obj, Msg msg, struct DocumentLayoutDrag *drag,
                         ULONG events);

// Whether the event's mouse position is on obj.
BOOL documentlayoutInside(Object *obj, const struct IntuiMessage *imsg);

// Drag scrolling for one input event; never eats it.
void documentlayoutHandleDrag(Object *obj, struct DocumentLayoutDrag *drag,
                              struct IntuiMessage *imsg);

// The first of obj and its ancestors that answers MUIA_DocumentView_DragAction;
// FALSE when none does.
BOOL documentlayoutGetDragAction(Object *obj, LONG *action);

// InitChange followed by the flagged end-of-change.
IPTR documentlayoutRefresh(Object *obj);
