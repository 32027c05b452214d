// Pictures: the raw image record (big-endian, alpha-blended) and the standard pop-up image.
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/screen.h"

using harness::Screen;

namespace {

// Builds raw image records in memory, shows them in a small window and compares single pixels with
// the expected blend. be32 appends one word with its highest byte first, record puts a header and
// pixels together from such words, and channel picks one colour byte out of a pixel. The last test
// needs no record: it draws the standard pop-up image and counts the pixels in the text colour.
void be32(std::vector<unsigned char> &out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8)
    out.push_back(static_cast<unsigned char>(v >> s));
}

// width × height pixels of one colour, but the first pixel opaque red and the last transparent.
std::vector<unsigned char> record(uint32_t w, uint32_t h, uint32_t argb, uint32_t format = 0) {
  // The header is four words: width, height, format and a zero. The pixels follow row by row, one
  // word each.
  std::vector<unsigned char> r;
  for (uint32_t v : {w, h, format, 0u})
    be32(r, v);
  // The first pixel is tested before the last, so a 1 by 1 record would be red. With a width or
  // height of 0 the loop doesn't run, and only the header is left.
  for (uint32_t i = 0; i < w * h; ++i)
    be32(r, i == 0 ? 0xFFFF0000 : i == w * h - 1 ? 0 : argb);
  return r;
}

// Shift 0 gives blue, 16 red and 24 alpha; the cast drops the bits above the byte.
uint8_t channel(uint32_t argb, int shift) {
  return static_cast<uint8_t>(argb >> shift);
}

TEST(Rawimage, ShowsTheRecordBlendedOverTheBackground) {
  const auto data = record(26, 16, 0x800000FF);  // half-transparent blue
  Object *img = MUI_NewObject(MUIC_Rawimage, MUIA_Rawimage_Data, data.data(), TAG_DONE);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, img, TAG_DONE), 100,
            40);
  EXPECT_EQ(_mwidth(img), 26);
  EXPECT_EQ(_mheight(img), 16);
  const LONG x = _mleft(img), y = _mtop(img);
  EXPECT_EQ(ui.pixel(x, y), 0xFFFF0000u);
  // In a 26 by 16 picture the offset 25, 15 is the last pixel, which record makes transparent.
  const uint32_t back = ui.pixel(x + 25, y + 15);  // transparent: the background shows
  const uint32_t mixed = ui.pixel(x + 5, y + 5);
  // Alpha 0x80 is about one half. Over a background byte of 160, blue becomes (255 + 160) / 2 =
  // 207, while red, absent from the picture's colour, drops to 80.
  EXPECT_NEAR(channel(mixed, 0), (0xFF + channel(back, 0)) / 2, 2);
  EXPECT_NEAR(channel(mixed, 16), channel(back, 16) / 2, 2);
  EXPECT_EQ(mixed >> 24, 0xFFu);
}

TEST(Rawimage, UnknownFormatOrDamagedSizeShowsNothing) {
  // The first record is whole but has format 1; the second has width 0 and so no pixels at all.
  for (const auto &data : {record(4, 4, 0xFF00FF00, 1), record(0, 4, 0xFF00FF00)}) {
    Object *img = MUI_NewObject(MUIC_Rawimage, MUIA_Rawimage_Data, data.data(), TAG_DONE);
    Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, img, TAG_DONE),
              60, 30);
    EXPECT_EQ(_minwidth(img), 0);
  }
}

TEST(Image, PopUpArrowIsDrawnInsideTheButton) {
  Object *img =
      MUI_NewObject(MUIC_Image, MUIA_Image_Spec, MUII_PopUp, MUIA_Image_FontMatchWidth, TRUE,
                    MUIA_Image_FreeVert, TRUE, MUIA_Frame, MUIV_Frame_ImageButton, MUIA_Background,
                    MUII_ButtonBack, MUIA_InputMode, MUIV_InputMode_RelVerify, TAG_DONE);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, img, TAG_DONE), 60,
            40);
  // Matching the font makes the image as wide as the font is high.
  EXPECT_EQ(_mwidth(img), DefaultFont()->tf_YSize);
  EXPECT_GT(_mheight(img), DefaultFont()->tf_YSize);  // free vertically
  int dark = 0;
  // _mright and _mbottom are the last pixels inside the object, so both loops include them.
  for (LONG y = _mtop(img); y <= _mbottom(img); ++y)
    for (LONG x = _mleft(img); x <= _mright(img); ++x)
      dark += ui.pixel(x, y) == PenColor(MPEN_TEXT);
  EXPECT_GT(dark, 10);
}

}  // namespace
