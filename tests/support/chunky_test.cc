// Pixel converters, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "support/chunky.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Chunky : public ::testing::Test {
 protected:
  // The converters read tables that ConversionInit fills, so it has to run before any of them.
  void SetUp() override { ConversionInit(); }
};

// The table is entered at 512 plus the value, which lets negative and too large results be clamped
// by lookup alone. Entry 612 is value 100, entry 767 is 255, the last one kept as it is; entries
// below 512 give 0 and those above 767 give 255.
TEST_F(Chunky, ClampTable) {
  EXPECT_EQ(yuvlookup[0], 0);
  EXPECT_EQ(yuvlookup[511], 0);
  EXPECT_EQ(yuvlookup[512 + 100], 100);
  EXPECT_EQ(yuvlookup[767], 255);
  EXPECT_EQ(yuvlookup[2047], 255);
}

// Luma sits in bytes 0 and 2, chroma in bytes 1 and 3. The first converter maps black to 16 and
// white to 235; the custom one drops that offset, so white becomes 235 - 16 = 219 and black 0.
TEST_F(Chunky, RgbToYuvStudioAndCustom) {
  Bytes white(6, 255), black(6, 0), out(4);
  convertRGB888_to_YUV422(white.data(), out.data(), 2, 1);
  EXPECT_EQ(out, (Bytes{235, 128, 235, 128}));
  convertRGB888_to_YUV422_custom(white.data(), out.data(), 2, 1);
  EXPECT_EQ(out[0], 219);
  EXPECT_EQ(out[2], 219);
  convertRGB888_to_YUV422(black.data(), out.data(), 2, 1);
  EXPECT_EQ(out[0], 16);
  convertRGB888_to_YUV422_custom(black.data(), out.data(), 2, 1);
  EXPECT_EQ(out[0], 0);
}

TEST_F(Chunky, YuvToRgb) {
  Bytes out(6);
  Bytes blackYuv{16, 128, 16, 128}, whiteYuv{235, 128, 235, 128}, hot{255, 255, 255, 255},
      cold{0, 0, 0, 0};
  convertYUV422_to_RGB888(blackYuv.data(), out.data(), 2, 1);
  EXPECT_EQ(out, Bytes(6, 0));
  convertYUV422_to_RGB888(whiteYuv.data(), out.data(), 2, 1);
  EXPECT_EQ(out, Bytes(6, 255));
  convertYUV422_to_RGB888(hot.data(), out.data(), 2, 1);  // clamped, not wrapped
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[2], 255);
  convertYUV422_to_RGB888(cold.data(), out.data(), 2, 1);
  EXPECT_EQ(out[0], 0);
  // Alpha is the first byte of each pixel, here bytes 0 and 4, and must be opaque even for
  // all-zero input.
  Bytes argb(8);
  convertYUV422_to_ARGB8888_custom(cold.data(), argb.data(), 2, 1);
  EXPECT_EQ(argb[0], 255);
  EXPECT_EQ(argb[4], 255);
}

// Two pixels share a chroma pair, so the third pixel of an odd row has only half of one. It is
// written as a copy of the second, although its own luma is 50 and not 160. The last check makes
// sure that the first two pixels differ, otherwise the copy would prove nothing.
TEST_F(Chunky, OddWidthCopiesTheLastPixel) {
  Bytes yuv{100, 90, 160, 200, 50, 128}, rgb(9, 0);
  convertYUV422_to_RGB888(yuv.data(), rgb.data(), 3, 1);
  EXPECT_EQ(Bytes(rgb.begin() + 6, rgb.end()), Bytes(rgb.begin() + 3, rgb.begin() + 6));
  EXPECT_NE(Bytes(rgb.begin(), rgb.begin() + 3), Bytes(rgb.begin() + 3, rgb.begin() + 6));
}

TEST_F(Chunky, PlainConverters) {
  Bytes word{0x11, 0x22, 0x33, 0x44}, out(4);
  convertRGBA8888_to_ARGB8888(word.data(), out.data(), 1, 1);
  EXPECT_EQ(out, (Bytes{0x44, 0x11, 0x22, 0x33}));
  // Source and destination are the same buffer here, so each pixel must be read whole before it is
  // written.
  convertARGB8888_to_RGBA8888(out.data(), out.data(), 1, 1);
  EXPECT_EQ(out, word);
  // The first byte, 0x11, is padding in this format and is replaced by full alpha.
  convertARGB0888_to_ARGB8888(word.data(), out.data(), 1, 1);
  EXPECT_EQ(out, (Bytes{0xFF, 0x22, 0x33, 0x44}));
  Bytes rgb{1, 1, 2}, l(1);
  convertRGB888_to_L8(rgb.data(), l.data(), 1, 1);
  EXPECT_EQ(l[0], 1);
  convertRGB888_to_ARGB8888(rgb.data(), out.data(), 1, 1);
  EXPECT_EQ(out, (Bytes{255, 1, 1, 2}));
  Bytes three(3);
  convertARGB8888_to_RGB888(out.data(), three.data(), 1, 1);
  EXPECT_EQ(three, rgb);
  // An alpha-only pixel becomes white with that alpha; only the position of the alpha byte differs
  // between the two.
  Bytes a{7};
  convertA8_to_ARGB8888(a.data(), out.data(), 1, 1);
  EXPECT_EQ(out, (Bytes{7, 255, 255, 255}));
  convertA8_to_RGBA8888(a.data(), out.data(), 1, 1);
  EXPECT_EQ(out, (Bytes{255, 255, 255, 7}));
}

TEST_F(Chunky, InPlaceExpansion) {
  // The buffer is sized for the result, with the packed source at its front. Expansion has to run
  // from the last pixel to the first: pixel 0 fills bytes 0 to 3, where sources 1 and 2 still
  // wait.
  Bytes buf(3 * 4);
  buf[0] = 10, buf[1] = 20, buf[2] = 30;
  expandL8_to_ARGB8888(buf.data(), buf.data(), 3, 1);
  EXPECT_EQ(buf, (Bytes{255, 10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30}));
  Bytes rgb(2 * 4);
  Bytes src{1, 2, 3, 4, 5, 6};
  std::copy(src.begin(), src.end(), rgb.begin());
  expandRGB888_to_RGBA8888(rgb.data(), rgb.data(), 2, 1);
  EXPECT_EQ(rgb, (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
}

}  // namespace
