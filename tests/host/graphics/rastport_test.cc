// Rast port drawing into a real cairo surface: fills, lines, modes and the clip stack.
#include "host/graphics.h"

#include <gtest/gtest.h>

namespace {

// Every test starts on opaque black, so count() finds just what the test itself drew, as long as
// it draws in another colour. The pen is still black after construction.
struct Canvas {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
  RastPort rp{s};
  Canvas() {
    SetAPenColor(&rp, 0xFF000000);
    RectFill(&rp, 0, 0, 39, 29);
  }
  ~Canvas() { cairo_surface_destroy(s); }
  uint32_t at(int x, int y) { return ReadRGBPixel(&rp, x, y); }
  int count(uint32_t argb) {
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        n += at(x, y) == argb;
    return n;
  }
};

TEST(RastPort, RectFillCoversBothCornersInTheCurrentPen) {
  Canvas c;
  SetAPen(&c.rp, MPEN_SHINE);
  RectFill(&c.rp, 2, 3, 5, 7);
  // Both corners belong to the rectangle: 5 - 2 + 1 = 4 columns and 7 - 3 + 1 = 5 rows.
  EXPECT_EQ(c.count(PenColor(MPEN_SHINE)), 4 * 5);
  EXPECT_EQ(c.at(2, 3), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(5, 7), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(6, 7), 0xFF000000u);
  EXPECT_EQ(c.at(5, 8), 0xFF000000u);
}

TEST(RastPort, EmptyRectangleDrawsNothing) {
  Canvas c;
  SetAPenColor(&c.rp, 0xFFFF0000);
  // A maximum one below the minimum gives a width of 4 - 5 + 1 = 0; the corners are not swapped to
  // make a valid rectangle. The next call does the same for the height.
  RectFill(&c.rp, 5, 5, 4, 9);
  RectFill(&c.rp, 5, 5, 9, 4);
  EXPECT_EQ(c.count(0xFFFF0000), 0);
}

TEST(RastPort, ComplementInvertsAndTwiceRestores) {
  Canvas c;
  SetAPenColor(&c.rp, 0xFF204080);
  RectFill(&c.rp, 0, 0, 9, 9);
  SetDrMd(&c.rp, COMPLEMENT);
  RectFill(&c.rp, 0, 0, 4, 4);
  // Each colour byte is inverted (0x20 to 0xDF, 0x40 to 0xBF, 0x80 to 0x7F) while alpha stays
  // 0xFF.
  EXPECT_EQ(c.at(2, 2), 0xFFDFBF7Fu);
  RectFill(&c.rp, 0, 0, 4, 4);
  EXPECT_EQ(c.at(2, 2), 0xFF204080u);
}

TEST(RastPort, DrawIncludesBothEndsAndMovesThePen) {
  Canvas c;
  SetAPenColor(&c.rp, 0xFF00FF00);
  Move(&c.rp, 3, 4);
  Draw(&c.rp, 10, 4);
  EXPECT_EQ(c.count(0xFF00FF00), 8);
  Draw(&c.rp, 13, 7);  // diagonal: one pixel per step
  // The diagonal has four pixels, but its first, (10, 4), was already drawn as the end of the
  // previous line: 8 + 3 = 11.
  EXPECT_EQ(c.count(0xFF00FF00), 11);
  EXPECT_EQ(c.at(13, 7), 0xFF00FF00u);
  EXPECT_EQ(c.rp.cp_x, 13);
  EXPECT_EQ(c.rp.cp_y, 7);
}

TEST(RastPort, ClipStackIntersectsAndPopRestores) {
  Canvas c;
  PushClipRect(&c.rp, 0, 0, 9, 9);
  Region *r = NewRegion();
  const Rectangle a = {5, 5, 19, 19};
  OrRectRegion(r, &a);
  PushClip(&c.rp, host::RegionCairo(r));
  DisposeRegion(r);  // the rast port keeps its own copy
  SetAPenColor(&c.rp, 0xFFFFFFFF);
  RectFill(&c.rp, 0, 0, 39, 29);
  EXPECT_EQ(c.count(0xFFFFFFFF), 25);  // 5..9 × 5..9
  PopClip(&c.rp);
  SetAPenColor(&c.rp, 0xFF0000FF);
  RectFill(&c.rp, 0, 0, 39, 29);
  // With the inner clip gone the outer one, 0..9 × 0..9, applies again, and the 25 white pixels
  // are painted over.
  EXPECT_EQ(c.count(0xFF0000FF), 100);
  PopClip(&c.rp);
  PopClip(&c.rp);  // one too many is harmless
  RectFill(&c.rp, 0, 0, 39, 29);
  EXPECT_EQ(c.count(0xFF0000FF), 40 * 30);
}

TEST(RastPort, NewSurfaceKeepsTheClip) {
  Canvas c;
  PushClipRect(&c.rp, 0, 0, 1, 1);
  cairo_surface_t *other = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  c.rp.setSurface(other);
  SetAPenColor(&c.rp, 0xFFFFFFFF);
  RectFill(&c.rp, 0, 0, 7, 7);
  EXPECT_EQ(ReadRGBPixel(&c.rp, 1, 1), 0xFFFFFFFFu);
  // The pixel is inside the new surface and the filled rectangle, so a clip lost in setSurface
  // would show here.
  EXPECT_EQ(ReadRGBPixel(&c.rp, 2, 2), 0u);
  // The old surface goes back in before the other one is released, so the rast port is not left
  // drawing on it.
  c.rp.setSurface(c.s);
  cairo_surface_destroy(other);
}

}  // namespace
