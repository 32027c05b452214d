// PageViewClass: draws one rendered page of a document inside its page layout. The view
// owns its copy of the pixels (guarded pool, released 150 ms after the view is hidden),
// the pixel record, its markers and annotation hot spots (general heap, freed at disposal)
// and the selection region the bridge gave it; the annotation pop-ups are the document
// view's.
#include "view/pageview_class.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/graphics.h"
#include "view/annotation_class.h"
#include "view/documentlayout_class.h"
#include "view/documentview_class.h"
#include "view/input.h"
#include "engine/poppler.h"
#include "support/system.h"

namespace {

struct ThbImage {
  uint8_t *data;
  int32_t width;
  int32_t height;
  int32_t bpp;
};

struct Rect32 {
  int32_t MinX, MinY, MaxX, MaxY;
};

// A rectangle as fractions (x1, y1, x2, y2) and in pixels of the current bitmap: ux1 left,
// ux2 right, uy1 bottom, uy2 top.
struct PageRect {
  float x1, y1, x2, y2;
  int32_t ux1, uy1, ux2, uy2;
};

struct markernode {
  struct MinNode n;
  PageRect r;  // fractions of the unrotated page
  int32_t valid;
  int32_t id;
  ULONG color;
};

struct annotationnode {
  struct MinNode n;
  PageRect r;  // fractions of the unrotated page
  Object *obj;
};

// The selection drag: press point (x1, y1) and drag point (x2, y2) as fractions of the bitmap.
struct Lasso {
  int32_t enabled;
  PageRect marker;
  pdfSelectionRegion *oldregion;
};

struct Data {
  ThbImage *image;
  Object *parent;
  struct MUI_EventHandlerNode eh;
  BOOL ehadded;
  PageViewRegion region;
  int32_t offsetx, offsety;
  Rect32 refreshrect;
  // Read by the render process while the main process sets them.
  std::atomic<int32_t> layoutwidth, layoutheight, rotation;
  APTR doc;
  int32_t page;
  int32_t ready;
  int32_t mediawidth, mediaheight;
  int32_t invalid;
  // A request of this view waits in the render queue: waiting views redrawn meanwhile do
  // not ask again (each repeat would cost one more render).
  std::atomic<bool> requested;
  IPTR flushmethodid;
  int32_t information;
  int32_t ispreview;
  int32_t quiet;
  struct SignalSemaphore sema;
  struct MinList markerlist;
  struct MinList annotationlist;
  Lasso lasso;
  int32_t mousedown;
};

int numberLine(Object *obj, Data *data) {
  if (!(data->information & 1) || !_font(obj))
    return 0;
  return _font(obj)->tf_YSize + 2;
}

// A page is grey when every pixel has red = green = blue; cairo's words are native.
bool isGrey(const pdfBitmap *bm) {
  for (int y = 0; y < bm->height; y++) {
    const uint32_t *row =
        reinterpret_cast<const uint32_t *>(bm->data + static_cast<size_t>(y) * bm->stride);
    for (int x = 0; x < bm->width; x++) {
      uint32_t r = (row[x] >> 16) & 0xff, g = (row[x] >> 8) & 0xff, b = row[x] & 0xff;
      if ((r | g | b) != (r & g & b))
        return false;
    }
  }
  return true;
}

void copyPixels(ThbImage *img, const pdfBitmap *bm) {
  for (int y = 0; y < img->height; y++) {
    const uint8_t *src = bm->data + static_cast<size_t>(y) * bm->stride;
    uint8_t *dst = img->data + static_cast<size_t>(y) * img->width * img->bpp;
    if (img->bpp == 4) {
      memcpy(dst, src, static_cast<size_t>(img->width) * 4);
    } else {
      const uint32_t *words = reinterpret_cast<const uint32_t *>(src);
      for (int x = 0; x < img->width; x++)
        dst[x] = (words[x] >> 16) & 0xff;
    }
  }
}

void releasePixels(Data *data) {
  if (data->image && data->image->data) {
    mfree(data->image->data);
    data->image->data = nullptr;
  }
}

void updateMarkers(Data *data);
void invertRegion(Data *data, const pdfSelectionRegion *region);

// The tags the render process sets: handled apart from the main process's machinery.
bool fromRenderProcess(Tag tag) {
  return tag == MUIA_PageView_Image || tag == MUIA_PageView_RequestEnded;
}

// Runs in the render process: copies the lent bitmap under the view's semaphore.
void setImage(Data *data, const pdfBitmap *bm) {
  ObtainSemaphore(&data->sema);
  if (!bm) {
    releasePixels(data);
    ReleaseSemaphore(&data->sema);
    return;
  }
  if (!data->image) {
    data->image = static_cast<ThbImage *>(calloc(1, sizeof(ThbImage)));
    if (!data->image) {
      ReleaseSemaphore(&data->sema);
      return;
    }
    data->region = {0, bm->width - 1, 0, bm->height - 1};
  }
  releasePixels(data);  // a caller that did not set nullptr first must not leak
  data->requested = false;
  ThbImage *img = data->image;
  img->width = bm->width;
  img->height = bm->height;
  img->bpp = !bm->data || isGrey(bm) ? 1 : 4;
  if (bm->width > 0 && bm->height > 0 && bm->data) {
    size_t bytes = static_cast<size_t>(bm->width) * static_cast<size_t>(bm->height) *
                   static_cast<size_t>(img->bpp);
    if (bytes / static_cast<size_t>(img->bpp) / static_cast<size_t>(bm->width) ==
        static_cast<size_t>(bm->height))
      img->data = static_cast<uint8_t *>(mmalloc(bytes));
    if (img->data)
      copyPixels(img, bm);
  }
  updateMarkers(data);
  invertRegion(data, data->lasso.oldregion);  // the highlight survives the new render
  ReleaseSemaphore(&data->sema);
}

// ---- Markers, annotation hot spots, the text selection and clicks ----

Data *instData(Class *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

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
  turnPoint(4 - (rotation & 3), bx, by, x, y);
}

// The pixel rectangle of two corners given as fractions of a W x H bitmap.
void placeRect(PageRect *r, float ax, float ay, float bx, float by, int32_t W, int32_t H) {
  float left = ax < bx ? ax : bx, right = ax < bx ? bx : ax;
  float top = ay < by ? ay : by, bottom = ay < by ? by : ay;
  r->ux1 = static_cast<int32_t>(left * static_cast<float>(W));
  r->ux2 = static_cast<int32_t>(right * static_cast<float>(W));
  r->uy1 = static_cast<int32_t>(bottom * static_cast<float>(H));
  r->uy2 = static_cast<int32_t>(top * static_cast<float>(H));
}

void placeTurned(PageRect *r, int rotation, int32_t W, int32_t H) {
  float ax, ay, bx, by;
  turnPoint(rotation, r->x1, r->y1, &ax, &ay);
  turnPoint(rotation, r->x2, r->y2, &bx, &by);
  placeRect(r, ax, ay, bx, by, W, H);
}

// Recomputes every pixel rectangle for the current bitmap and moves the pop-ups to their
// hot spots' lower left corners. The caller holds sema.
void updateMarkers(Data *data) {
  if (!data->image || !data->image->data)
    return;
  int32_t W = data->image->width, H = data->image->height;
  int rotation = data->rotation;
  for (MinNode *n = GetHead(&data->markerlist); n; n = GetSucc(n)) {
    markernode *m = reinterpret_cast<markernode *>(n);
    placeTurned(&m->r, rotation, W, H);
    m->valid = 1;
  }
  for (MinNode *n = GetHead(&data->annotationlist); n; n = GetSucc(n)) {
    annotationnode *a = reinterpret_cast<annotationnode *>(n);
    placeTurned(&a->r, rotation, W, H);
    SetAttrs(a->obj, MUIA_Annotation_X, a->r.ux1, MUIA_Annotation_Y, a->r.uy1, TAG_DONE);
  }
  PageRect *l = &data->lasso.marker;
  placeRect(l, l->x1, l->y1, l->x2, l->y2, W, H);
}

// Inverts the region's pixels in the copy; a second call restores them. The caller holds sema.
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
    for (int y = static_cast<int>(H * y1); y <= H * y2; y++) {
      if (y < 0 || y >= img->height)
        continue;
      uint8_t *row = img->data + static_cast<size_t>(y) * img->width * img->bpp;
      for (int x = static_cast<int>(W * x1); x <= W * x2; x++) {
        if (x < 0 || x >= img->width)
          continue;
        if (img->bpp == 4)
          reinterpret_cast<uint32_t *>(row)[x] ^= 0x00FFFFFF;
        else
          row[x] = static_cast<uint8_t>(~row[x]);
      }
    }
  }
}

