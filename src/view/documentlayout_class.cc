// What every page layout does alike, in the order of the header. Drag scrolling listens to
// mouse moves only between a press and its release.
#include "view/documentlayout_class.h"

#include <cstdlib>

#include "engine/coordinates.h"
#include "engine/poppler.h"
#include "view/documentview_class.h"
#include "view/input.h"
#include "view/pageview_class.h"

// Gives the page layouts their common parts: scale attributes, the creation and lookup of page
// views, deferred relayouts and scrolling by dragging. The functions keep no state of their own; a
// layout passes in its scale, sizing and drag records, which live in its instance data. A relayout
// is pushed to the application and marked pending until the layout's own relayout method clears
// the mark. The drag handler is added at setup and must be removed at cleanup.
int documentlayoutColumnWidth(int innerwidth, int columns) {
  if (columns < 1)
    columns = 1;
  // Each column past the first costs every column 10 pixels: an inner width of 800 gives 800 for
  // one column and 400 + 10 - 20 = 390 for two.
  return innerwidth / columns + 10 - 10 * columns;
}

// Stores the value and no more; TRUE tells the caller that the tag was one of the scale's.
BOOL documentlayoutSetScale(struct DocumentLayoutScale *scale, const struct TagItem *tag) {
  switch (tag->ti_Tag) {
    case MUIA_DocumentLayout_Scaling:
      scale->scaling = static_cast<ULONG>(tag->ti_Data);
      return TRUE;
    case MUIA_DocumentLayout_Zoom:
      // Tag data holds integers, so the zoom travels in fixed point and is turned back on a get.
      scale->zoom = zoomFromFixed(tag->ti_Data);
      return TRUE;
    case MUIA_DocumentLayout_Rotation:
      scale->rotation = static_cast<int>(tag->ti_Data);
      return TRUE;
  }
  return FALSE;
}

BOOL documentlayoutGet(APTR doc, const struct DocumentLayoutScale *scale,
                       const DocumentLayoutSizing *sizing, ULONG attr, IPTR *store) {
  switch (attr) {
    case MUIA_DocumentLayout_RelayoutPending:
      *store = sizing->pending;
      return TRUE;
    case MUIA_DocumentLayout_Document:
      *store = reinterpret_cast<IPTR>(doc);
      return TRUE;
    case MUIA_DocumentLayout_Scaling:
      *store = scale->scaling;
      return TRUE;
    case MUIA_DocumentLayout_Zoom:
      *store = static_cast<IPTR>(zoomToFixed(scale->zoom));
      return TRUE;
    case MUIA_PageView_RenderRequest:
    case MUIA_PageView_GotoPage:
      return TRUE;
  }
  return FALSE;
}

// A page side in whole points; one that a LONG cannot hold measures 0, as a damaged page does.
static LONG mediaSide(float points) {
  return wholeCoordinate<LONG>(points).value_or(0);
}

bool documentlayoutNewViews(Object *obj, APTR doc, const DocumentLayoutViewTags &tags, bool members,
                            Object ***views, int *pagesnum) {
  // A document without pages is a success that leaves views and pagesnum untouched, so the caller
  // must have them at null and 0 beforehand.
  int n = pdfGetPagesNum(doc);
  if (n <= 0)
    return true;
  *views = static_cast<Object **>(calloc(static_cast<size_t>(n), sizeof(Object *)));
  if (!*views)
    return false;
  for (int p = 1; p <= n; p++) {
    Object *view =
        NewObject(getPageViewClass(), nullptr, MUIA_PageView_Document, doc, MUIA_PageView_Output,
                  tags.output, MUIA_PageView_Page, p, MUIA_PageView_MediaWidth,
                  mediaSide(pdfGetPageMediaWidth(doc, p)), MUIA_PageView_MediaHeight,
                  mediaSide(pdfGetPageMediaHeight(doc, p)), MUIA_PageView_Information,
                  tags.information, MUIA_PageView_IsPreview, tags.ispreview, TAG_DONE);
    // The views made so far stay in the array and pagesnum counts them, so the caller can clean
    // up. Those not added as members are not disposed of by the group.
    if (!view)
      return false;
    if (members)
      DoMethod(obj, OM_ADDMEMBER, view);
    (*views)[p - 1] = view;
    *pagesnum = p;
  }
  return true;
}

Object *documentlayoutView(Object *const *views, int pagesnum, LONG page) {
  // The range test comes before the array is touched, so a null array with a count of 0 gives
  // null.
  return page >= 1 && page <= pagesnum ? views[page - 1] : nullptr;
}

void documentlayoutPushRelayout(Object *obj, DocumentLayoutSizing *sizing, ULONG relayout) {
  // Without an application nothing is pushed, and nothing may wait for it.
  if (DoMethod(_app(obj), MUIM_Application_PushMethod, obj, 1, relayout))
    sizing->pending = true;
}

