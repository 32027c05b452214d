// ContinuousLayoutClass and ContinuousDynamicLayoutClass: every relayout gives each page
// view its box for the scaling mode; as the group scrolls, the page whose view holds the
// vertical centre becomes current, and going to a page scrolls its view into sight.
#include "view/continuouslayout_class.h"

#include <cstdlib>

#include "view/lay_class.h"
#include "view/pageview_class.h"
#include "engine/coordinates.h"
#include "engine/poppler.h"
#include "support/functions.h"

namespace {

// Lays out all pages of a document in one scrolling group and keeps the current page and the
// scroll position in step. A relayout, pushed when the group is shown at a new width, computes one
// box and gives it to the page views. The two directions of control meet in the page attribute:
// scrolling runs setupPage, which sets the page, and setting the page runs gotoPage, which
// scrolls. The quiet flag keeps the first from setting off the second. Both classes share this
// instance data and the dispatcher.
struct Data {
  APTR doc;
  APTR output;
  // The array is allocated by documentlayoutNewViews and freed in mDispose; the objects in it
  // belong to the group. Page p is at index p - 1.
  Object **views;
  int pagesnum;
  DocumentLayoutSizing sizing;
  DocumentLayoutDrag drag;
  DocumentLayoutScale scale;
  // Counted from 1, unlike the index into views.
  int page;
  int columns;
  int ispreview;
  // Nonzero while setupPage sets the page, so that gotoPage records it without scrolling.
  int quiet;
};

Object *viewFor(const Data *data, LONG page) {
  return documentlayoutView(data->views, data->pagesnum, page);
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  struct TagItem *tags = msg->ops_AttrList;
  int columns = static_cast<int>(GetTagData(MUIA_DocumentLayout_Columns, 2, tags));
  obj = DoSuperNew(cl, obj, MUIA_Group_Horiz, FALSE, MUIA_Group_Columns, columns, TAG_MORE, tags);
  if (!obj)
    return 0;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  data->doc = reinterpret_cast<APTR>(GetTagData(MUIA_DocumentLayout_Document, 0, tags));
  data->output = reinterpret_cast<APTR>(GetTagData(MUIA_DocumentLayout_Output, 0, tags));
  data->columns = columns;
  data->scale.scaling =
      static_cast<ULONG>(GetTagData(MUIA_DocumentLayout_Scaling, SCALING_ZOOM, tags));
  data->scale.rotation = static_cast<int>(GetTagData(MUIA_DocumentLayout_Rotation, 0, tags));
  data->page = static_cast<int>(GetTagData(MUIA_DocumentLayout_Page, 1, tags));
  data->ispreview = static_cast<int>(GetTagData(MUIA_PageView_IsPreview, 0, tags));
  data->scale.zoom = 1.0f;
  if (!data->doc)
    return reinterpret_cast<IPTR>(obj);

  DocumentLayoutViewTags viewtags = {data->output, GetTagData(MUIA_PageView_Information, 0, tags),
                                     static_cast<IPTR>(data->ispreview)};
  if (!documentlayoutNewViews(obj, data->doc, viewtags, true, &data->views, &data->pagesnum)) {
    // Coerced to this class, so that mDispose frees the array and the superclass disposes of the
    // views already added, without entering a subclass that has not set up its own data yet.
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }
  // Scrolling changes MUIA_Virtgroup_Top, and this notification turns that into a check for a new
  // current page. A preview goes without it, so its current page does not follow scrolling.
  if (!data->ispreview)
    DoMethod(obj, MUIM_Notify, MUIA_Virtgroup_Top, MUIV_EveryTime, obj, 1,
             MUIM_ContinuousLayout_SetupPage);
  return reinterpret_cast<IPTR>(obj);
}

IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  // Just the array is freed here, since the superclass disposes of the member views. With the
  // count at 0, viewFor answers null for a method that still arrives during that disposal.
  free(data->views);
  data->views = nullptr;
  data->pagesnum = 0;
  return DoSuperMethodA(cl, obj, msg);
}