WORD toWord(LONG v) {
  return static_cast<WORD>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// A frame two pixels wide just outside the rectangle, in the current pen.
void drawOutline(struct RastPort *rp, LONG x0, LONG y0, const PageRect &r) {
  LONG left = x0 + r.ux1, right = x0 + r.ux2, top = y0 + r.uy2, bottom = y0 + r.uy1;
  RectFill(rp, toWord(left - 2), toWord(top - 2), toWord(right + 2), toWord(top - 1));
  RectFill(rp, toWord(left - 2), toWord(bottom + 1), toWord(right + 2), toWord(bottom + 2));
  RectFill(rp, toWord(left - 2), toWord(top), toWord(left - 1), toWord(bottom));
  RectFill(rp, toWord(right + 1), toWord(top), toWord(right + 2), toWord(bottom));
}

// The search markers and, while the mouse drags, the selection rectangle. The caller holds sema.
void drawMarkers(Object *obj, Data *data, LONG x0, LONG y0) {
  for (MinNode *n = GetHead(&data->markerlist); n; n = GetSucc(n))
    drawOutline(_rp(obj), x0, y0, reinterpret_cast<markernode *>(n)->r);
  if (data->lasso.enabled)
    drawOutline(_rp(obj), x0, y0, data->lasso.marker);
}

void dropRegion(Data *data) {
  if (!data->lasso.oldregion)
    return;
  invertRegion(data, data->lasso.oldregion);
  pdfDisposeRegionForSelection(data->doc, data->lasso.oldregion);
  data->lasso.oldregion = nullptr;
}

void freeList(struct MinList *list) {
  while (MinNode *n = RemHead(list))
    free(n);
}

// At disposal: the region goes back to the bridge, the nodes are freed. The caller holds sema.
void freeInteraction(Data *data) {
  if (data->lasso.oldregion)
    pdfDisposeRegionForSelection(data->doc, data->lasso.oldregion);
  data->lasso.oldregion = nullptr;
  freeList(&data->markerlist);
  freeList(&data->annotationlist);
}

void setFractions(PageRect *r, const float *coords) {
  r->x1 = coords[0];
  r->y1 = coords[1];
  r->x2 = coords[2];
  r->y2 = coords[3];
}

IPTR mAddMarker(Data *data, struct MUIP_PageView_AddMarker *msg) {
  ObtainSemaphore(&data->sema);
  markernode *m = nullptr;
  if (msg->id == -1) {
    m = static_cast<markernode *>(calloc(1, sizeof(markernode)));
    if (m)
      AddTail(&data->markerlist, &m->n);
  } else {
    for (MinNode *n = GetHead(&data->markerlist); n && !m; n = GetSucc(n))
      if (reinterpret_cast<markernode *>(n)->id == msg->id)
        m = reinterpret_cast<markernode *>(n);
  }
  IPTR id = 0;
  if (m) {
    setFractions(&m->r, msg->coords);
    m->color = msg->color;
    id = static_cast<IPTR>(m->id);
    updateMarkers(data);
  }
  ReleaseSemaphore(&data->sema);
  return id;
}

IPTR mRemoveMarker(Data *data) {
  ObtainSemaphore(&data->sema);
  freeList(&data->markerlist);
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
  AddTail(&data->annotationlist, &a->n);
  updateMarkers(data);
  ReleaseSemaphore(&data->sema);
  return TRUE;
}

IPTR mRemoveAnnotation(Data *data, struct MUIP_PageView_RemoveAnnotation *msg) {
  ObtainSemaphore(&data->sema);
  for (MinNode *n = GetHead(&data->annotationlist); n; n = GetSucc(n)) {
    if (reinterpret_cast<annotationnode *>(n)->obj == msg->obj) {
      Remove(n);
      free(n);
      break;
    }
  }
  ReleaseSemaphore(&data->sema);
  return TRUE;
}

// Redraws the view and then the open pop-ups over it, which the view's drawing covered.
void redrawWithPopups(Object *obj, Data *data) {
  MUI_Redraw(obj, MADF_DRAWUPDATE);
  ObtainSemaphore(&data->sema);
  for (MinNode *n = GetHead(&data->annotationlist); n; n = GetSucc(n))
    MUI_Redraw(reinterpret_cast<annotationnode *>(n)->obj, MADF_DRAWOBJECT);
  ReleaseSemaphore(&data->sema);
}

IPTR mClearSelection(Object *obj, Data *data) {
  ObtainSemaphore(&data->sema);
  bool redraw = data->lasso.oldregion && data->image && data->image->data;
  dropRegion(data);
  data->lasso.marker.x2 = data->lasso.marker.x1;
  data->lasso.marker.y2 = data->lasso.marker.y1;
  ReleaseSemaphore(&data->sema);
  if (redraw)
    redrawWithPopups(obj, data);
  return TRUE;
}

// The press and drag points as fractions of the unrotated page, as the bridge takes them.
void selectionOnPage(Data *data, float *x1, float *y1, float *x2, float *y2) {
  const PageRect &l = data->lasso.marker;
  unturnPoint(data->rotation, l.x1, l.y1, x1, y1);
  unturnPoint(data->rotation, l.x2, l.y2, x2, y2);
}

IPTR mGetSelection(Data *data, struct MUIP_PageView_GetSelection *msg) {
  ObtainSemaphore(&data->sema);
  bool held = data->lasso.oldregion != nullptr;
  if (held) {
    PageViewSelectionRegion *r = msg->region;
    selectionOnPage(data, &r->x1, &r->y1, &r->x2, &r->y2);
  }
  ReleaseSemaphore(&data->sema);
  return held;
}

// The first ancestor that answers a read of the drag action.
Object *getDocumentViewObject(Object *obj) {
  for (Object *o = reinterpret_cast<Object *>(xget(obj, MUIA_Parent)); o;
       o = reinterpret_cast<Object *>(xget(o, MUIA_Parent))) {
    IPTR v = 0;
    if (GetAttr(MUIA_DocumentView_DragAction, o, &v))
      return o;
  }
  return nullptr;
}

void pressed(Object *obj, Data *data, LONG mx, LONG my, LONG px, LONG py) {
  if (mx < _mleft(obj) + data->offsetx || mx > _mright(obj) + 1 - data->offsetx ||
      my < _mtop(obj) + data->offsety || my > _mbottom(obj) + 1 - data->offsety)
    return;
  data->mousedown = 1;
  if (data->ispreview || data->lasso.enabled)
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
  DoMethod(docview, MUIM_DocumentView_ClearSelection);
  ObtainSemaphore(&data->sema);
  PageRect &l = data->lasso.marker;
  l.x1 = l.x2 = static_cast<float>(px) / static_cast<float>(width);
  l.y1 = l.y2 = static_cast<float>(py) / static_cast<float>(height);
  data->lasso.enabled = 1;
  ReleaseSemaphore(&data->sema);
}

// The link under a pixel of this view's own rendering, at the scale it was rendered at.
int linkTarget(Data *data, LONG px, LONG py) {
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

Object *hotSpotAt(Data *data, LONG px, LONG py) {
  Object *hit = nullptr;
  ObtainSemaphore(&data->sema);
  for (MinNode *n = GetHead(&data->annotationlist); n && !hit; n = GetSucc(n)) {
    const annotationnode *a = reinterpret_cast<const annotationnode *>(n);
    if (a->r.ux1 <= px && px <= a->r.ux2 && a->r.uy2 <= py && py <= a->r.uy1)
      hit = a->obj;
  }
  ReleaseSemaphore(&data->sema);
  return hit;
}

void released(Object *obj, Data *data, LONG px, LONG py) {
  Object *parent = reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
  if (data->lasso.enabled) {
    data->lasso.enabled = 0;
  } else if (data->ispreview) {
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

void dragged(Object *obj, Data *data, LONG px, LONG py) {
  ObtainSemaphore(&data->sema);
  if (data->image && data->image->width > 0 && data->image->height > 0) {
    PageRect &l = data->lasso.marker;
    float fx = static_cast<float>(px) / static_cast<float>(data->image->width),
          fy = static_cast<float>(py) / static_cast<float>(data->image->height);
    l.x2 = fx < 1.0f ? fx : 1.0f;
    l.y2 = fy < 1.0f ? fy : 1.0f;
    dropRegion(data);
    float x1, y1, x2, y2;
    selectionOnPage(data, &x1, &y1, &x2, &y2);
    data->lasso.oldregion =
        pdfBuildRegionForSelection(data->doc, data->page, x1, y1, x2, y2, nullptr);
    invertRegion(data, data->lasso.oldregion);
    updateMarkers(data);
  }
  ReleaseSemaphore(&data->sema);
  redrawWithPopups(obj, data);
}

// Presses, releases and drags inside the view's area; the rest goes on untouched.
IPTR mHandleEvent(Class *cl, Object *obj, struct MUIP_HandleEvent *msg) {
  Data *d = instData(cl, obj);
  struct IntuiMessage *im = msg->imsg;
  if (!im || !host::mui::Inside(obj, im))
    return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  LONG px = im->MouseX - _left(obj) - d->offsetx, py = im->MouseY - _top(obj) - d->offsety;
  px = px < 0 ? 0 : px;
  py = py < 0 ? 0 : py;
  if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTDOWN) {
    pressed(obj, d, im->MouseX, im->MouseY, px, py);
  } else if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTUP) {
    released(obj, d, px, py);
  } else if (im->Class == IDCMP_MOUSEMOVE && d->lasso.enabled) {
    dragged(obj, d, px, py);
    return MUI_EventHandlerRC_Eat;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  obj = DoSuperNew(cl, obj, MUIA_FillArea, FALSE, TAG_MORE, msg->ops_AttrList);
  if (!obj)
    return 0;
  Data *data = new (INST_DATA(cl, obj)) Data();
  InitSemaphore(&data->sema);
  NewList(&data->markerlist);
  NewList(&data->annotationlist);
  data->refreshrect.MinX = -1;
  data->layoutwidth = 128;
  data->layoutheight = 128;
  struct TagItem *tags = msg->ops_AttrList;
  data->page = static_cast<int32_t>(GetTagData(MUIA_PageView_Page, 0, tags));
  data->doc = reinterpret_cast<APTR>(GetTagData(MUIA_PageView_Document, 0, tags));
  data->mediawidth = static_cast<int32_t>(GetTagData(MUIA_PageView_MediaWidth, 0, tags));
  data->mediaheight = static_cast<int32_t>(GetTagData(MUIA_PageView_MediaHeight, 0, tags));
  data->information = static_cast<int32_t>(GetTagData(MUIA_PageView_Information, 0, tags));
  data->ispreview = static_cast<int32_t>(GetTagData(MUIA_PageView_IsPreview, 0, tags));
  data->rotation = static_cast<int32_t>(GetTagData(MUIA_PageView_Rotation, 0, tags));
  return reinterpret_cast<IPTR>(obj);
}

IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  ObtainSemaphore(&data->sema);
  releasePixels(data);
  free(data->image);
  data->image = nullptr;
  freeInteraction(data);
  ReleaseSemaphore(&data->sema);
  return DoSuperMethodA(cl, obj, msg);
}

IPTR mSet(Class *cl, Object *obj, struct opSet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  bool renderProcess = true;
  struct TagItem *tstate = msg->ops_AttrList, *tag;
  while ((tag = NextTagItem(&tstate))) {
    if (!fromRenderProcess(tag->ti_Tag))
      renderProcess = false;
    switch (tag->ti_Tag) {
      case MUIA_PageView_Page:
        data->page = static_cast<int32_t>(tag->ti_Data);
        break;
      case MUIA_PageView_Ready:
        data->ready = static_cast<int32_t>(tag->ti_Data);
        break;
      case MUIA_PageView_LayoutWidth:
        data->layoutwidth = static_cast<int32_t>(tag->ti_Data);
        data->invalid = 1;
        break;
      case MUIA_PageView_LayoutHeight:
        data->layoutheight = static_cast<int32_t>(tag->ti_Data);
        data->invalid = 1;
        break;
      case MUIA_PageView_Rotation:
        data->rotation = static_cast<int32_t>(tag->ti_Data);
        data->invalid = 1;
        break;
      case MUIA_PageView_Image:
        setImage(data, reinterpret_cast<const pdfBitmap *>(tag->ti_Data));
        break;
      case MUIA_PageView_RequestEnded:
        data->requested = false;
        break;
      case MUIA_PageView_Quiet:
        data->quiet = static_cast<int32_t>(tag->ti_Data);
        break;
    }
  }
  // Nothing watches what the render process sets, so its sets stay out of the shared
  // notification machinery of the main process.
  if (renderProcess)
    return 0;
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

IPTR mGet(Class *cl, Object *obj, struct opGet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  IPTR *store = msg->opg_Storage;
  switch (msg->opg_AttrID) {
    case MUIA_PageView_ImageWidth:
    case MUIA_PageView_ImageHeight:
      ObtainSemaphore(&data->sema);
      *store = !data->image                                  ? 0
               : msg->opg_AttrID == MUIA_PageView_ImageWidth ? data->image->width
                                                             : data->image->height;
      ReleaseSemaphore(&data->sema);
      return TRUE;
    case MUIA_PageView_SelectionRegion:
      *store = reinterpret_cast<IPTR>(&data->region);
      return TRUE;
    case MUIA_PageView_Page:
      *store = data->page;
      return TRUE;
    case MUIA_PageView_RenderRequest:
    case MUIA_PageView_GotoPage:
      return TRUE;
    case MUIA_PageView_LayoutWidth:
      *store = data->layoutwidth;
      return TRUE;
    case MUIA_PageView_LayoutHeight:
      *store = data->layoutheight;
      return TRUE;
    case MUIA_PageView_MediaWidth:
      *store = data->mediawidth;
      return TRUE;
    case MUIA_PageView_MediaHeight:
      *store = data->mediaheight;
      return TRUE;
    case MUIA_PageView_AreaWidth:
      *store = _width(obj);
      return TRUE;
    case MUIA_PageView_AreaHeight:
      *store = _height(obj) - numberLine(obj, data);
      return TRUE;
    case MUIA_PageView_Rotation:
      *store = data->rotation;
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

LONG satAdd(LONG a, LONG b) {
  long long s = static_cast<long long>(a) + b;
  return s > INT_MAX ? INT_MAX : s < 0 ? 0 : static_cast<LONG>(s);
}

IPTR mAskMinMax(Class *cl, Object *obj, struct MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  struct MUI_MinMax *mi = msg->MinMaxInfo;
  LONG w = data->layoutwidth, h = satAdd(data->layoutheight, numberLine(obj, data));
  mi->MinWidth = satAdd(mi->MinWidth, w);
  mi->DefWidth = satAdd(mi->DefWidth, w);
  mi->MinHeight = satAdd(mi->MinHeight, h);
  mi->DefHeight = satAdd(mi->DefHeight, h);
  // At high zoom the minimum passes 10000; the maximum never drops below it.
  mi->MaxWidth = mi->MinWidth > 10000 ? mi->MinWidth : 10000;
  mi->MaxHeight = mi->MinHeight > 10000 ? mi->MinHeight : 10000;
  return 0;
}

void fillBackground(Object *obj, LONG left, LONG top, LONG width, LONG height) {
  if (width > 0 && height > 0)
    DoMethod(obj, MUIM_DrawBackground, left, top, width, height, 0, 0, 0);
}

void drawPageNumber(Object *obj, Data *data, LONG L, LONG T, LONG W, LONG H) {
  char text[32];
  int len = snprintf(text, sizeof(text), "%d", static_cast<int>(data->page));
  LONG tw = static_cast<LONG>(DoMethod(obj, MUIM_TextDim, text, len, nullptr, 0) & 0xffff);
  LONG band = _font(obj)->tf_YSize + 2;
  DoMethod(obj, MUIM_Text, L + W / 2 - tw / 2, T + H - 1 - band, W, band, text, len, nullptr, 0);
}

// The current page's frame: two pixels along the inside of the drawn image.
void drawFrame(Object *obj, LONG x0, LONG y0, LONG w, LONG h) {
  if (w < 1 || h < 1)
    return;
  struct RastPort *rp = _rp(obj);
  LONG x1 = x0 + w - 1, y1 = y0 + h - 1;
  RectFill(rp, x0, y0, x1, y0 + 1 < y1 ? y0 + 1 : y1);
  RectFill(rp, x0, y1 - 1 > y0 ? y1 - 1 : y0, x1, y1);
  RectFill(rp, x0, y0, x0 + 1 < x1 ? x0 + 1 : x1, y1);
  RectFill(rp, x1 - 1 > x0 ? x1 - 1 : x0, y0, x1, y1);
}

void drawImage(Object *obj, Data *data, LONG layoutpage) {
  ThbImage *img = data->image;
  LONG L = _mleft(obj), T = _mtop(obj), W = _mwidth(obj), H = _mheight(obj);
  LONG N = numberLine(obj, data), avail = H - N;
  LONG x0 = L, dw = W, y0 = T, dh = avail;
  if (img->width < W) {
    x0 = L + (W - img->width) / 2;
    dw = img->width;
  }
  if (img->height < avail) {
    y0 = T + (avail - img->height) / 2;
    dh = img->height;
  }
  data->offsetx = x0 - L;
  data->offsety = y0 - T;
  if (data->quiet)
    return;
  if (dw > 0 && dh > 0)
    WritePixelArray(img->data, 0, 0, img->bpp * img->width, _rp(obj), x0, y0, dw, dh,
                    img->bpp == 4 ? RECTFMT_ARGB : RECTFMT_GREY8);
  if (img->width < W || img->height < H) {
    LONG lg = x0 - L, rg = W - img->width - lg, tg = y0 - T, bg = H - img->height - tg;
    if (rg < 0)
      rg = 0;
    fillBackground(obj, L, T, lg, H);
    fillBackground(obj, L + W - rg, T, rg, H);
    fillBackground(obj, L + lg, T, W - lg - rg, tg);
    fillBackground(obj, L + lg, T + H - bg, W - lg - rg, bg);
  }
  if (N)
    drawPageNumber(obj, data, L, T, W, H);
  if (data->page == layoutpage)
    drawFrame(obj, x0, y0, dw, dh);
  drawMarkers(obj, data, x0, y0);
}

IPTR mDraw(Class *cl, Object *obj, struct MUIP_Draw *msg) {
  IPTR rc = DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return rc;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  ObtainSemaphore(&data->sema);
  if (!data->parent)
    data->parent = reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
  LONG layoutpage = static_cast<LONG>(xget(data->parent, MUIA_DocumentLayout_Page));
  bool pixels = data->image && data->image->data;
  if (pixels)
    drawImage(obj, data, layoutpage);
  else if (!data->quiet)
    fillBackground(obj, _mleft(obj), _mtop(obj), _mwidth(obj), _mheight(obj));
  if (data->invalid || (!pixels && !data->requested)) {
    data->invalid = 0;
    data->requested = true;
    SetAttrs(reinterpret_cast<Object *>(xget(obj, MUIA_Parent)), MUIA_Group_Forward, FALSE,
             MUIA_PageView_RenderRequest, data->page, TAG_DONE);
  }
  ReleaseSemaphore(&data->sema);
  return rc;
}

void unpushFlush(Object *obj, Data *data) {
  if (!data->flushmethodid)
    return;
  DoMethod(_app(obj), MUIM_Application_UnpushMethod, 0, data->flushmethodid, 0);
  data->flushmethodid = 0;
}

IPTR mShow(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  unpushFlush(obj, data);
  viewAddHandler(cl, obj, &data->eh, &data->ehadded, IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE);
  return DoSuperMethodA(cl, obj, msg);
}

IPTR mHide(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  // 0x9601: one method word, pushed to run after 150 ms.
  data->flushmethodid =
      DoMethod(_app(obj), MUIM_Application_PushMethod, obj, 0x9601, MUIM_PageView_Flush);
  return DoSuperMethodA(cl, obj, msg);
}

IPTR mCleanup(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  unpushFlush(obj, data);
  DoMethod(obj, MUIM_PageView_Flush);
  return DoSuperMethodA(cl, obj, msg);
}

IPTR mFlush(Class *cl, Object *obj) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  ObtainSemaphore(&data->sema);
  releasePixels(data);
  data->requested = false;
  host::mui::RemHandler(obj, &data->eh, &data->ehadded);
  data->flushmethodid = 0;
  ReleaseSemaphore(&data->sema);
  return 0;
}

IPTR mUpdate(Class *cl, Object *obj, struct MUIP_PageView_Update *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  data->refreshrect = {static_cast<int32_t>(msg->x), static_cast<int32_t>(msg->y),
                       static_cast<int32_t>(msg->x + msg->width),
                       static_cast<int32_t>(msg->y + msg->height)};
  redrawWithPopups(obj, data);
  data->refreshrect.MinX = -1;
  return 0;
}

DISPATCHER(PageViewDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<struct opGet *>(msg));
    case MUIM_Setup:
      return DoSuperMethodA(cl, obj, msg) ? TRUE : FALSE;
    case MUIM_Cleanup:
      return mCleanup(cl, obj, msg);
    case MUIM_Show:
      return mShow(cl, obj, msg);
    case MUIM_Hide:
      return mHide(cl, obj, msg);
    case MUIM_AskMinMax:
      return mAskMinMax(cl, obj, reinterpret_cast<struct MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return mDraw(cl, obj, reinterpret_cast<struct MUIP_Draw *>(msg));
    case MUIM_Backfill:
      return 0;
    case MUIM_PageView_Update:
      return mUpdate(cl, obj, reinterpret_cast<struct MUIP_PageView_Update *>(msg));
    case MUIM_PageView_Flush:
      return mFlush(cl, obj);
    case MUIM_HandleEvent:
      return mHandleEvent(cl, obj, reinterpret_cast<struct MUIP_HandleEvent *>(msg));
    case MUIM_PageView_AddMarker:
      return mAddMarker(instData(cl, obj), reinterpret_cast<struct MUIP_PageView_AddMarker *>(msg));
    case MUIM_PageView_RemoveMarker:
      return mRemoveMarker(instData(cl, obj));
    case MUIM_PageView_AddAnnotation:
      return mAddAnnotation(instData(cl, obj),
                            reinterpret_cast<struct MUIP_PageView_AddAnnotation *>(msg));
    case MUIM_PageView_RemoveAnnotation:
      return mRemoveAnnotation(instData(cl, obj),
                               reinterpret_cast<struct MUIP_PageView_RemoveAnnotation *>(msg));
    case MUIM_PageView_ClearSelection:
      return mClearSelection(obj, instData(cl, obj));
    case MUIM_PageView_GetSelection:
      return mGetSelection(instData(cl, obj),
                           reinterpret_cast<struct MUIP_PageView_GetSelection *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot pageViewClass("PageViewClass", MUIC_Area, sizeof(Data),
                                         PageViewDispatcher);

}  // namespace

ULONG create_PageViewClass(void) {
  return pageViewClass.Create();
}
void delete_PageViewClass(void) {
  pageViewClass.Delete();
}
Class *getPageViewClass(void) {
  return pageViewClass.Get();
}
