// WritePixelArray: cairo-native ARGB words and grey bytes, offsets, row lengths and clipping.
#include "host/graphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Canvas pairs a cairo ARGB32 surface with a RastPort that draws on it, and each test writes
// through WritePixelArray and reads single pixels back with at(). A new cairo image surface is all
// zero, so a pixel that reads 0 was never written. Row lengths are given in bytes for both
// formats, and the return value is compared with the pixel count of the request.
struct Canvas {
  explicit Canvas(int width = 16, int height = 16)
      : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
  cairo_surface_t *s;
  // Built from s, so s must stay declared above it: members are initialised in declaration order.
  RastPort rp{s};
  ~Canvas() { cairo_surface_destroy(s); }
  uint32_t at(int x, int y) { return ReadRGBPixel(&rp, x, y); }
};

TEST(WritePixelArray, ArgbCopiesNativeWordsAsOpaque) {
  Canvas c;
  // 3 × 2 source, row length 4 pixels; alpha below 255 must not leave holes.
  std::vector<uint32_t> src = {0xFF102030, 0xFF405060, 0x80FF0000, 0,  //
                               0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0};
  // 16 is the row length in bytes, four words, while only three are copied; 3 × 2 gives the 6.
  EXPECT_EQ(WritePixelArray(src.data(), 0, 0, 16, &c.rp, 4, 5, 3, 2, RECTFMT_ARGB), 6u);
  EXPECT_EQ(c.at(4, 5), 0xFF102030u);
  EXPECT_EQ(c.at(5, 5), 0xFF405060u);
  EXPECT_EQ(c.at(6, 5) >> 24, 0xFFu);
  EXPECT_EQ(c.at(4, 6), 0xFF00FF00u);
  EXPECT_EQ(c.at(6, 6), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(7, 5), 0u);  // the fourth source column is not copied
  EXPECT_EQ(c.at(4, 7), 0u);
}

TEST(WritePixelArray, SourceOffsetSelectsTheSubRectangle) {
  Canvas c;
  std::vector<uint32_t> src(4 * 4);
  for (int i = 0; i < 16; ++i)
    src[i] = 0xFF000000u | i;
  WritePixelArray(src.data(), 1, 2, 16, &c.rp, 0, 0, 2, 2, RECTFMT_ARGB);
  // Row 2, column 1 of a four-wide source is index 2 * 4 + 1 = 9; the pixel diagonally below is 3
  // * 4 + 2 = 14.
  EXPECT_EQ(c.at(0, 0), 0xFF000009u);
  EXPECT_EQ(c.at(1, 1), 0xFF00000Eu);
}

TEST(WritePixelArray, Grey8WidensEachByte) {
  Canvas c;
  const unsigned char src[] = {0, 128, 255, 7, 64, 200};  // 2 rows of 3
  WritePixelArray(src, 0, 0, 3, &c.rp, 1, 1, 3, 2, RECTFMT_GREY8);
  EXPECT_EQ(c.at(1, 1), 0xFF000000u);
  EXPECT_EQ(c.at(2, 1), 0xFF808080u);
  EXPECT_EQ(c.at(3, 1), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(1, 2), 0xFF070707u);
  EXPECT_EQ(c.at(3, 2), 0xFFC8C8C8u);
}

// Wide grey rows are widened a few at a time; every row still lands in its place.
TEST(WritePixelArray, Grey8RowsOfAWidePageAllLand) {
  const int w = 2048, h = 24;
  Canvas c(w, h);
  std::vector<unsigned char> grey(size_t(w) * h);
  // The largest value is 10 * 23 + 6 = 236, so the cast to a byte loses nothing.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      grey[size_t(y) * w + x] = static_cast<unsigned char>(10 * y + x % 7);
  EXPECT_EQ(WritePixelArray(grey.data(), 0, 0, w, &c.rp, 0, 0, w, h, RECTFMT_GREY8),
            uint32_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x : {0, 1000, w - 1}) {
      // Multiplying by 0x010101 repeats the byte in red, green and blue.
      const uint32_t v = 10u * y + x % 7;
      EXPECT_EQ(c.at(x, y), 0xFF000000u | v * 0x010101u) << x << "," << y;
    }
}

TEST(WritePixelArray, RespectsTheClipAndTheSurfaceEdge) {
  Canvas c;
  std::vector<uint32_t> src(20 * 20, 0xFFABCDEF);
  // Clip edges are inclusive. The write below would reach column 23 and row 29, past both the clip
  // and the 16 × 16 surface.
  PushClipRect(&c.rp, 0, 0, 7, 15);
  WritePixelArray(src.data(), 0, 0, 80, &c.rp, 4, 10, 20, 20, RECTFMT_ARGB);
  PopClip(&c.rp);
  EXPECT_EQ(c.at(7, 15), 0xFFABCDEFu);
  EXPECT_EQ(c.at(8, 12), 0u);
  EXPECT_EQ(c.at(3, 12), 0u);
}

TEST(WritePixelArray, ClippedPartsKeepTheirSourcePositions) {
  Canvas c;
  std::vector<unsigned char> grey(40 * 30);  // larger than the surface, value = column
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      grey[y * 40 + x] = static_cast<unsigned char>(x);
  PushClipRect(&c.rp, 6, 3, 9, 5);
  // The count is that of the whole request, though only 4 × 3 pixels pass the clip.
  EXPECT_EQ(WritePixelArray(grey.data(), 2, 0, 40, &c.rp, -4, -1, 38, 30, RECTFMT_GREY8),
            38u * 30u);
  PopClip(&c.rp);
  EXPECT_EQ(c.at(6, 3), 0xFF0C0C0Cu);  // source column 2 + (6 - -4) = 12
  // 2 + (9 - -4) = 15, or 0x0F.
  EXPECT_EQ(c.at(9, 5), 0xFF0F0F0Fu);
  EXPECT_EQ(c.at(5, 3), 0u);
  EXPECT_EQ(c.at(10, 5), 0u);
}

TEST(WritePixelArray, RejectsBadArguments) {
  Canvas c;
  std::vector<uint32_t> src(4, 0xFFFFFFFF);
  // Four ARGB words need 16 bytes a row.
  EXPECT_EQ(WritePixelArray(src.data(), 0, 0, 8, &c.rp, 0, 0, 4, 1, RECTFMT_ARGB),
            0u);  // row too short
  EXPECT_EQ(WritePixelArray(src.data(), 0, 0, 16, &c.rp, 0, 0, 4, 1, 99), 0u);
  EXPECT_EQ(WritePixelArray(src.data(), 0, 0, 16, &c.rp, 0, 0, 0, 1, RECTFMT_ARGB), 0u);
  EXPECT_EQ(c.at(0, 0), 0u);
}

}  // namespace
