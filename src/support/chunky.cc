// Pixel converters, written byte-wise so that the big-endian word layouts hold on any host.
// One template walks the pixels; each format pair supplies only its per-pixel step.
#include "support/chunky.h"

#include <cstring>

// Repacks images between RGB, alpha, grey and YUV422 layouts. The RGB, alpha and grey conversions
// treat the image as one run of width times height pixels, while the YUV ones go row by row in
// pairs of pixels that share one U and one V; neither allows padding between rows. The shared
// state is this table, which ConversionInit must fill before a YUV to RGB call: until then it
// holds zeros and every colour comes out 0. YUV data has to be decoded with the same form, studio
// or custom, that encoded it, since the two scale Y differently.
uint8_t yuvlookup[2048];

namespace {

using u8 = uint8_t;

// Valid for x from -512 to 1535, with no check. The YUV formulas stay well inside, between -277
// and 552 for byte inputs.
u8 clamp(int x) {
  return yuvlookup[x + 512];
}
// Plain average, rounded down and not weighted for brightness: 255, 255, 254 gives 254.
u8 mean(const u8 *p) {
  return static_cast<u8>((p[0] + p[1] + p[2]) / 3);
}

// Converts pixel by pixel; with Backwards the last pixel goes first (in-place expansion).
template <int In, int Out, bool Backwards = false, class Step>
void each(const void *src, void *dst, int width, int height, Step step) {
  long n = static_cast<long>(width) * height;
  // An empty or negative size writes nothing.
  if (n <= 0)
    return;
  auto *s = static_cast<const u8 *>(src);
  auto *d = static_cast<u8 *>(dst);
  for (long k = 0; k < n; ++k) {
    // Going forwards in place from 3 to 4 bytes, pixel 0 would overwrite byte 3, the red of pixel
    // 1, before it is read. From the end, each write lands at or beyond the pixels still to be
    // read.
    long i = Backwards ? n - 1 - k : k;
    u8 px[4];
    std::memcpy(px, s + i * In, In);  // read first: in place the pixel may be overwritten
    step(px, d + i * Out);
  }
}

// memmove lets the two buffers overlap.
void copy(const void *src, void *dst, int width, int height, int bpp) {
  long n = static_cast<long>(width) * height;
  if (n > 0)
    std::memmove(dst, src, static_cast<size_t>(n) * bpp);
}

void argbFromRgb(const u8 *s, u8 *d) {
  d[0] = 255, d[1] = s[0], d[2] = s[1], d[3] = s[2];
}
void rgbaFromRgb(const u8 *s, u8 *d) {
  d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
}
void argbFromL(const u8 *s, u8 *d) {
  d[0] = 255, d[1] = d[2] = d[3] = s[0];
}

// Y from R, G, B: with the rounding term and offset of studio range, or the custom form.
int luma(const u8 *p, bool studio) {
  // The weights add up to 220, so white gives 235 in studio range and 219 in the custom form, and
  // black gives 16 and 0.
  return studio ? ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16
                : (66 * p[0] + 129 * p[1] + 25 * p[2]) >> 8;
}

// U and V come from the first pixel of each pair alone; the second adds only its Y. With an odd
// width the last pixel of the row is not converted and its two output bytes stay as they were.
void toYuv(const void *src, void *dst, int width, int height, bool studio) {
  auto *s = static_cast<const u8 *>(src);
  auto *d = static_cast<u8 *>(dst);
  for (int y = 0; y < height; ++y) {
    const u8 *row = s + static_cast<long>(y) * width * 3;
    u8 *out = d + static_cast<long>(y) * width * 2;
    for (int x = 0; x + 1 < width; x += 2) {
      const u8 *p0 = row + x * 3, *p1 = p0 + 3;
      int r = p0[0], g = p0[1], b = p0[2];
      int u = studio ? ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128
                     : ((-38 * r - 74 * g + 112 * b) >> 8) + 128;
      int v = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
      u8 *o = out + x * 2;
      o[0] = static_cast<u8>(luma(p0, studio)), o[1] = static_cast<u8>(u),
      o[2] = static_cast<u8>(luma(p1, studio)), o[3] = static_cast<u8>(v);
    }
  }
}

// One pixel from Y, U, V; studio range takes off the offset of 16 and rounds.
void rgbFromYuv(int Y, int U, int V, bool studio, u8 *rgb) {
  int c = studio ? Y - 16 : Y, d = U - 128, e = V - 128, round = studio ? 128 : 0;
  // Results can leave the byte range even for encoded colours. Pure red is stored in studio range
  // as Y 82, U 90, V 240; here c is 66 and e is 112, so red becomes 65604 >> 8 = 256, which the
  // table brings to 255.
  rgb[0] = clamp((298 * c + 409 * e + round) >> 8);
  rgb[1] = clamp((298 * c - 100 * d - 200 * e + round) >> 8);
  rgb[2] = clamp((298 * c + 516 * d + round) >> 8);
}

void fromYuv(const void *src, void *dst, int width, int height, bool studio, bool argb) {
  auto *s = static_cast<const u8 *>(src);
  auto *d = static_cast<u8 *>(dst);
  int bpp = argb ? 4 : 3;
  auto put = [&](u8 *o, const u8 *rgb) {
    if (argb)
      *o++ = 255;
    std::memcpy(o, rgb, 3);
  };
  for (int y = 0; y < height; ++y) {
    const u8 *row = s + static_cast<long>(y) * width * 2;
    u8 *out = d + static_cast<long>(y) * width * bpp;
    for (int x = 0; x + 1 < width; x += 2) {
      const u8 *q = row + x * 2;
      u8 rgb0[3], rgb1[3];
      rgbFromYuv(q[0], q[1], q[3], studio, rgb0);
      rgbFromYuv(q[2], q[1], q[3], studio, rgb1);
      put(out + x * bpp, rgb0);
      put(out + (x + 1) * bpp, rgb1);
    }
    // The pair loop leaves out the last column of an odd width, so it repeats its left neighbour.
    // A width of 1 has no neighbour and is left unwritten.
    if (width % 2 && width > 1)
      std::memcpy(out + (width - 1) * bpp, out + (width - 2) * bpp, bpp);
  }
}

}  // namespace

