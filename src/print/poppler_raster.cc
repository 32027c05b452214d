// The raster back ends' shared pieces over the PDF library's cairo output device.
#include "print/poppler_raster.h"

#include <CairoOutputDev.h>
#include <PDFDoc.h>
#include <Page.h>

#include <cmath>

namespace printraster {

bool pageMm(PDFDoc *doc, int page, PageMm *mm) {
  if (page < 1 || page > doc->getNumPages())
    return false;
  Page *p = doc->getPage(page);
  if (!p)
    return false;
  const PDFRectangle *box = p->getMediaBox();
  mm->width = static_cast<int>(std::lround((box->x2 - box->x1) / 72 * 25.4));
  mm->height = static_cast<int>(std::lround((box->y2 - box->y1) / 72 * 25.4));
  return mm->width > 0 && mm->height > 0;
}

cairo_surface_t *sheet(cairo_surface_t **surface, int width, int height) {
  if (*surface && cairo_image_surface_get_width(*surface) == width &&
      cairo_image_surface_get_height(*surface) == height)
    return *surface;
  if (*surface)
    cairo_surface_destroy(*surface);
  *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(*surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(*surface);
    *surface = nullptr;
  }
  return *surface;
}

CairoOutputDev *newDevice(PDFDoc *doc) {
  auto *dev = new CairoOutputDev();
  dev->setPrinting(false);
  dev->startDoc(doc);
  return dev;
}

void render(CairoOutputDev *dev, cairo_t **cr, cairo_surface_t *surface, PDFDoc *doc, int page,
            double hdpi, double vdpi, int rotation) {
  dev->setCairo(nullptr);
  if (*cr)
    cairo_destroy(*cr);
  *cr = cairo_create(surface);
  cairo_save(*cr);
  cairo_set_source_rgb(*cr, 1, 1, 1);
  cairo_paint(*cr);
  // The page is a group of its own laid on the paper, so that its blend modes mix with what
  // the page drew, never with the white.
  cairo_push_group_with_content(*cr, CAIRO_CONTENT_COLOR_ALPHA);
  dev->setCairo(*cr);
  doc->displayPage(dev, page, hdpi, vdpi, rotation, true, false, true);
  dev->setCairo(nullptr);
  cairo_pop_group_to_source(*cr);
  cairo_paint(*cr);
  cairo_restore(*cr);
  cairo_surface_flush(surface);
}

void release(CairoOutputDev *dev, cairo_t **cr, cairo_surface_t **surface) {
  if (dev)
    dev->setCairo(nullptr);
  delete dev;
  if (*cr)
    cairo_destroy(*cr);
  *cr = nullptr;
  if (*surface)
    cairo_surface_destroy(*surface);
  *surface = nullptr;
}

}  // namespace printraster
