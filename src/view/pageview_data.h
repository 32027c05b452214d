// The page view's instance data and the functions its files share: private to the page view's
// own files (pageview_*.cc). The data's pixel copy, marks and selection are guarded by its
// semaphore, which the render process takes too; everything else is the main process's.
#pragma once

#include <atomic>

#include "engine/poppler.h"
#include "host/mui.h"
#include "view/pageview_class.h"

namespace pageview {

// The pixel copy: bpp 1 (grey) or 4 (native ARGB) bytes a pixel, rows without padding; data
// nullptr while the view has no pixels.
struct ThbImage {
  uint8_t *data;
  int32_t width;
  int32_t height;
  int32_t bpp;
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

// The markers, hot spots and selection of a view: made at the first of them (most views never
// have one), freed at disposal.
struct Marks {
  struct MinList markerlist;
  struct MinList annotationlist;
  Lasso lasso;
};

struct Data {
  ThbImage *image;
  Object *parent;
  // The mouse handler, made at the first Show and freed at disposal: most views of a long
  // document are never shown.
  struct MUI_EventHandlerNode *eh;
  BOOL ehadded;
  PageViewRegion region;
  int32_t offsetx, offsety;
  // Read by the render process while the main process sets them.
  std::atomic<int32_t> layoutwidth, layoutheight, rotation;
  APTR doc;
  int32_t page;
  int32_t mediawidth, mediaheight;
  // A request of this view waits in the render queue: waiting views redrawn meanwhile do
  // not ask again (each repeat would cost one more render).
  std::atomic<bool> requested;
  // The render process refused the page at this size: drawn blank, asked for no more.
  std::atomic<bool> refused;
  // Flags in bytes: a document holds two views a page.
  bool ready;
  bool invalid;
  uint8_t information;  // bit 0: the page-number line
  bool ispreview;
  bool quiet;
  bool mousedown;
  ULONG flushmethodid;  // the push queue's id of the pending Flush; 0: none
  struct SignalSemaphore sema;
  Marks *marks;  // nullptr until needed; set under sema
};

// ---- pageview_pixels.cc ----

// Frees the pixels and keeps the record. The caller holds sema.
void releasePixels(Data *data);
// Runs in the render process: copies the lent bitmap (nullptr: drops the pixels) under sema.
void setImage(Data *data, const pdfBitmap *bm);

// ---- pageview_marks.cc: markers, hot spots and the selection; each takes sema itself unless
// it says that the caller holds it ----

// The view's marks, made when it has none; nullptr when memory runs out. The caller holds sema.
Marks *needMarks(Data *data);
// Whether a selection drag is on. Main process only.
bool lassoOn(const Data *data);
// The selected region shown inverted in the copy, or nullptr. The caller holds sema.
pdfSelectionRegion *heldRegion(const Data *data);

// Places every mark in pixels of the current copy and moves the pop-ups to their hot spots'
// lower left corners. The caller holds sema.
void updateMarkers(Data *data);
// Inverts the region's pixels in the copy; a second call restores them. The caller holds sema.
void invertRegion(Data *data, const pdfSelectionRegion *region);
// The search markers and, while the mouse drags, the selection rectangle, with the copy's
// top left corner at x0, y0. The caller holds sema.
void drawMarkers(Object *obj, Data *data, LONG x0, LONG y0);
// The pen of the current page's frame, the markers and the selection rectangle, set before
// each is drawn: plainly visible on a white page, whatever the window drew with last.
void setMarkPen(struct RastPort *rp);
// Restores the selected pixels and gives the region back to the bridge. The caller holds sema.
void dropRegion(Data *data);
// At disposal: the region goes back to the bridge, the nodes are freed. The caller holds sema.
void freeInteraction(Data *data);
IPTR mAddMarker(Data *data, struct MUIP_PageView_AddMarker *msg);
IPTR mRemoveMarker(Data *data);
IPTR mAddAnnotation(Data *data, struct MUIP_PageView_AddAnnotation *msg);
IPTR mRemoveAnnotation(Data *data, struct MUIP_PageView_RemoveAnnotation *msg);
IPTR mClearSelection(Object *obj, Data *data);
IPTR mGetSelection(Data *data, struct MUIP_PageView_GetSelection *msg);
// Redraws the view and then the open pop-ups over it, which the view's drawing covered.
void redrawWithPopups(Object *obj, Data *data);
// The press and drag points as fractions of the unrotated page, as the bridge takes them.
// The caller holds sema.
void selectionOnPage(Data *data, float *x1, float *y1, float *x2, float *y2);

// ---- pageview_mouse.cc ----

// Presses, releases and drags inside the view's box; the rest goes on untouched.
IPTR mHandleEvent(Class *cl, Object *obj, struct MUIP_HandleEvent *msg);

// ---- pageview_draw.cc ----

// Height of the page-number line under the page: 0 unless the view shows the number.
int numberLine(Object *obj, Data *data);
IPTR mAskMinMax(Class *cl, Object *obj, struct MUIP_AskMinMax *msg);
IPTR mDraw(Class *cl, Object *obj, struct MUIP_Draw *msg);

}  // namespace pageview
