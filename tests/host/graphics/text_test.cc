// Fonts and text: encodings, measuring and drawing with the real fonts of the system.
#include "host/graphics.h"

#include <gtest/gtest.h>

namespace {

// Each case is checked in both directions. Bytes from 0x80 up become two bytes in UTF-8, such as
// 0xE9 to C3 A9, and two bytes shrink to one on the way back.
TEST(TextEncoding, Latin1AndUtf8RoundTrip) {
  struct Case {
    std::string latin1, utf8;
  } cases[] = {{"", ""},
               {"Page 3", "Page 3"},
               {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
               {"\xFF\xA0", "\xC3\xBF\xC2\xA0"}};
  for (const Case &c : cases) {
    EXPECT_EQ(Latin1ToUtf8(c.latin1), c.utf8);
    EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
  }
  // The literal is split because a hex escape takes all hex digits that follow: "\xACb" would be
  // read as one escape. The three bytes of the sign give a single question mark.
  EXPECT_EQ(Utf8ToLatin1("a\xE2\x82\xAC"
                         "b"),
            "a?b");                       // euro sign is not in ISO-8859-1
  EXPECT_EQ(Utf8ToLatin1("a\xC3"), "a");  // truncated sequence
  EXPECT_EQ(Utf8ToLatin1("\x80x"), "x");  // stray continuation byte
}

TEST(Font, DefaultFontHasSaneMetrics) {
  TextFont *f = DefaultFont();
  ASSERT_NE(f, nullptr);
  // The limits are loose because the metrics come from a real font of the system.
  EXPECT_GE(f->tf_YSize, 12);
  EXPECT_LE(f->tf_YSize, 20);
  EXPECT_GT(f->tf_Baseline, 0);
  EXPECT_LT(f->tf_Baseline, f->tf_YSize);
  EXPECT_GT(f->tf_XSize, 0);
}

TEST(Font, LargerSizeIsTallerAndWider) {
  TextAttr ta;
  ta.ta_Name = "DejaVu Sans";
  ta.ta_YSize = 26;
  TextFont *big = OpenFont(&ta);
  ASSERT_NE(big, nullptr);
  EXPECT_GT(big->tf_YSize, DefaultFont()->tf_YSize);
  // Sizes are compared with the default font rather than with fixed numbers, which would depend on
  // the installed font.
  EXPECT_GT(FontTextLength(big, "Zoom"), FontTextLength(DefaultFont(), "Zoom"));
  CloseFont(big);
}

TEST(Text, BothEncodingsMeasureAlike) {
  // Measuring works on a rast port without a surface.
  RastPort rp;
  // Lengths are in bytes, so the same three characters are 3 bytes here and 5 there.
  EXPECT_EQ(TextLength(&rp, "\xE9t\xE9", 3), TextLengthUtf8(&rp, "\xC3\xA9t\xC3\xA9", 5));
  EXPECT_GT(TextLength(&rp, "WW", 2), TextLength(&rp, "W", 1));
  EXPECT_EQ(TextLength(&rp, "", 0), 0);
  TextExtent te;
  TextExtentOf(&rp, "Ag", 2, &te);
  EXPECT_EQ(te.te_Width, TextLength(&rp, "Ag", 2));
  EXPECT_EQ(te.te_Height, DefaultFont()->tf_YSize);
  // The extent is relative to the baseline with y growing downwards, hence the negative minimum.
  EXPECT_LT(te.te_Extent.MinY, 0);  // ink above the baseline
  EXPECT_GT(te.te_Extent.MaxY, 0);  // and the descender below it
}

TEST(Text, DrawsInTheForegroundPenWithinTheLineAndAdvances) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 30);
  RastPort rp(s);
  SetAPenColor(&rp, 0xFFFFFFFF);
  RectFill(&rp, 0, 0, 99, 29);
  SetAPenColor(&rp, 0xFF000000);
  const int32_t base = DefaultFont()->tf_Baseline;
  // Text is placed by its baseline; adding it to 5 puts the top of the line at row 5, which the
  // check of the line box below relies on.
  Move(&rp, 10, 5 + base);
  Text(&rp, "Mark", 4);
  EXPECT_EQ(rp.cp_x, 10 + TextLength(&rp, "Mark", 4));
  int dark = 0, outside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      // Black on white is judged by the blue byte alone. Faint edge pixels of smoothed glyphs, at
      // 0x80 or above, do not count as dark.
      const bool isDark = (ReadRGBPixel(&rp, x, y) & 0xFF) < 0x80;
      dark += isDark;
      // One column past the advance is allowed, so a glyph may reach slightly over its own width.
      const bool inLine = x >= 10 && x < rp.cp_x + 1 && y >= 5 && y < 5 + DefaultFont()->tf_YSize;
      outside += isDark && !inLine;
    }
  EXPECT_GT(dark, 20);
  EXPECT_EQ(outside, 0);
  cairo_surface_destroy(s);
}

TEST(Text, Jam2FillsTheLineBoxWithTheBackgroundPen) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 30);
  RastPort rp(s);
  SetAPenColor(&rp, 0xFF000000);
  SetBPenColor(&rp, 0xFF00FF00);
  SetDrMd(&rp, JAM2);
  Move(&rp, 0, DefaultFont()->tf_Baseline);
  Text(&rp, "i", 1);
  EXPECT_EQ(ReadRGBPixel(&rp, 0, 0), 0xFF00FF00u);
  // The line box covers rows 0 to tf_YSize - 1. This is the first row below it, and it still has
  // the zero of a fresh surface.
  EXPECT_EQ(ReadRGBPixel(&rp, 0, DefaultFont()->tf_YSize), 0u);
  cairo_surface_destroy(s);
}

}  // namespace