// Top of a page's view in pixels from the layout's inner top edge.
LONG viewTop(Object *obj, Object *view) {
  return _top(view) - _mtop(obj);
}

// Answers how far the view must move down the screen to come into sight, negative for up, 0 when
// it may stay. With an inner height H of 500, a view of height 200 at top 700 ends at 900, past
// 505, so t becomes 305 and the answer is -395. A view of height 600 at top -700 gets t = -5 and
// the answer 695.
IPTR clippedPageOffset(Object *obj, Data *data, LONG page) {
  Object *view = viewFor(data, page);
  if (!view)
    return 0;
  LONG top = viewTop(obj, view), h = _height(view), bottom = top + h, H = _mheight(obj);
  LONG t = top;
  if (bottom < -5)
    t = -5;
  if (bottom > H + 5)
    t = H + 5 - h;
  // A top edge still cut off is brought to -5, so a page taller than the layout shows its
  // beginning, not its end. Height 600 at top 700 first gives t = 505 - 600 = -95, then -5.
  if (t < -5 && t + h >= -4)
    t = -5;
  // Goes through SIPTR so that a negative offset survives the unsigned return type; callers cast
  // back the same way.
  return static_cast<IPTR>(static_cast<SIPTR>(t - top));
}

IPTR isPageVisible(Object *obj, Data *data, LONG page) {
  Object *view = viewFor(data, page);
  if (!view)
    return FALSE;
  LONG top = viewTop(obj, view), bottom = top + _height(view);
  // Allows 5 pixels of slack at both edges: with an inner height of 500, a view whose top is at
  // 505 counts as visible, one at 506 does not.
  return bottom >= -5 && top <= _mheight(obj) + 5;
}

IPTR setupPage(Object *obj, Data *data) {
  LONG centre = _top(obj) + _height(obj) / 2;
  if (data->quiet)
    return 0;
  for (int i = 0; i < data->pagesnum; i++) {
    LONG top = _top(data->views[i]), bottom = top + _height(data->views[i]);
    // Both tests are strict, so a centre in the gap between two pages leaves the current page as
    // it is. Just vertical positions count, so of two pages side by side the lower-numbered one is
    // taken.
    if (top < centre && bottom > centre) {
      if (i + 1 != data->page) {
        // Without this, setting the page would make gotoPage scroll the page's top into sight
        // while the user is scrolling through it.
        data->quiet = 1;
        SetAttrs(obj, MUIA_DocumentLayout_Page, i + 1, TAG_DONE);
        data->quiet = 0;
      }
      break;
    }
  }
  return 0;
}

// Answers the page that became current: scrolling into sight may have made another one current.
LONG gotoPage(Object *obj, Data *data, LONG page) {
  Object *previous = viewFor(data, data->page);
  // Stored before scrolling, because the scroll notification runs setupPage, which compares
  // against this value and may replace it. A short last page can be in sight while the page above
  // it holds the centre; that one is then current and is the one returned.
  data->page = static_cast<int>(page);
  if (!data->quiet) {
    LONG d = static_cast<LONG>(static_cast<SIPTR>(clippedPageOffset(obj, data, page)));
    // Moving the view down the screen means scrolling up, hence the minus: at scroll top 1000, an
    // offset of 695 gives 305 and one of -395 gives 1395.
    if (d)
      SetAttrs(obj, MUIA_Virtgroup_Top, static_cast<LONG>(xget(obj, MUIA_Virtgroup_Top)) - d,
               TAG_DONE);
  }
  if (previous)
    MUI_Redraw(previous, MADF_DRAWOBJECT);
  if (Object *view = viewFor(data, page))
    MUI_Redraw(view, MADF_DRAWOBJECT);
  return data->page;
}

// A box side in pixels; one that a LONG cannot hold (a page of impossible size) is empty.
LONG boxSide(float pixels) {
  return wholeCoordinate<LONG>(pixels).value_or(0);
}

