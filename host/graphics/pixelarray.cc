// WritePixelArray through cairo: the source rows are wrapped (ARGB) or widened (GREY8, a band of
// rows at a time) into an RGB24 image and painted with the SOURCE operator, so the clip stack
// applies.
#include "host/graphics/pixelarray.h"

#include "host/graphics/rastport.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Pixels a block of the widening below: a loop of a fixed count, which the compiler vectorises
// at the build's optimisation level, as it does not a loop over a whole row.
constexpr int32_t kBlock = 16;

uint32_t greyWord(uint8_t grey) {
  return 0xFF000000u | grey * 0x010101u;
}

void widenRow(uint32_t *__restrict dst, const uint8_t *__restrict grey, int32_t w) {
  int32_t x = 0;
  for (; x + kBlock <= w; x += kBlock)
    for (int32_t i = 0; i < kBlock; i++)
      dst[x + i] = greyWord(grey[x + i]);
  for (; x < w; x++)
    dst[x] = greyWord(grey[x]);
}

void paint(RastPort *rp, cairo_surface_t *img, int32_t dstx, int32_t dsty, int32_t w, int32_t h) {
  cairo_t *cr = rp->cairo();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, img, dstx, dsty);
  cairo_new_path(cr);
  cairo_rectangle(cr, dstx, dsty, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

void paintArgb(RastPort *rp, const unsigned char *rows, int32_t mod, int32_t dstx, int32_t dsty,
               int32_t w, int32_t h) {
  cairo_surface_t *img = cairo_image_surface_create_for_data(const_cast<unsigned char *>(rows),
                                                             CAIRO_FORMAT_RGB24, w, h, mod);
  if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS)
    paint(rp, img, dstx, dsty, w, h);
  cairo_surface_destroy(img);
}

// Grey rows are widened a band at a time: a small buffer, not a second copy of the page.
void paintGrey(RastPort *rp, const unsigned char *rows, int32_t mod, int32_t dstx, int32_t dsty,
               int32_t w, int32_t h) {
  const int32_t band = std::clamp<int32_t>(16384 / w, 1, h);
  std::vector<uint32_t> wide(size_t(w) * band);
  for (int32_t top = 0; top < h; top += band) {
    const int32_t n = std::min(band, h - top);
    for (int32_t y = 0; y < n; ++y)
      widenRow(wide.data() + size_t(y) * w, rows + int64_t(top + y) * mod, w);
    paintArgb(rp, reinterpret_cast<const unsigned char *>(wide.data()), 4 * w, dstx, dsty + top, w,
              n);
  }
}

}  // namespace

uint32_t WritePixelArray(const void *src, int32_t srcx, int32_t srcy, int32_t srcmod, RastPort *rp,
                         int32_t dstx, int32_t dsty, int32_t w, int32_t h, uint8_t format) {
  if (!src || !rp || w <= 0 || h <= 0 || srcx < 0 || srcy < 0)
    return 0;
  const int32_t bpp = format == RECTFMT_ARGB ? 4 : format == RECTFMT_GREY8 ? 1 : 0;
  if (!bpp || srcmod < bpp * (int64_t(srcx) + w) || (bpp == 4 && srcmod % 4 != 0))
    return 0;
  const uint32_t count = uint32_t(w) * uint32_t(h);
  // Only the part that can show is taken: a page far larger than the window costs no more.
  double cx1, cy1, cx2, cy2;
  cairo_clip_extents(rp->cairo(), &cx1, &cy1, &cx2, &cy2);
  const int64_t x0 = std::max<int64_t>(dstx, int64_t(std::floor(cx1))),
                y0 = std::max<int64_t>(dsty, int64_t(std::floor(cy1)));
  const int64_t x1 = std::min<int64_t>(int64_t(dstx) + w, int64_t(std::ceil(cx2)));
  const int64_t y1 = std::min<int64_t>(int64_t(dsty) + h, int64_t(std::ceil(cy2)));
  if (x1 <= x0 || y1 <= y0)
    return count;
  srcx += int32_t(x0 - dstx), srcy += int32_t(y0 - dsty);
  dstx = int32_t(x0), dsty = int32_t(y0), w = int32_t(x1 - x0), h = int32_t(y1 - y0);
  const auto *base = static_cast<const unsigned char *>(src) + int64_t(srcy) * srcmod;
  if (format == RECTFMT_ARGB)
    paintArgb(rp, base + 4 * int64_t(srcx), srcmod, dstx, dsty, w, h);
  else
    paintGrey(rp, base + srcx, srcmod, dstx, dsty, w, h);
  return count;
}
