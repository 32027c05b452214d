// The printer picture is drawn with cairo (a sheet coming out of a printer body with its paper
// tray and a lamp) and turned into the record's straight, big-endian pixels.
#include "print/printer_image.h"

#include <cairo.h>

#include <cmath>
#include <future>
#include <mutex>
#include <vector>

namespace {

void roundedBox(cairo_t *cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void fillAndStroke(cairo_t *cr, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.24);
  cairo_stroke(cr);
}

void draw(cairo_t *cr) {
  cairo_set_line_width(cr, 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The sheet being fed in at the back, with lines of text.
  cairo_rectangle(cr, 30, 6, 60, 44);
  fillAndStroke(cr, 1, 1, 1);
  cairo_set_source_rgb(cr, 0.45, 0.5, 0.6);
  for (int line = 0; line < 4; line++) {
    cairo_rectangle(cr, 38, 14 + line * 8, line == 3 ? 26 : 44, 3);
    cairo_fill(cr);
  }
  // The body and its top.
  roundedBox(cr, 6, 40, 108, 46, 8);
  fillAndStroke(cr, 0.72, 0.74, 0.78);
  cairo_rectangle(cr, 20, 40, 80, 8);
  fillAndStroke(cr, 0.55, 0.57, 0.62);
  // The slot the page comes out of, the tray and the lamp.
  cairo_rectangle(cr, 22, 64, 76, 6);
  fillAndStroke(cr, 0.25, 0.26, 0.3);
  cairo_move_to(cr, 16, 86);
  cairo_line_to(cr, 104, 86);
  cairo_line_to(cr, 112, 104);
  cairo_line_to(cr, 8, 104);
  cairo_close_path(cr);
  fillAndStroke(cr, 0.62, 0.64, 0.7);
  cairo_arc(cr, 100, 52, 4, 0, 2 * M_PI);
  fillAndStroke(cr, 0.2, 0.8, 0.3);
}

std::vector<UBYTE> makeRecord() {
  const int w = static_cast<int>(kPrinterImageWidth), h = static_cast<int>(kPrinterImageHeight);
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t *cr = cairo_create(s);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::vector<UBYTE> record(16 + static_cast<size_t>(w) * h * 4);
  auto put = [](UBYTE *p, ULONG v) {
    p[0] = static_cast<UBYTE>(v >> 24);
    p[1] = static_cast<UBYTE>(v >> 16);
    p[2] = static_cast<UBYTE>(v >> 8);
    p[3] = static_cast<UBYTE>(v);
  };
  put(&record[0], kPrinterImageWidth);
  put(&record[4], kPrinterImageHeight);
  const UBYTE *pixels = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  UBYTE *out = &record[16];
  for (int y = 0; y < h; y++) {
    const auto *row = reinterpret_cast<const uint32_t *>(pixels + y * stride);
    for (int x = 0; x < w; x++, out += 4) {
      const uint32_t p = row[x], a = p >> 24;
      // cairo keeps premultiplied colour; the record wants it straight.
      auto straight = [a](uint32_t c) { return a ? (c * 255 + a / 2) / a : 0; };
      put(out, a << 24 | straight(p >> 16 & 0xff) << 16 | straight(p >> 8 & 0xff) << 8 |
                   straight(p & 0xff));
    }
  }
  cairo_surface_destroy(s);
  return record;
}

std::future<std::vector<UBYTE>> drawing;  // started by prepare_printer_image

}  // namespace

void prepare_printer_image(void) {
  static std::once_flag started;
  std::call_once(started, [] { drawing = std::async(std::launch::async, makeRecord); });
}

const UBYTE *printer_image(void) {
  static const std::vector<UBYTE> record = drawing.valid() ? drawing.get() : makeRecord();
  return record.data();
}
