// SinglePageLayoutClass: the views of the current spread are the group's members; a page of
// another spread exchanges them, a page of the same spread only moves the frame. Fit page
// refits on a new height too. Views outside the group are disposed of here.
#include "view/singlepagelayout_class.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>

#include "host/mui/handler.h"
#include "view/pageview_class.h"
#include "engine/coordinates.h"
#include "engine/poppler.h"
#include "support/functions.h"

namespace {

struct Data {
  APTR doc;
  Object **views;
  DocumentLayoutSizing sizing;
  int prevheight;
  DocumentLayoutDrag drag;
  DocumentLayoutScale scale;
  std::atomic<int> page;  // the render process asks which pages are in the spread
  int columns;
  int pagesnum;
};

int clampPage(const Data *data, LONG page) {
  return static_cast<int>(std::clamp<LONG>(page, 1, std::max(data->pagesnum, 1)));
}

// Pages before the spread that holds page.
int spreadFirst(const Data *data, int page) {
  return (page - 1) / data->columns * data->columns;
}

Object *viewFor(const Data *data, LONG page) {
  return documentlayoutView(data->views, data->pagesnum, page);
}

// Adds the views of page's spread to the group (OM_ADDMEMBER) or takes them out (OM_REMMEMBER).
void spreadMembers(Object *obj, const Data *data, int page, ULONG method) {
  int first = spreadFirst(data, page);
  int last = std::min(first + data->columns, data->pagesnum);
  for (int p = first + 1; p <= last; p++)
    DoMethod(obj, method, data->views[p - 1]);
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  struct TagItem *tags = msg->ops_AttrList;
  int columns = std::max(static_cast<int>(GetTagData(MUIA_DocumentLayout_Columns, 2, tags)), 1);
  obj = DoSuperNew(cl, obj, MUIA_Group_Horiz, FALSE, MUIA_Group_Columns, columns, TAG_MORE, tags);
  if (!obj)
    return 0;
  Data *data = new (INST_DATA(cl, obj)) Data{};
  data->doc = reinterpret_cast<APTR>(GetTagData(MUIA_DocumentLayout_Document, 0, tags));
  data->scale.rotation = static_cast<int>(GetTagData(MUIA_DocumentLayout_Rotation, 0, tags));
  data->columns = columns;
  data->scale.scaling = SCALING_FITPAGE;
  data->scale.zoom = 1.0f;
  data->page = 1;
  if (!data->doc)
    return reinterpret_cast<IPTR>(obj);

  // The views of other spreads are no members: the layout disposes of them itself.
  if (!documentlayoutNewViews(obj, data->doc, {}, false, &data->views, &data->pagesnum)) {
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }
  data->page = clampPage(data, static_cast<LONG>(GetTagData(MUIA_DocumentLayout_Page, 1, tags)));
  spreadMembers(obj, data, data->page, OM_ADDMEMBER);
  return reinterpret_cast<IPTR>(obj);
}

IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  // Members leave the group first, so that it disposes of none of them.
  DoMethod(obj, MUIM_Group_InitChange);
  spreadMembers(obj, data, data->page, OM_REMMEMBER);
  DoMethod(obj, MUIM_Group_ExitChange);
  for (int i = 0; i < data->pagesnum; i++)
    MUI_DisposeObject(data->views[i]);
  free(data->views);
  data->~Data();
  return DoSuperMethodA(cl, obj, msg);
}

// A page of the same spread only moves the frame; another spread exchanges the members.
// Answers the page that became current.
int gotoPage(Object *obj, Data *data, LONG page) {
  int q = clampPage(data, page);
  int previous = data->page.exchange(q);
  if (spreadFirst(data, q) == spreadFirst(data, previous)) {
    if (Object *view = viewFor(data, previous))
      MUI_Redraw(view, MADF_DRAWUPDATE);
    if (Object *view = viewFor(data, q))
      MUI_Redraw(view, MADF_DRAWUPDATE);
    return q;
  }
  DoMethod(obj, MUIM_Group_InitChange);
  spreadMembers(obj, data, previous, OM_REMMEMBER);
  spreadMembers(obj, data, q, OM_ADDMEMBER);
  DoMethod(obj, MUIM_Group_ExitChange);
  return q;
}

