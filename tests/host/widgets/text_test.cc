// Text.mui and MUI_MakeObject: contents kept as copies, alignment escapes, labels and buttons.
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/textlayout.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/screen.h"

#include <cstring>

using harness::Screen;
using host::mui::ShortenToFit;

namespace {

// Leftmost and rightmost columns with ink in the object's inner box.
std::pair<LONG, LONG> inkColumns(const Screen &ui, Object *o, uint32_t background) {
  // With no ink the starting values come back as they are, {1 << 30, -1}, so a second value below
  // the first means an empty box.
  LONG lo = 1 << 30, hi = -1;
  for (LONG y = _mtop(o); y <= _mbottom(o); ++y)
    for (LONG x = _mleft(o); x <= _mright(o); ++x)
      if (ui.pixel(x, y) != background)
        lo = std::min(lo, x), hi = std::max(hi, x);
  return {lo, hi};
}

TEST(Text, KeepsItsOwnCopyOfTheContents) {
  // The caller's buffer is overwritten once the object exists, so an object that kept only the
  // pointer would read back "changed".
  char buf[16];
  std::strcpy(buf, "Fit Page");
  Object *t = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, buf, TAG_DONE);
  std::strcpy(buf, "changed");
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(t, MUIA_Text_Contents)), "Fit Page");
  set(t, MUIA_Text_Contents, nullptr);
  // Null contents read back as an empty string, not as a null pointer; EXPECT_STREQ tells the two
  // apart.
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(t, MUIA_Text_Contents)), "");
  MUI_DisposeObject(t);
}

TEST(Text, AlignmentEscapesPlaceTheInk) {
  // SetMax is off so that each text may grow wider than its string. Without spare columns all
  // three alignments would look the same.
  Object *left =
      MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "100%", MUIA_Text_SetMax, FALSE, TAG_DONE);
  Object *centre =
      MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "\33c100%", MUIA_Text_SetMax, FALSE, TAG_DONE);
  // Here the escape comes from PreParse and not from the contents, so both ways of aligning a text
  // are covered.
  Object *right = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "100%", MUIA_Text_PreParse, "\33r",
                                MUIA_Text_SetMax, FALSE, TAG_DONE);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Child, left, MUIA_Group_Child, centre,
                          MUIA_Group_Child, right, TAG_DONE),
            300, 90);
  // One sample serves all three boxes, as they share the group's background. It has to be a pixel
  // that no glyph covers.
  const uint32_t bg = ui.pixel(_mleft(left), _mtop(left));
  const auto l = inkColumns(ui, left, bg), c = inkColumns(ui, centre, bg),
             r = inkColumns(ui, right, bg);
  // Guards against the empty result of inkColumns, with which the distance checks below would say
  // nothing.
  ASSERT_GE(l.second, l.first);
  EXPECT_LE(l.first - _mleft(left), 2);
  EXPECT_LE(_mright(right) - r.second, 2);
  // A box from 10 to 289 has its middle at 149, and ink from 137 to 161 has it there too. Both
  // halvings round down, which the tolerance of 2 absorbs.
  const LONG mid = (_mleft(centre) + _mright(centre)) / 2, inkMid = (c.first + c.second) / 2;
  EXPECT_LE(std::abs(mid - inkMid), 2);
  EXPECT_EQ(l.second - l.first, c.second - c.first);  // the escape itself takes no room
}

TEST(Text, NewContentsReplaceTheOldOnScreen) {
  Object *t = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "Page 1/3", TAG_DONE);
  // An empty text gives a background pixel that no glyph can cover, whatever the first text shows.
  Object *fresh = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "", TAG_DONE);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Child, t, MUIA_Group_Child, fresh, TAG_DONE), 200,
            60);
  const uint32_t bg = ui.pixel(_mleft(fresh), _mtop(fresh));
  EXPECT_GT(ui.inkIn(t, bg), 20);
  set(t, MUIA_Text_Contents, "");
  // The test calls no run() after the change, so set() itself must repaint and clear the old
  // glyphs.
  EXPECT_EQ(ui.inkIn(t, bg), 0);
}

TEST(Text, FixWidthTxtKeepsTheWidthWhateverTheContents) {
  Object *info = MUI_NewObject(MUIC_Text, MUIA_FixWidthTxt, "End of Document", MUIA_Text_Contents,
                               "", TAG_DONE);
  // The free space takes the rest of the 400 columns, so the text is measured at the width it asks
  // for and not stretched to fill the row.
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, info,
                          MUIA_Group_Child, MUI_MakeObject(MUIO_HSpace, 0), TAG_DONE),
            400, 30);
  EXPECT_EQ(_mwidth(info), FontTextLength(DefaultFont(), "End of Document"));
  set(info, MUIA_Text_Contents, "Page 1370/1370");
  EXPECT_EQ(_mwidth(info), FontTextLength(DefaultFont(), "End of Document"));
}

