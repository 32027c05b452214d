// Writing rectangles of caller pixels into a rast port (the cybergraphics call).
// RECTFMT_ARGB here means cairo's native ARGB32: one host-endian 32-bit word per pixel,
// 0xAARRGGBB as a number (bytes B, G, R, A in memory on this little-endian host), as the
// document bridge lends its bitmaps. Alpha is not applied: the pixels are copied as opaque.
// RECTFMT_GREY8: one byte per pixel, grey level 0 (black) to 255 (white).
#pragma once

#include <cstdint>

struct RastPort;

enum : uint8_t { RECTFMT_ARGB = 2, RECTFMT_GREY8 = 4 };

// Copies w × h pixels from `src` (starting at srcx, srcy; `srcmod` bytes a row) to dstx, dsty,
// within the rast port's clip. Returns the number of pixels written before clipping, 0 for an
// unknown format or an empty rectangle.
uint32_t WritePixelArray(const void *src, int32_t srcx, int32_t srcy, int32_t srcmod, RastPort *rp,
                         int32_t dstx, int32_t dsty, int32_t w, int32_t h, uint8_t format);
