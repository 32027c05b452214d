// The page export: the raster print path's page size, sheet and rendering (poppler_raster),
// then cairo's PNG writer. The document belongs to its handle, whose lock is held around
// every use of it.
#include "print/poppler_export.h"

#include <CairoOutputDev.h>
#include <PDFDoc.h>

#include <new>

#include "engine/poppler.h"
#include "print/poppler_raster.h"

struct exportcontext {
  uint32_t format = 0;
  void *handle = nullptr;  // the document handle, not owned
  PDFDoc *doc = nullptr;   // the handle's document, not owned
  void *export_gui = nullptr;
  cairo_surface_t *surface = nullptr;
  cairo_t *cairo = nullptr;
  CairoOutputDev *cairo_dev = nullptr;
  int32_t last_page = -1;
  int32_t page_size = 0;
  int32_t dpi = 0;
};

exportcontext *pdfExportInit(void *doc, int, int, exportjob *job) {
  if (!doc || !job)
    return nullptr;
  auto *ctx = new (std::nothrow) exportcontext;
  if (!ctx)
    return nullptr;
  ctx->handle = doc;
  ctx->export_gui = job->export_gui;
  ctx->dpi = job->dpi;
  pdfLock(doc);
  try {
    ctx->doc = pdfGetPDFDoc(doc);
    ctx->cairo_dev = printraster::newDevice(ctx->doc);
  } catch (...) {
    pdfRelease(doc);
    delete ctx;
    return nullptr;
  }
  pdfRelease(doc);
  return ctx;
}

int pdfExportPage(exportcontext *ctx, int page, const char *path) {
  if (!ctx || !path || ctx->dpi <= 0)
    return 0;
  pdfLock(ctx->handle);
  bool rendered = false;
  try {
    printraster::PageMm mm;
    if (printraster::pageMm(ctx->doc, page, &mm)) {
      const int width = printraster::dots(mm.width, ctx->dpi);
      const int height = printraster::dots(mm.height, ctx->dpi);
      if (width > 0 && height > 0 && printraster::sheet(&ctx->surface, width, height)) {
        printraster::render(ctx->cairo_dev, &ctx->cairo, ctx->surface, ctx->doc, page, ctx->dpi,
                            ctx->dpi, 0);
        rendered = true;
      }
    }
  } catch (...) {
    rendered = false;
  }
  pdfRelease(ctx->handle);
  return rendered && cairo_surface_write_to_png(ctx->surface, path) == CAIRO_STATUS_SUCCESS ? 1 : 0;
}

void pdfExportEnd(exportcontext *ctx) {
  if (!ctx)
    return;
  pdfLock(ctx->handle);
  printraster::release(ctx->cairo_dev, &ctx->cairo, &ctx->surface);
  pdfRelease(ctx->handle);
  delete ctx;
}