// A float size as whole pixels, truncated and kept within 32 bits.
LONG pixelsOf(float v) {
  return v >= static_cast<float>(INT_MAX) ? INT_MAX : v > 0 ? static_cast<LONG>(v) : 0;
}

// What a relayout fits the pages into.
struct Room {
  int width, height, limit;
  int spreadW, spreadH;  // fit width with two columns: one box for every page
};

// Box of one page for the scaling mode; false when the mode leaves the boxes alone.
bool pageBox(const Data *data, const Room &room, LONG mw, LONG mh, LONG *lw, LONG *lh) {
  int w = 1, h = 1;
  switch (scalingMode(data->scale.scaling)) {
    case SCALING_FITPAGE:
      scaleCoordsWithAspect(mw, mh, room.width, room.height, &w, &h);
      break;
    case SCALING_FITWIDTH:
      if (data->columns == 1)
        scaleCoordsWithAspect(mw, mh, room.width, room.limit, &w, &h);
      else
        w = room.spreadW, h = room.spreadH;
      break;
    case SCALING_ZOOM:
      *lw = pixelsOf(static_cast<float>(mw) * data->scale.zoom);
      *lh = pixelsOf(static_cast<float>(mh) * data->scale.zoom);
      return true;
    default:
      return false;
  }
  *lw = w;
  *lh = h;
  return true;
}

IPTR relayout(Object *obj, Data *data) {
  data->sizing.pending = false;
  bool turned = data->scale.rotation == 1 || data->scale.rotation == 3;
  Room room;
  room.width = documentlayoutColumnWidth(_mwidth(obj), data->columns);
  room.height = _mheight(obj);
  room.limit = pixelsOf(static_cast<float>(room.height) * 100.0f);
  float dw = 0, dh = 0;
  if (data->doc)
    pdfGetDocumentDimensions(data->doc, &dw, &dh);
  // Turned pages are fitted by their turned size, like every single page.
  if (turned)
    std::swap(dw, dh);
  scaleCoordsWithAspect(wholeCoordinate<int>(dw).value_or(0), wholeCoordinate<int>(dh).value_or(0),
                        room.width, room.limit, &room.spreadW, &room.spreadH);

  DoMethod(obj, MUIM_Group_InitChange);
  for (int i = 0; i < data->pagesnum; i++) {
    Object *view = data->views[i];
    LONG mw = static_cast<LONG>(xget(view, MUIA_PageView_MediaWidth)),
         mh = static_cast<LONG>(xget(view, MUIA_PageView_MediaHeight));
    if (turned)
      std::swap(mw, mh);
    LONG lw, lh;
    if (!pageBox(data, room, mw, mh, &lw, &lh))
      continue;
    SetAttrs(view, MUIA_PageView_LayoutWidth, lw, MUIA_PageView_LayoutHeight, lh,
             MUIA_PageView_Rotation, data->scale.rotation, TAG_DONE);
    if (scalingMode(data->scale.scaling) != SCALING_ZOOM && i + 1 == data->page && mw > 0)
      data->scale.zoom = static_cast<float>(lw) / static_cast<float>(mw);
  }
  DoMethod(obj, MUIM_Group_ExitChange2, 1);
  return 0;
}

// Show: a new width lays the pages out again; so does a new height while each page is
// fitted into the visible height.
void show(Object *obj, Data *data) {
  bool refit = scalingMode(data->scale.scaling) == SCALING_FITPAGE &&
               _mheight(obj) != data->prevheight && _mwidth(obj) == data->sizing.prevwidth;
  data->prevheight = _mheight(obj);
  if (refit)
    documentlayoutPushRelayout(obj, &data->sizing, MUIM_SinglePageLayout_Relayout);
  documentlayoutShow(obj, &data->sizing, MUIM_SinglePageLayout_Relayout);
}