void documentlayoutShow(Object *obj, DocumentLayoutSizing *sizing, ULONG relayout) {
  // A relayout can cause the group to be shown again; the unchanged width then stops it from
  // pushing another one.
  if (_mwidth(obj) == sizing->prevwidth)
    return;
  sizing->prevwidth = _mwidth(obj);
  documentlayoutPushRelayout(obj, sizing, relayout);
}

IPTR documentlayoutSetup(Class *cl, Object *obj, Msg msg, struct DocumentLayoutDrag *drag,
                         ULONG events) {
  if (!DoSuperMethodA(cl, obj, msg))
    return FALSE;
  // Added after the superclass has succeeded, since a failed setup gets no cleanup that would
  // remove the handler.
  viewAddHandler(cl, obj, &drag->eh, &drag->added, events);
  return TRUE;
}

void documentlayoutRemHandler(Object *obj, struct DocumentLayoutDrag *drag) {
  host::mui::RemHandler(obj, &drag->eh, &drag->added);
  // A cleanup in the middle of a drag ends it, so a later setup does not start out tracking.
  drag->tracking = FALSE;
}

BOOL documentlayoutGetDragAction(Object *obj, LONG *action) {
  // Starts at the object itself and climbs through its parents; the nearest one that knows the
  // attribute answers. Without one, action stays as the caller set it.
  for (Object *o = obj; o; o = reinterpret_cast<Object *>(xget(o, MUIA_Parent))) {
    IPTR v = 0;
    if (GetAttr(MUIA_DocumentView_DragAction, o, &v)) {
      *action = static_cast<LONG>(v);
      return TRUE;
    }
  }
  return FALSE;
}

// Mouse moves are part of the handler's events only while tracking.
static void setTracking(Object *obj, struct DocumentLayoutDrag *drag, BOOL on) {
  if (drag->tracking == on)
    return;
  ULONG events = drag->eh.ehn_Events;
  host::mui::ChangeHandlerEvents(obj, &drag->eh,
                                 on ? events | IDCMP_MOUSEMOVE : events & ~IDCMP_MOUSEMOVE);
  drag->tracking = on;
}

static LONG clampScroll(LONG v, LONG virt, LONG inner) {
  // Negative when the contents are smaller than the view, which the last test turns into 0. With
  // contents of 1000 in a view of 400, 700 becomes 600 and -20 becomes 0.
  LONG max = virt - inner;
  if (v > max)
    v = max;
  return v < 0 ? 0 : v;
}

void documentlayoutHandleDrag(Object *obj, struct DocumentLayoutDrag *drag,
                              struct IntuiMessage *imsg) {
  if (!imsg)
    return;
  LONG x = imsg->MouseX, y = imsg->MouseY;
  bool inside = host::mui::Inside(obj, imsg);
  // While tracking, events from outside still count, or a release beyond the edge would leave the
  // drag running.
  if (!inside && !drag->tracking)
    return;

  if (imsg->Class == IDCMP_MOUSEBUTTONS) {
    LONG action = 0;
    if (imsg->Code == SELECTDOWN && inside) {
      // The press starts scrolling when no parent names a drag action or the action is 0;
      // otherwise it is left to others.
      if (!documentlayoutGetDragAction(obj, &action) || action == 0) {
        drag->clickx = x;
        drag->clicky = y;
        setTracking(obj, drag, TRUE);
      }
    } else {
      setTracking(obj, drag, FALSE);
    }
  } else if (imsg->Class == IDCMP_MOUSEMOVE && drag->tracking) {
    // The contents follow the pointer: at scroll left 200, a move from x 50 to x 60 gives 190.
    LONG left = static_cast<LONG>(xget(obj, MUIA_Virtgroup_Left)) + drag->clickx - x;
    LONG top = static_cast<LONG>(xget(obj, MUIA_Virtgroup_Top)) + drag->clicky - y;
    // The next move is measured from here; keeping the original press point would add the whole
    // distance again with each move.
    drag->clickx = x;
    drag->clicky = y;
    left = clampScroll(left, static_cast<LONG>(xget(obj, MUIA_Virtgroup_Width)), _mwidth(obj));
    top = clampScroll(top, static_cast<LONG>(xget(obj, MUIA_Virtgroup_Height)), _mheight(obj));
    SetAttrs(obj, MUIA_Virtgroup_Left, left, MUIA_Virtgroup_Top, top, TAG_DONE);
  }
}

IPTR documentlayoutRefresh(Object *obj) {
  // An empty change bracket makes the group lay itself out again with the same members.
  DoMethod(obj, MUIM_Group_InitChange);
  DoMethod(obj, MUIM_Group_ExitChange2, 1);
  return TRUE;
}