// Entries 512 to 767 hold 0 to 255; those below hold 0 and those above 255. Repeating the call
// writes the same values.
void ConversionInit(void) {
  for (int k = 0; k < 2048; ++k)
    yuvlookup[k] = static_cast<u8>(k < 512 ? 0 : k > 767 ? 255 : k - 512);
}

void convertRGB888_to_ARGB8888(const void *s, void *d, int w, int h) {
  each<3, 4>(s, d, w, h, argbFromRgb);
}
void convertRGB888_to_RGBA8888(const void *s, void *d, int w, int h) {
  each<3, 4>(s, d, w, h, rgbaFromRgb);
}
void convertRGB888_to_L8(const void *s, void *d, int w, int h) {
  each<3, 1>(s, d, w, h, [](const u8 *p, u8 *o) { *o = mean(p); });
}
// The alpha is the pixel's grey level, so white becomes opaque and black transparent.
void convertRGB888_to_A8(const void *s, void *d, int w, int h) {
  convertRGB888_to_L8(s, d, w, h);
}
// Alpha is dropped without blending, so a transparent pixel keeps its stored colour.
void convertRGBA8888_to_RGB888(const void *s, void *d, int w, int h) {
  each<4, 3>(s, d, w, h, [](const u8 *p, u8 *o) { std::memcpy(o, p, 3); });
}
void convertARGB8888_to_RGB888(const void *s, void *d, int w, int h) {
  each<4, 3>(s, d, w, h, [](const u8 *p, u8 *o) { std::memcpy(o, p + 1, 3); });
}
void convertRGBA8888_to_ARGB8888(const void *s, void *d, int w, int h) {
  each<4, 4>(s, d, w, h,
             [](const u8 *p, u8 *o) { o[0] = p[3], o[1] = p[0], o[2] = p[1], o[3] = p[2]; });
}
void convertARGB8888_to_RGBA8888(const void *s, void *d, int w, int h) {
  each<4, 4>(s, d, w, h,
             [](const u8 *p, u8 *o) { o[0] = p[1], o[1] = p[2], o[2] = p[3], o[3] = p[0]; });
}
// The first source byte is ignored and the result is opaque.
void convertARGB0888_to_ARGB8888(const void *s, void *d, int w, int h) {
  each<4, 4>(s, d, w, h,
             [](const u8 *p, u8 *o) { o[0] = 255, o[1] = p[1], o[2] = p[2], o[3] = p[3]; });
}
void convertRGBA8888_to_A8(const void *s, void *d, int w, int h) {
  each<4, 1>(s, d, w, h, [](const u8 *p, u8 *o) { *o = p[3]; });
}
void convertRGBA8888_to_L8(const void *s, void *d, int w, int h) {
  each<4, 1>(s, d, w, h, [](const u8 *p, u8 *o) { *o = mean(p); });
}
void convertARGB8888_to_L8(const void *s, void *d, int w, int h) {
  each<4, 1>(s, d, w, h, [](const u8 *p, u8 *o) { *o = mean(p + 1); });
}
// The colour is white throughout; the source value survives only as alpha.
void convertA8_to_RGBA8888(const void *s, void *d, int w, int h) {
  each<1, 4>(s, d, w, h, [](const u8 *p, u8 *o) { o[0] = o[1] = o[2] = 255, o[3] = p[0]; });
}
void convertA8_to_ARGB8888(const void *s, void *d, int w, int h) {
  each<1, 4>(s, d, w, h, [](const u8 *p, u8 *o) { o[0] = p[0], o[1] = o[2] = o[3] = 255; });
}
// The source is not looked at: with no alpha in the target, the result is solid white.
void convertA8_to_RGB888(const void *s, void *d, int w, int h) {
  each<1, 3>(s, d, w, h, [](const u8 *, u8 *o) { o[0] = o[1] = o[2] = 255; });
}
void convertL8_to_RGB888(const void *s, void *d, int w, int h) {
  each<1, 3>(s, d, w, h, [](const u8 *p, u8 *o) { o[0] = o[1] = o[2] = p[0]; });
}
void convertL8_to_ARGB8888(const void *s, void *d, int w, int h) {
  each<1, 4>(s, d, w, h, argbFromL);
}
void convertL8_to_L8(const void *s, void *d, int w, int h) {
  copy(s, d, w, h, 1);
}
void convertRGB888_to_RGB888(const void *s, void *d, int w, int h) {
  copy(s, d, w, h, 3);
}
void convertARGB8888_to_ARGB8888(const void *s, void *d, int w, int h) {
  copy(s, d, w, h, 4);
}

void expandRGB888_to_ARGB8888(const void *s, void *d, int w, int h) {
  each<3, 4, true>(s, d, w, h, argbFromRgb);
}
void expandRGB888_to_RGBA8888(const void *s, void *d, int w, int h) {
  each<3, 4, true>(s, d, w, h, rgbaFromRgb);
}
void expandL8_to_ARGB8888(const void *s, void *d, int w, int h) {
  each<1, 4, true>(s, d, w, h, argbFromL);
}

void convertRGB888_to_YUV422(const void *s, void *d, int w, int h) {
  toYuv(s, d, w, h, true);
}
// White is stored as 219 here and comes back through the custom decoder as 254; the studio decoder
// would make it 236.
void convertRGB888_to_YUV422_custom(const void *s, void *d, int w, int h) {
  toYuv(s, d, w, h, false);
}
void convertYUV422_to_RGB888(const void *s, void *d, int w, int h) {
  fromYuv(s, d, w, h, true, false);
}
void convertYUV422_to_RGB888_custom(const void *s, void *d, int w, int h) {
  fromYuv(s, d, w, h, false, false);
}
void convertYUV422_to_ARGB8888_custom(const void *s, void *d, int w, int h) {
  fromYuv(s, d, w, h, false, true);
}
