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
// G: TRUE while a relayout pushed at a show is still to run. Until then the page views' boxes
// are for another width: they draw without asking for renders that would be thrown away.
#define MUIA_DocumentLayout_RelayoutPending QIRO_ATTR(kDocumentLayout, 0x08)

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
  SCALING_ORIGINAL = 2,  // for a new document view only: the zoom mode at a zoom of 1.0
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

// OM_SET of a layout: a page goes to gotoPage(page), which answers the page that became
// current, announced in its place; a scale tag is kept in *scale and lays the pages out
// again with the method `relayout` once all tags are read. Then the superclass's.
template <class GotoPage>
IPTR documentlayoutSet(Class *cl, Object *obj, struct opSet *msg, struct DocumentLayoutScale *scale,
                       ULONG relayout, GotoPage gotoPage) {
  bool again = false;
  struct TagItem *tstate = msg->ops_AttrList, *tag;
  while ((tag = NextTagItem(&tstate))) {
    if (tag->ti_Tag == MUIA_DocumentLayout_Page)
      tag->ti_Data = static_cast<IPTR>(gotoPage(static_cast<LONG>(tag->ti_Data)));
    else
      again |= documentlayoutSetScale(scale, tag) != FALSE;
  }
  if (again)
    DoMethod(obj, relayout);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// The relayouts for the width a layout is shown at. Main process only.
struct DocumentLayoutSizing {
  int prevwidth;  // inner width at the last show, 0 at first
  bool pending;   // a pushed relayout is still to run; the relayout clears it
};

// OM_GET of a layout: its document, Scaling and Zoom from *scale, RelayoutPending from
// *sizing, and the page views' notifications the layout lets pass; FALSE for any other
// attribute. The page is each layout's own: the render process reads the document while the
// main process sets pages.
BOOL documentlayoutGet(APTR doc, const struct DocumentLayoutScale *scale,
                       const DocumentLayoutSizing *sizing, ULONG attr, IPTR *store);

// What a layout gives every page view it makes besides the document and the page.
struct DocumentLayoutViewTags {
  APTR output;
  IPTR information;
  IPTR ispreview;
};

// OM_NEW of a layout: a page view for every page of doc, in a new array *views that the
// layout frees; *pagesnum counts the views made. With members set each view joins obj's
// group as it is made (the group then disposes of it), otherwise the layout does. FALSE when
// memory or a view fails, with the views made so far in the array.
bool documentlayoutNewViews(Object *obj, APTR doc, const DocumentLayoutViewTags &tags, bool members,
                            Object ***views, int *pagesnum);

// The view of a page (1 to pagesnum) in a layout's array of views; nullptr for other pages.
Object *documentlayoutView(Object *const *views, int pagesnum, LONG page);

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

// Pushes `relayout` so that it runs after the current layout pass; pending until it runs.
void documentlayoutPushRelayout(Object *obj, DocumentLayoutSizing *sizing, ULONG relayout);
// Show: when the inner width differs from the last show's, remember it and push `relayout`.
void documentlayoutShow(Object *obj, DocumentLayoutSizing *sizing, ULONG relayout);

// MUIM_Setup of a layout: the superclass's, then the input handler (events as given).
IPTR documentlayoutSetup(Class *cl, Object *obj, Msg msg, struct DocumentLayoutDrag *drag,
                         ULONG events);
// MUIM_Cleanup: the input handler leaves the window; drag scrolling stops.
void documentlayoutRemHandler(Object *obj, struct DocumentLayoutDrag *drag);

// Drag scrolling for one input event; never eats it.
void documentlayoutHandleDrag(Object *obj, struct DocumentLayoutDrag *drag,
                              struct IntuiMessage *imsg);

// The first of obj and its ancestors that answers MUIA_DocumentView_DragAction;
// FALSE when none does.
BOOL documentlayoutGetDragAction(Object *obj, LONG *action);

// InitChange followed by the flagged end-of-change.
IPTR documentlayoutRefresh(Object *obj);
