// What the raster print path and the page export share: a page's size in millimetres and
// dots, the 24-bit sheet surface kept from page to page, and rendering a page onto it with
// the PDF library's cairo output device. Includes no toolkit header. Callers hold the
// document handle's lock around every call that takes the document.
#pragma once

#include <cairo.h>

class CairoOutputDev;
class PDFDoc;

namespace printraster {

// A page's media box in whole millimetres (the page's own rotation not applied).
struct PageMm {
  int width, height;
};

// FALSE when the document has no such page or its media box is empty.
bool pageMm(PDFDoc *doc, int page, PageMm *mm);

// Dots across mm millimetres at dpi, truncated; the product is formed in integers.
inline int dots(int mm, int dpi) {
  return static_cast<int>(static_cast<long long>(mm) * dpi * 10 / 254);
}

// The RGB24 surface of width x height in *surface: the one there when its size matches, else
// a new one (the old one destroyed). NULL when none can be made; *surface is then NULL too.
cairo_surface_t *sheet(cairo_surface_t **surface, int width, int height);

// A cairo output device for the document with printing off.
CairoOutputDev *newDevice(PDFDoc *doc);

// Fills the surface white and draws the page on it at hdpi x vdpi, turned by rotation; *cr is
// the context the device draws through, made anew on surface (the old one destroyed). The
// caller restores nothing: the context's state is saved before the fill and restored after.
void render(CairoOutputDev *dev, cairo_t **cr, cairo_surface_t *surface, PDFDoc *doc, int page,
            double hdpi, double vdpi, int rotation);

// Detaches and deletes the device and destroys the context and the surface; each may be NULL.
void release(CairoOutputDev *dev, cairo_t **cr, cairo_surface_t **surface);

}  // namespace printraster