// Box of one page view for the scaling mode; false when the mode leaves boxes alone.
bool pageBox(Data *data, int width, int fitW, int fitH, float dw, float dh, LONG *lw, LONG *lh) {
  // No input here depends on the single page, so all views get equal boxes. The fitted size serves
  // as a box in fit-page mode and as an aspect ratio in the two width modes: fitted to 300 x 400,
  // a width of 600 gives a height of 800.
  switch (scalingMode(data->scale.scaling)) {
    case SCALING_FITPAGE:
      *lw = fitW;
      *lh = fitH;
      return true;
    case SCALING_FITWIDTH:
      *lw = width;
      *lh =
          boxSide(static_cast<float>(width) * static_cast<float>(fitH) / static_cast<float>(fitW));
      return true;
    case SCALING_FIXEDWIDTH: {
      // The width in pixels is packed into the scaling value itself.
      int W = scalingFixedWidth(data->scale.scaling);
      *lw = W;
      *lh = boxSide(static_cast<float>(W) * static_cast<float>(fitH) / static_cast<float>(fitW));
      return true;
    }
    case SCALING_ZOOM:
      *lw = boxSide(data->scale.zoom * dw);
      *lh = boxSide(data->scale.zoom * dh);
      return true;
  }
  return false;
}

IPTR relayout(Object *obj, Data *data) {
  // Cleared first, since clearing it at the end would wipe the mark of a further relayout pushed
  // meanwhile.
  data->sizing.pending = false;
  int width = documentlayoutColumnWidth(_mwidth(obj), data->columns);
  int height = _mheight(obj);
  float dw = 0, dh = 0;
  if (data->doc)
    pdfGetDocumentDimensions(data->doc, &dw, &dh);
  // Rotations 1 and 3 lay the page on its side, so width and height change places here and the
  // media side is chosen to match below.
  bool turned = data->scale.rotation == 1 || data->scale.rotation == 3;
  if (turned) {
    float t = dw;
    dw = dh;
    dh = t;
  }
  int fitW = 1, fitH = 1;
  scaleCoordsWithAspect(wholeCoordinate<int>(dw).value_or(0), wholeCoordinate<int>(dh).value_or(0),
                        width, height, &fitW, &fitH);
  // Brackets the changes so that the group lays itself out once at the end; a return before the
  // matching ExitChange2 would leave it in the changing state.
  DoMethod(obj, MUIM_Group_InitChange);
  for (int i = 0; i < data->pagesnum; i++) {
    Object *view = data->views[i];
    // The page side that lies across the box. Outside zoom mode, the current page's box width over
    // it becomes the stored zoom, which zoom mode then starts from: a box of 450 for a page of 600
    // stores 0.75. A page measuring 0 leaves the zoom alone.
    LONG mw = static_cast<LONG>(
        xget(view, turned ? MUIA_PageView_MediaHeight : MUIA_PageView_MediaWidth));
    LONG lw, lh;
    if (!pageBox(data, width, fitW, fitH, dw, dh, &lw, &lh))
      continue;
    SetAttrs(view, MUIA_PageView_LayoutWidth, lw, MUIA_PageView_LayoutHeight, lh,
             MUIA_PageView_Rotation, data->scale.rotation, TAG_DONE);
    // The zoom the page is shown at: its box width over its media width.
    if (scalingMode(data->scale.scaling) != SCALING_ZOOM && i + 1 == data->page && mw > 0)
      data->scale.zoom = static_cast<float>(lw) / static_cast<float>(mw);
  }
  DoMethod(obj, MUIM_Group_ExitChange2, 1);
  return 0;
}

IPTR mSet(Class *cl, Object *obj, Data *data, struct opSet *msg) {
  return documentlayoutSet(cl, obj, msg, &data->scale, MUIM_ContinuousLayout_Relayout,
                           [&](LONG page) { return gotoPage(obj, data, page); });
}