// The wheel at the top of a spread shows the bottom of the previous page's spread, at the
// bottom the top of the next page's. Answers whether it turned the page.
bool wheelTurn(Object *obj, Data *data, UWORD code) {
  LONG top = static_cast<LONG>(xget(obj, MUIA_Virtgroup_Top));
  LONG height = static_cast<LONG>(xget(obj, MUIA_Virtgroup_Height));
  int page = data->page;
  if (code == NM_WHEEL_UP && top == 0 && page > 1) {
    // The group stops at the bottom of the new spread, however tall it is.
    SetAttrs(obj, MUIA_DocumentLayout_Page, page - 1, MUIA_Virtgroup_Top, INT_MAX, TAG_DONE);
    return true;
  }
  if (code == NM_WHEEL_DOWN && _mheight(obj) + top >= height && page < data->pagesnum) {
    SetAttrs(obj, MUIA_DocumentLayout_Page, page + 1, MUIA_Virtgroup_Top, 0, TAG_DONE);
    return true;
  }
  return false;
}

IPTR mHandleEvent(Class *cl, Object *obj, Data *data, struct MUIP_HandleEvent *msg) {
  struct IntuiMessage *imsg = msg->imsg;
  if (imsg && imsg->Class == IDCMP_RAWKEY) {
    if ((host::mui::Inside(obj, imsg) || data->drag.tracking) && wheelTurn(obj, data, imsg->Code))
      return MUI_EventHandlerRC_Eat;
  } else {
    documentlayoutHandleDrag(obj, &data->drag, imsg);
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

IPTR mSet(Class *cl, Object *obj, Data *data, struct opSet *msg) {
  return documentlayoutSet(cl, obj, msg, &data->scale, MUIM_SinglePageLayout_Relayout,
                           [&](LONG page) { return gotoPage(obj, data, page); });
}

IPTR mGet(Class *cl, Object *obj, Data *data, struct opGet *msg) {
  if (msg->opg_AttrID == MUIA_DocumentLayout_Page) {
    *msg->opg_Storage = static_cast<IPTR>(data->page.load());
    return TRUE;
  }
  if (documentlayoutGet(data->doc, &data->scale, &data->sizing, msg->opg_AttrID, msg->opg_Storage))
    return TRUE;
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// In sight: the pages of the current spread (the render process asks this).
IPTR isPageVisible(const Data *data, LONG page) {
  int first = spreadFirst(data, data->page);
  return page > first && page <= first + data->columns;
}

DISPATCHER(SinglePageLayoutDispatcher) {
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
      return documentlayoutSetup(cl, obj, msg, &data->drag, IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
    case MUIM_Cleanup:
      documentlayoutRemHandler(obj, &data->drag);
      return DoSuperMethodA(cl, obj, msg);
    case MUIM_Show:
      show(obj, data);
      return DoSuperMethodA(cl, obj, msg);
    case MUIM_HandleEvent:
      return mHandleEvent(cl, obj, data, reinterpret_cast<struct MUIP_HandleEvent *>(msg));
    case MUIM_DocumentLayout_FindViewForPage:
      return reinterpret_cast<IPTR>(viewFor(
          data, static_cast<LONG>(
                    reinterpret_cast<struct MUIP_DocumentLayout_FindViewForPage *>(msg)->page)));
    case MUIM_DocumentLayout_IsPageVisible:
      return isPageVisible(
          data, static_cast<LONG>(
                    reinterpret_cast<struct MUIP_DocumentLayout_IsPageVisible *>(msg)->page));
    case MUIM_DocumentLayout_Refresh:
      return documentlayoutRefresh(obj);
    case MUIM_SinglePageLayout_Relayout:
      return relayout(obj, data);
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot singlePageClass("SinglePageLayoutClass", MUIC_Virtgroup, sizeof(Data),
                                           SinglePageLayoutDispatcher);

}  // namespace

ULONG create_SinglePageLayoutClass(void) {
  return singlePageClass.Create();
}
void delete_SinglePageLayoutClass(void) {
  singlePageClass.Delete();
}
Class *getSinglePageLayoutClass(void) {
  return singlePageClass.Get();
}
struct MUI_CustomClass *getSinglePageLayoutClassroot(void) {
  return singlePageClass.Custom();
}
