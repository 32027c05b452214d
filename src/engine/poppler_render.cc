// Page rendering into the handle's page bitmap, and conversion of points between page space
// and the pixels of a render. The bitmap is the handle's, lent out until the next render.
#include "engine/coordinates.h"
#include "engine/poppler.h"
#include "engine/poppler_handle.h"

#include <CairoOutputDev.h>
#include <Catalog.h>
#include <PDFDoc.h>
#include <Page.h>
#include <cairo.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

using namespace pdfbridge;

namespace {

struct abortcallbackcontext {
  int (*userfunction)(void *);
  void *userdata;
  devicecontext *ctx;
};

}  // namespace

static bool abortcheckcbk_wrapper(void *data) {
  auto *abort = static_cast<abortcallbackcontext *>(data);
  return abort->userfunction && abort->userfunction(abort->userdata) != 0;
}

// Bitmap side for a page side in points: whole points, scaled, up to the next pixel.
// Fails (0) for sizes cairo cannot hold or an int cannot carry.
static int bitmapSide(float points, double scale) {
  double side = std::ceil(std::trunc(points) * scale);
  if (!(side >= 1 && side <= INT_MAX))
    return 0;
  return static_cast<int>(side);
}

// Keeps the page bitmap when it has the size wanted, else makes a new one; false when cairo
// cannot make it (impossible size, no memory).
static bool preparePageBitmap(devicecontext *ctx, int width, int height) {
  if (ctx->surface) {
    if (cairo_image_surface_get_width(ctx->surface) == width &&
        cairo_image_surface_get_height(ctx->surface) == height)
      return true;
    cairo_surface_destroy(ctx->surface);
    ctx->surface = nullptr;
  }
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride <= 0 || static_cast<size_t>(height) > SIZE_MAX / static_cast<size_t>(stride))
    return false;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      !cairo_image_surface_get_data(surface)) {
    cairo_surface_destroy(surface);
    return false;
  }
  ctx->surface = surface;
  return true;
}

// Fills the whole surface with white under op, whatever the drawing left set.
static void paintPaper(cairo_t *cairo, cairo_operator_t op) {
  cairo_save(cairo);
  cairo_identity_matrix(cairo);
  cairo_reset_clip(cairo);
  cairo_set_operator(cairo, op);
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
  cairo_restore(cairo);
}

static void detachCairo(devicecontext *ctx) {
  ctx->dev->setCairo(nullptr);
  if (ctx->cairo)
    cairo_destroy(ctx->cairo);
  ctx->cairo = nullptr;
}

int pdfDisplayPageSlice(void *context, int page, double scale, int rotate, int, int, int printing,
                        int sliceX, int sliceY, int sliceW, int sliceH,
                        int (*abortcheckcbk)(void *), void *abortcheckcbkdata) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  try {
    Page *p = ctx->doc->getCatalog()->getPage(page);
    if (!p)
      return 0;
    double pageWidth, pageHeight;
    poppler_page_get_size(p, &pageWidth, &pageHeight);
    int width = bitmapSide(static_cast<float>(pageWidth), scale);
    int height = bitmapSide(static_cast<float>(pageHeight), scale);
    if (rotate == 90 || rotate == 270)
      std::swap(width, height);
    if (!width || !height || !preparePageBitmap(ctx, width, height))
      return 0;

    ctx->cairo = cairo_create(ctx->surface);
    // A page is a group of its own: drawn onto nothing, then laid on white paper, so that its
    // blend modes mix with what the page drew and never with the paper.
    paintPaper(ctx->cairo, CAIRO_OPERATOR_CLEAR);
    ctx->dev->setCairo(ctx->cairo);

    abortcallbackcontext abort{abortcheckcbk, abortcheckcbkdata, ctx};
    p->displaySlice(ctx->dev, 72.0 * scale, 72.0 * scale, rotate, true, false, sliceX, sliceY,
                    sliceW, sliceH, printing != 0, abortcheckcbk_wrapper, &abort, nullptr, nullptr,
                    false);
    paintPaper(ctx->cairo, CAIRO_OPERATOR_DEST_OVER);
    detachCairo(ctx);
    cairo_surface_flush(ctx->surface);
    return 1;
  } catch (...) {
    detachCairo(ctx);
    return 0;
  }
}

void pdfGetBitmap(void *context, pdfBitmap *bm) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  if (!ctx->surface) {
    *bm = pdfBitmap{};
    return;
  }
  bm->width = cairo_image_surface_get_width(ctx->surface);
  bm->height = cairo_image_surface_get_height(ctx->surface);
  bm->stride = cairo_image_surface_get_stride(ctx->surface);
  bm->data = cairo_image_surface_get_data(ctx->surface);
}

unsigned char *pdfGetBitmapRowData(void *ctx, int row) {
  pdfBitmap bm;
  pdfGetBitmap(ctx, &bm);
  return bm.data ? bm.data + static_cast<ptrdiff_t>(row) * bm.stride : nullptr;
}

int pdfGetBitmapWidth(void *ctx) {
  pdfBitmap bm;
  pdfGetBitmap(ctx, &bm);
  return bm.width;
}

int pdfGetBitmapHeight(void *ctx) {
  pdfBitmap bm;
  pdfGetBitmap(ctx, &bm);
  return bm.height;
}

void pdfConvertUserToDevice(void *context, double *x, double *y) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  int dx, dy;
  ctx->dev->cvtUserToDev(*x, *y, &dx, &dy);
  *x = dx;
  *y = dy;
}

void pdfConvertDeviceToUser(void *context, int page, double x, double y, int *ix, int *iy) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Page *p = ctx->doc->getCatalog()->getPage(page);
  if (!p)
    return;
  double ctm[6];
  p->getDefaultCTM(ctm, 72.0, 72.0, 0, false, false);
  // The cairo device would also apply it to its drawing context, which exists only while a
  // page renders; store it only.
  ctx->dev->OutputDev::setDefaultCTM(ctm);
  double ux, uy;
  ctx->dev->cvtDevToUser(x, y, &ux, &uy);
  std::optional<int> wholeX = wholeCoordinate<int>(ux), wholeY = wholeCoordinate<int>(uy);
  if (!wholeX || !wholeY)
    return;
  *ix = *wholeX;
  *iy = *wholeY;
}