IPTR mGet(Class *cl, Object *obj, Data *data, struct opGet *msg) {
  // Answered here because documentlayoutGet does not handle the page.
  if (msg->opg_AttrID == MUIA_DocumentLayout_Page) {
    *msg->opg_Storage = static_cast<IPTR>(data->page);
    return TRUE;
  }
  if (documentlayoutGet(data->doc, &data->scale, &data->sizing, msg->opg_AttrID, msg->opg_Storage))
    return TRUE;
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

DISPATCHER(ContinuousLayoutDispatcher) {
  // During OM_NEW, obj is not an instance yet and this pointer means nothing; mNew takes its own
  // once the superclass has made the object.
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case OM_SET:
      return mSet(cl, obj, data, reinterpret_cast<struct opSet *>(msg));
    case OM_GET:
      return mGet(cl, obj, data, reinterpret_cast<struct opGet *>(msg));
    case MUIM_Setup:
      return documentlayoutSetup(cl, obj, msg, &data->drag, IDCMP_MOUSEBUTTONS);
    case MUIM_Cleanup:
      documentlayoutRemHandler(obj, &data->drag);
      return DoSuperMethodA(cl, obj, msg);
    case MUIM_Show:
      documentlayoutShow(obj, &data->sizing, MUIM_ContinuousLayout_Relayout);
      return DoSuperMethodA(cl, obj, msg);
    case MUIM_HandleEvent:
      documentlayoutHandleDrag(obj, &data->drag,
                               reinterpret_cast<struct MUIP_HandleEvent *>(msg)->imsg);
      return DoSuperMethodA(cl, obj, msg);
    case MUIM_DocumentLayout_FindViewForPage:
      return reinterpret_cast<IPTR>(viewFor(
          data, static_cast<LONG>(
                    reinterpret_cast<struct MUIP_DocumentLayout_FindViewForPage *>(msg)->page)));
    case MUIM_DocumentLayout_IsPageVisible:
      return isPageVisible(
          obj, data,
          static_cast<LONG>(
              reinterpret_cast<struct MUIP_DocumentLayout_IsPageVisible *>(msg)->page));
    case MUIM_DocumentLayout_Refresh:
      return documentlayoutRefresh(obj);
    case MUIM_ContinuousLayout_Relayout:
      return relayout(obj, data);
    case MUIM_ContinuousLayout_SetupPage:
      return setupPage(obj, data);
    case MUIM_ContinuousLayout_ClippedPageOffset:
      return clippedPageOffset(
          obj, data,
          static_cast<LONG>(
              reinterpret_cast<struct MUIP_ContinuousLayout_ClippedPageOffset *>(msg)->page));
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot continuousClass("ContinuousLayoutClass", MUIC_Virtgroup, sizeof(Data),
                                           ContinuousLayoutDispatcher);
// Over LayClass, given at Create.
host::mui::CustomClassSlot dynamicClass("ContinuousDynamicLayoutClass", nullptr, sizeof(Data),
                                        ContinuousLayoutDispatcher);

}  // namespace

ULONG create_ContinuousLayoutClass(void) {
  return continuousClass.Create();
}
void delete_ContinuousLayoutClass(void) {
  continuousClass.Delete();
}
Class *getContinuousLayoutClass(void) {
  return continuousClass.Get();
}
struct MUI_CustomClass *getContinuousLayoutClassroot(void) {
  return continuousClass.Custom();
}

ULONG create_ContinuousDynamicLayoutClass(void) {
  return dynamicClass.Create(getLayClassroot());
}
// Has to come before LayClass is deleted, as a class that still has subclasses cannot be freed.
void delete_ContinuousDynamicLayoutClass(void) {
  dynamicClass.Delete();
}
Class *getContinuousDynamicLayoutClass(void) {
  return dynamicClass.Get();
}
struct MUI_CustomClass *getContinuousDynamicLayoutClassroot(void) {
  return dynamicClass.Custom();
}
