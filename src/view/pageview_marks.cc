// Marks on a page view's pixels: search markers and annotation hot spots are kept as fractions
// of the unrotated page and placed in pixels of the current copy after every render; the text
// selection is drawn by inverting its region in the copy itself.
#include "view/pageview_data.h"

#include <cstdlib>
#include <new>

#include "host/graphics.h"
#include "view/annotation_class.h"

namespace pageview {

namespace {

// Fractions of the unrotated page to fractions of the bitmap rendered rotation quarter
// turns clockwise, around the page centre.
void turnPoint(int rotation, float x, float y, float *bx, float *by) {
  switch (rotation & 3) {
    case 1:
      *bx = 1.0f - y;
      *by = x;
      break;
    case 2:
      *bx = 1.0f - x;
      *by = 1.0f - y;
      break;
    case 3:
      *bx = y;
      *by = 1.0f - x;
      break;
    default:
      *bx = x;
      *by = y;
      break;
  }
}

// The way back: a quarter turn undone is three more.
void unturnPoint(int rotation, float bx, float by, float *x, float *y) {
  // For rotation 0 this passes 4, which turnPoint's mask brings back to 0. With rotation 1, page
  // point (0.2, 0.1) goes to (0.9, 0.2), and three more turns bring that back to (0.2, 0.1).
  turnPoint(4 - (rotation & 3), bx, by, x, y);
}

// The pixel rectangle of two corners given as fractions of a W x H bitmap.
void placeRect(PageRect *r, float ax, float ay, float bx, float by, int32_t W, int32_t H) {
  // A turn or a drag up or to the left can swap the corners, so they are sorted first.
  float left = ax < bx ? ax : bx, right = ax < bx ? bx : ax;
  float top = ay < by ? ay : by, bottom = ay < by ? by : ay;
  // uy1 takes the bottom edge and uy2 the top, so uy2 <= uy1 while ux1 <= ux2. With H = 100 and
  // edges at 0.25 and 0.75, uy1 is 75 and uy2 is 25. drawOutline and hotSpotAt count on this
  // order.
  r->ux1 = static_cast<int32_t>(left * static_cast<float>(W));
  r->ux2 = static_cast<int32_t>(right * static_cast<float>(W));
  r->uy1 = static_cast<int32_t>(bottom * static_cast<float>(H));
  r->uy2 = static_cast<int32_t>(top * static_cast<float>(H));
}

// Only the pixel fields are written. The page fractions in x1 to y2 stay as they were given, so
// the same rectangle can be placed again after each render or rotation without drift.
void placeTurned(PageRect *r, int rotation, int32_t W, int32_t H) {
  float ax, ay, bx, by;
  turnPoint(rotation, r->x1, r->y1, &ax, &ay);
  turnPoint(rotation, r->x2, r->y2, &bx, &by);
  placeRect(r, ax, ay, bx, by, W, H);
}

// Clamps before narrowing: a plain cast would wrap 40000 to -25536 and put a far-off edge of a
// large page back near the window.
WORD toWord(LONG v) {
  return static_cast<WORD>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// A frame two pixels wide just outside the rectangle.
void drawOutline(struct RastPort *rp, LONG x0, LONG y0, const PageRect &r) {
  LONG left = x0 + r.ux1, right = x0 + r.ux2, top = y0 + r.uy2, bottom = y0 + r.uy1;
  setMarkPen(rp);
  // The top and bottom bars take in the corners, and the side bars run only between them. For
  // columns 10 to 20 the side bars fill 8-9 and 21-22, leaving the marked pixels themselves
  // uncovered.
  RectFill(rp, toWord(left - 2), toWord(top - 2), toWord(right + 2), toWord(top - 1));
  RectFill(rp, toWord(left - 2), toWord(bottom + 1), toWord(right + 2), toWord(bottom + 2));
  RectFill(rp, toWord(left - 2), toWord(top), toWord(left - 1), toWord(bottom));
  RectFill(rp, toWord(right + 1), toWord(top), toWord(right + 2), toWord(bottom));
}

// Each node is unlinked before it is freed, so the list ends empty and can be filled again at
// once. The nodes must come from calloc and begin with their MinNode, since the link's address is
// what is freed.
void freeList(struct MinList *list) {
  while (MinNode *n = RemHead(list))
    free(n);
}

void setFractions(PageRect *r, const float *coords) {
  r->x1 = coords[0];
  r->y1 = coords[1];
  r->x2 = coords[2];
  r->y2 = coords[3];
}

}  // namespace

// Creates the marks on first need, so data->marks stays null on a view that never had any, and
// readers must test it. Both lists need NewList before use, because a zeroed list header is not a
// valid empty list. Null means that memory ran out.
Marks *needMarks(Data *data) {
  if (!data->marks) {
    data->marks = new (std::nothrow) Marks{};
    if (!data->marks)
      return nullptr;
    NewList(&data->marks->markerlist);
    NewList(&data->marks->annotationlist);
  }
  return data->marks;
}

bool lassoOn(const Data *data) {
  return data->marks && data->marks->lasso.enabled;
}

// The lasso owns this region until dropRegion or freeInteraction disposes of it; callers only
// borrow it.
pdfSelectionRegion *heldRegion(const Data *data) {
  return data->marks ? data->marks->lasso.oldregion : nullptr;
}

// Callers hold the semaphore, as the image may be replaced meanwhile. Without pixels nothing is
// placed; setImage calls this again once it has a new copy.
void updateMarkers(Data *data) {
  Marks *marks = data->marks;
  if (!marks || !data->image || !data->image->data)
    return;
  int32_t W = data->image->width, H = data->image->height;
  int rotation = data->rotation;
  for (MinNode *n = GetHead(&marks->markerlist); n; n = GetSucc(n)) {
    markernode *m = reinterpret_cast<markernode *>(n);
    placeTurned(&m->r, rotation, W, H);
    m->valid = 1;
  }
  for (MinNode *n = GetHead(&marks->annotationlist); n; n = GetSucc(n)) {
    annotationnode *a = reinterpret_cast<annotationnode *>(n);
    placeTurned(&a->r, rotation, W, H);
    // The annotation object is told the left and bottom edges, since uy1 is the lower one.
    SetAttrs(a->obj, MUIA_Annotation_X, a->r.ux1, MUIA_Annotation_Y, a->r.uy1, TAG_DONE);
  }
  // The lasso is not turned: its fractions come from mouse positions on the bitmap as shown, so
  // they already include the rotation.
  PageRect *l = &marks->lasso.marker;
  placeRect(l, l->x1, l->y1, l->x2, l->y2, W, H);
}

// Inverting the same region twice on the same copy at the same rotation restores the pixels;
// dropRegion relies on this. A null region or a missing copy is left alone.
void invertRegion(Data *data, const pdfSelectionRegion *region) {
  ThbImage *img = data->image;
  if (!region || !img || !img->data)
    return;
  double W = img->width, H = img->height;
  for (int i = 0; i < region->numrects; i++) {
    const pdfSelectionRectangle &pr = region->rectangles[i];
    float ax, ay, bx, by;
    turnPoint(data->rotation, static_cast<float>(pr.x1), static_cast<float>(pr.y1), &ax, &ay);
    turnPoint(data->rotation, static_cast<float>(pr.x2), static_cast<float>(pr.y2), &bx, &by);
    double x1 = ax < bx ? ax : bx, x2 = ax < bx ? bx : ax, y1 = ay < by ? ay : by,
           y2 = ay < by ? by : ay;
    // The end is inclusive, so y2 = 1.0 with H = 100 reaches row 100, one past the last; the range
    // test below skips it. Columns work the same way.
    for (int y = static_cast<int>(H * y1); y <= H * y2; y++) {
      if (y < 0 || y >= img->height)
        continue;
      uint8_t *row = img->data + static_cast<size_t>(y) * img->width * img->bpp;
      for (int x = static_cast<int>(W * x1); x <= W * x2; x++) {
        if (x < 0 || x >= img->width)
          continue;
        // In an ARGB word only the three colour bytes flip and the top byte keeps its value. A
        // grey byte flips whole, so 0x20 becomes 0xDF in either format.
        if (img->bpp == 4)
          reinterpret_cast<uint32_t *>(row)[x] ^= 0x00FFFFFF;
        else
          row[x] = static_cast<uint8_t>(~row[x]);
      }
    }
  }
}

void setMarkPen(struct RastPort *rp) {
  SetDrMd(rp, JAM1);
  SetAPen(rp, MPEN_MARK);
}

void drawMarkers(Object *obj, Data *data, LONG x0, LONG y0) {
  Marks *marks = data->marks;
  if (!marks)
    return;
  for (MinNode *n = GetHead(&marks->markerlist); n; n = GetSucc(n))
    drawOutline(_rp(obj), x0, y0, reinterpret_cast<markernode *>(n)->r);
  if (marks->lasso.enabled)
    drawOutline(_rp(obj), x0, y0, marks->lasso.marker);
}

// The region must be inverted back before it is disposed of, as its rectangles tell which pixels
// to restore. A held region implies that data->marks exists, hence no test at the end.
void dropRegion(Data *data) {
  pdfSelectionRegion *region = heldRegion(data);
  if (!region)
    return;
  invertRegion(data, region);
  pdfDisposeRegionForSelection(data->doc, region);
  data->marks->lasso.oldregion = nullptr;
}

// Unlike dropRegion, this leaves the pixels inverted. data->doc must still be open to dispose of
// the region. The annotation nodes go, but the objects they point to are not disposed of here.
void freeInteraction(Data *data) {
  Marks *marks = data->marks;
  if (!marks)
    return;
  if (marks->lasso.oldregion)
    pdfDisposeRegionForSelection(data->doc, marks->lasso.oldregion);
  freeList(&marks->markerlist);
  freeList(&marks->annotationlist);
  delete marks;
  data->marks = nullptr;
}

// An id of -1 appends a new marker; any other id moves and recolours the first marker that has it.
// Only the first case may create the marks.
IPTR mAddMarker(Data *data, struct MUIP_PageView_AddMarker *msg) {
  ObtainSemaphore(&data->sema);
  markernode *m = nullptr;
  Marks *marks = msg->id == -1 ? needMarks(data) : data->marks;
  if (marks && msg->id == -1) {
    m = static_cast<markernode *>(calloc(1, sizeof(markernode)));
    if (m)
      AddTail(&marks->markerlist, &m->n);
  } else if (marks) {
    for (MinNode *n = GetHead(&marks->markerlist); n && !m; n = GetSucc(n))
      if (reinterpret_cast<markernode *>(n)->id == msg->id)
        m = reinterpret_cast<markernode *>(n);
  }
  IPTR id = 0;
  if (m) {
    setFractions(&m->r, msg->coords);
    m->color = msg->color;
    id = static_cast<IPTR>(m->id);
    // Gives the marker its pixel place at once, or leaves that to the next render when there is no
    // copy yet.
    updateMarkers(data);
  }
  ReleaseSemaphore(&data->sema);
  return id;
}

// Removes all search markers but does not redraw, so the caller has to update the view for the
// outlines to vanish.
IPTR mRemoveMarker(Data *data) {
  ObtainSemaphore(&data->sema);
  if (data->marks)
    freeList(&data->marks->markerlist);
  ReleaseSemaphore(&data->sema);
  return 0;
}

IPTR mAddAnnotation(Data *data, struct MUIP_PageView_AddAnnotation *msg) {
  annotationnode *a = static_cast<annotationnode *>(calloc(1, sizeof(annotationnode)));
  if (!a)
    return FALSE;
  setFractions(&a->r, msg->coords);
  a->obj = msg->obj;
  ObtainSemaphore(&data->sema);
  Marks *marks = needMarks(data);
  if (marks) {
    AddTail(&marks->annotationlist, &a->n);
    updateMarkers(data);
  } else {
    // The node was never linked, so no list would free it later.
    free(a);
  }
  ReleaseSemaphore(&data->sema);
  return marks ? TRUE : FALSE;
}

IPTR mRemoveAnnotation(Data *data, struct MUIP_PageView_RemoveAnnotation *msg) {
  ObtainSemaphore(&data->sema);
  for (MinNode *n = data->marks ? GetHead(&data->marks->annotationlist) : nullptr; n;
       n = GetSucc(n)) {
    if (reinterpret_cast<annotationnode *>(n)->obj == msg->obj) {
      Remove(n);
      free(n);
      // The node is freed, so the loop must not go on to read its successor.
      break;
    }
  }
  ReleaseSemaphore(&data->sema);
  return TRUE;
}

// The annotations are redrawn after the page so that the page's pixels do not end up over them.
void redrawWithPopups(Object *obj, Data *data) {
  MUI_Redraw(obj, MADF_DRAWUPDATE);
  ObtainSemaphore(&data->sema);
  for (MinNode *n = data->marks ? GetHead(&data->marks->annotationlist) : nullptr; n;
       n = GetSucc(n))
    MUI_Redraw(reinterpret_cast<annotationnode *>(n)->obj, MADF_DRAWOBJECT);
  ReleaseSemaphore(&data->sema);
}

IPTR mClearSelection(Object *obj, Data *data) {
  ObtainSemaphore(&data->sema);
  // Worked out before dropRegion, after which no region is held and the answer would be false.
  bool redraw = heldRegion(data) && data->image && data->image->data;
  dropRegion(data);
  if (Marks *marks = data->marks) {
    // Collapses the selection to its starting point, leaving an empty rectangle.
    marks->lasso.marker.x2 = marks->lasso.marker.x1;
    marks->lasso.marker.y2 = marks->lasso.marker.y1;
  }
  ReleaseSemaphore(&data->sema);
  if (redraw)
    redrawWithPopups(obj, data);
  return TRUE;
}

// Needs data->marks to exist. The corners are turned back but not sorted, so the first may lie
// right of or below the second.
void selectionOnPage(Data *data, float *x1, float *y1, float *x2, float *y2) {
  const PageRect &l = data->marks->lasso.marker;
  unturnPoint(data->rotation, l.x1, l.y1, x1, y1);
  unturnPoint(data->rotation, l.x2, l.y2, x2, y2);
}

// The caller's region is written only when a selection is held; on a false answer it keeps its old
// contents.
IPTR mGetSelection(Data *data, struct MUIP_PageView_GetSelection *msg) {
  ObtainSemaphore(&data->sema);
  bool held = heldRegion(data) != nullptr;
  if (held) {
    PageViewSelectionRegion *r = msg->region;
    selectionOnPage(data, &r->x1, &r->y1, &r->x2, &r->y2);
  }
  ReleaseSemaphore(&data->sema);
  return held;
}

}  // namespace pageview
