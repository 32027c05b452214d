// Mouse input on a page view: a press starts a text selection in the mark drag mode, a drag
// lets the bridge build the selected region, a release follows a link, opens an annotation's
// pop-up or, in a preview, goes to its page.
#include "view/pageview_data.h"

#include "host/mui/handler.h"
#include "view/annotation_class.h"
#include "view/documentview_class.h"

namespace pageview {

namespace {

// The first ancestor that answers a read of the drag action.
Object *getDocumentViewObject(Object *obj) {
  for (Object *o = reinterpret_cast<Object *>(xget(obj, MUIA_Parent)); o;
       o = reinterpret_cast<Object *>(xget(o, MUIA_Parent))) {
    IPTR v = 0;
    // Only GetAttr's success matters here, as it shows that the object knows the attribute; the
    // value is discarded and pressed reads it again.
    if (GetAttr(MUIA_DocumentView_DragAction, o, &v))
      return o;
  }
  return nullptr;
}

void pressed(Object *obj, Data *data, LONG mx, LONG my, LONG px, LONG py) {
  // Tested on the raw mouse position, because px and py are already raised to 0 and would make a
  // press in the left or top margin look like one on the page edge.
  if (mx < _mleft(obj) + data->offsetx || mx > _mright(obj) + 1 - data->offsetx ||
      my < _mtop(obj) + data->offsety || my > _mbottom(obj) + 1 - data->offsety)
    return;
  // Set before the early returns, since a preview acts on it at release.
  data->mousedown = 1;
  if (data->ispreview || lassoOn(data))
    return;
  // The render process replaces the image under the semaphore.
  ObtainSemaphore(&data->sema);
  LONG width = data->image ? data->image->width : 0, height = data->image ? data->image->height : 0;
  ReleaseSemaphore(&data->sema);
  if (width <= 0 || height <= 0)
    return;
  Object *docview = getDocumentViewObject(obj);
  if (!docview || xget(docview, MUIA_DocumentView_DragAction) != 1)
    return;
  // The old selection goes before the new start is stored, and outside the semaphore.
  DoMethod(docview, MUIM_DocumentView_ClearSelection);
  ObtainSemaphore(&data->sema);
  if (Marks *marks = needMarks(data)) {
    PageRect &l = marks->lasso.marker;
    // Both corners start on the same point, kept as a fraction of the bitmap: pixel 50 of 200
    // gives 0.25. Setting enabled then lets mHandleEvent pass mouse moves to dragged.
    l.x1 = l.x2 = static_cast<float>(px) / static_cast<float>(width);
    l.y1 = l.y2 = static_cast<float>(py) / static_cast<float>(height);
    marks->lasso.enabled = 1;
  }
  ReleaseSemaphore(&data->sema);
}

// The link under a pixel of this view's own rendering, at the scale it was rendered at.
int linkTarget(Data *data, LONG px, LONG py) {
  // On a quarter turn the bitmap's width shows the page's height. A 600 x 800 page shown 400
  // pixels wide has the scale 400 / 800 = 0.5.
  bool turned = data->rotation == 1 || data->rotation == 3;
  LONG media = turned ? data->mediaheight : data->mediawidth;
  ObtainSemaphore(&data->sema);
  LONG W = data->image ? data->image->width : 0;
  ReleaseSemaphore(&data->sema);
  if (media <= 0 || W <= 0)
    return 0;
  void *link = pdfFindLink(data->doc, data->page, px, py, static_cast<double>(W) / media,
                           data->rotation * 90);
  return link ? pdfGetActionPageFromLink(data->doc, link) : 0;
}

// Compares with the pixel rectangles set by updateMarkers, edges included; uy2 is the top. Where
// hot spots overlap, the one added first wins.
Object *hotSpotAt(Data *data, LONG px, LONG py) {
  Object *hit = nullptr;
  ObtainSemaphore(&data->sema);
  for (MinNode *n = data->marks ? GetHead(&data->marks->annotationlist) : nullptr; n && !hit;
       n = GetSucc(n)) {
    const annotationnode *a = reinterpret_cast<const annotationnode *>(n);
    if (a->r.ux1 <= px && px <= a->r.ux2 && a->r.uy2 <= py && py <= a->r.uy1)
      hit = a->obj;
  }
  ReleaseSemaphore(&data->sema);
  return hit;
}

void released(Object *obj, Data *data, LONG px, LONG py) {
  Object *parent = reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
  // Tested first, so that the release ending a drag neither follows a link nor opens a pop-up. The
  // region stays held for mGetSelection.
  if (lassoOn(data)) {
    data->marks->lasso.enabled = 0;
  } else if (data->ispreview) {
    // A release counts only if the press was on this page too, not in its margin.
    if (data->mousedown)
      SetAttrs(parent, MUIA_PageView_GotoPage, data->page, TAG_DONE);
  } else if (data->ready) {
    int target = linkTarget(data, px, py);
    if (target > 0)
      SetAttrs(parent, MUIA_PageView_GotoPage, target, TAG_DONE);
    if (Object *popup = hotSpotAt(data, px, py))
      DoMethod(popup, MUIM_Annotation_Toggle);
  }
  data->mousedown = 0;
}

// Reached only while lassoOn holds, so data->marks exists.
void dragged(Object *obj, Data *data, LONG px, LONG py) {
  ObtainSemaphore(&data->sema);
  if (data->image && data->image->width > 0 && data->image->height > 0) {
    Lasso &lasso = data->marks->lasso;
    PageRect &l = lasso.marker;
    float fx = static_cast<float>(px) / static_cast<float>(data->image->width),
          fy = static_cast<float>(py) / static_cast<float>(data->image->height);
    // Only the upper limit is needed, as mHandleEvent has already raised negative positions to 0.
    // Pixel 250 of 200 gives 1.25, cut to 1.0.
    l.x2 = fx < 1.0f ? fx : 1.0f;
    l.y2 = fy < 1.0f ? fy : 1.0f;
    // The old highlight must be undone before the new region replaces it, or its pixels would stay
    // inverted.
    dropRegion(data);
    float x1, y1, x2, y2;
    // The bridge takes fractions of the unrotated page, so the lasso's corners are turned back
    // first.
    selectionOnPage(data, &x1, &y1, &x2, &y2);
    lasso.oldregion = pdfBuildRegionForSelection(data->doc, data->page, x1, y1, x2, y2, nullptr);
    invertRegion(data, lasso.oldregion);
    updateMarkers(data);
  }
  ReleaseSemaphore(&data->sema);
  redrawWithPopups(obj, data);
}

}  // namespace

IPTR mHandleEvent(Class *cl, Object *obj, struct MUIP_HandleEvent *msg) {
  Data *d = static_cast<Data *>(INST_DATA(cl, obj));
  struct IntuiMessage *im = msg->imsg;
  if (!im || !host::mui::Inside(obj, im))
    return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  // From window coordinates to pixels of the page's bitmap. Positions past the right or bottom
  // edge are not limited here.
  LONG px = im->MouseX - _left(obj) - d->offsetx, py = im->MouseY - _top(obj) - d->offsety;
  px = px < 0 ? 0 : px;
  py = py < 0 ? 0 : py;
  if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTDOWN) {
    pressed(obj, d, im->MouseX, im->MouseY, px, py);
  } else if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTUP) {
    // Moves matter only during a selection and are then eaten; presses and releases still go on to
    // the superclass.
    released(obj, d, px, py);
  } else if (im->Class == IDCMP_MOUSEMOVE && lassoOn(d)) {
    dragged(obj, d, px, py);
    return MUI_EventHandlerRC_Eat;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

}  // namespace pageview