TEST(MakeObject, ButtonsAndLabelsTakeTheKeyLetterOut) {
  Object *b = MUI_MakeObject(MUIO_Button, "_Next");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(b, MUIA_Text_Contents)), "Next");
  // This label has no underscore and keeps its text whole. The last argument decides the
  // alignment: 0x500 gives "\33l" here and 0 gives "\33r" below.
  Object *l = MUI_MakeObject(MUIO_Label, "Search:", 0x500);
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(l, MUIA_Text_Contents)), "Search:");
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(l, MUIA_Text_PreParse)), "\33l");
  Object *r = MUI_MakeObject(MUIO_Label, "Name", 0);
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(r, MUIA_Text_PreParse)), "\33r");
  // A type that MUI_MakeObject does not know gives null, so callers have to check the result.
  EXPECT_EQ(MUI_MakeObject(12345, 0), nullptr);
  for (Object *o : {b, l, r})
    MUI_DisposeObject(o);
}

TEST(ShortenToFit, KeepsThePathsEndAndAsMuchOfItsStartAsFits) {
  TextFont *font = DefaultFont();
  auto width = [&](const std::string &s) { return FontTextLength(font, s); };
  const std::string path = "/home/user/documents/report-07.pdf";
  // As the room shrinks, the directory part is given up first, from its end backwards, then the
  // start of the file name, until only the dots are left.
  const std::string cases[] = {
      path,
      "/home.../report-07.pdf",
      ".../report-07.pdf",  // the file name alone fits
      "...07.pdf",          // not even that: its end
      "...",
  };
  // The room is exactly as wide as the wanted string. A longer result would not fit, and a shorter
  // one would mean that more of the path could have stayed.
  for (const std::string &want : cases)
    EXPECT_EQ(ShortenToFit(font, path, width(want)), want);
  // Without a slash there is no file name to keep whole, so the end of the string stays: "in it"
  // after the dots.
  EXPECT_EQ(ShortenToFit(font, "no slash in it", width("...in it")), "...in it");
}

// A text cut to fit draws what ShortenToFit gives for its room, and asks for no room itself.
TEST(Text, AShortenedTextShowsItsStartDotsAndEnd) {
  // Far wider than the 120 columns of the window, so the text has to be cut.
  const char *path = "/home/user/documents/a-long-directory/report-07.pdf";
  Object *cut =
      MUI_NewObject(MUIC_Text, MUIA_Text_Contents, path, MUIA_Text_Shorten, TRUE, TAG_DONE);
  Object *plain = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "", TAG_DONE);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Child, cut, MUIA_Group_Child, plain, TAG_DONE),
            120, 60);
  // Had the text asked for its full width, the window would have opened wider than the 120 given.
  ASSERT_EQ(ui.window()->width(), 120);
  // Computed after layout, because the font and the inner width are known only once the window is
  // open.
  const std::string shown = ShortenToFit(_font(cut), path, _mwidth(cut));
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 4), ".pdf");
  set(plain, MUIA_Text_Contents, shown.c_str());
  ui.run();
  // New contents may change the layout; the pixels can be compared only while both boxes have the
  // same width.
  ASSERT_EQ(_mwidth(plain), _mwidth(cut));
  int differ = 0;
  // Coordinates count from each box's own corner, as the two texts lie in different places in the
  // window.
  for (LONG y = 0; y < _mheight(cut); ++y)
    for (LONG x = 0; x < _mwidth(cut); ++x)
      differ += ui.pixel(_mleft(cut) + x, _mtop(cut) + y) !=
                ui.pixel(_mleft(plain) + x, _mtop(plain) + y);
  EXPECT_EQ(differ, 0);
}

TEST(MakeObject, ButtonUnderlinesItsKeyLetter) {
  Object *b = MUI_MakeObject(MUIO_Button, "_Prev");
  // Built by hand with the button's frame, background and centring, so that the underline is the
  // one difference left to count.
  Object *plain = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "\33cPrev", MUIA_Frame,
                                MUIV_Frame_Button, MUIA_Background, MUII_ButtonBack, TAG_DONE);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_SameSize, TRUE,
                          MUIA_Group_Child, b, MUIA_Group_Child, plain, TAG_DONE),
            200, 40);
  // SameSize gives both objects equal boxes, so any background counted as ink would weigh the same
  // on both sides.
  const uint32_t bg = ui.pixel(_mleft(b) + 1, _mtop(b) + 1);
  EXPECT_GT(ui.inkIn(b, bg), ui.inkIn(plain, bg));  // the same text plus the underline
}

TEST(MakeObject, SpacesTakeNoTextRoom) {
  Object *fixed = MUI_MakeObject(MUIO_HSpace, 5);
  Object *free = MUI_MakeObject(MUIO_HSpace, 0);
  // SetMax holds this text to the width of "x", so the spare columns of the 300 go to the free
  // space and not to the text.
  Object *t = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "x", MUIA_Text_SetMax, TRUE, TAG_DONE);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, fixed,
                          MUIA_Group_Child, free, MUIA_Group_Child, t, TAG_DONE),
            300, 30);
  EXPECT_EQ(_width(fixed), 5);
  EXPECT_GT(_width(free), 200);
}

}  // namespace
