// What a window looks like: frames and backgrounds in their pens, a PNG of the window, and
// the background of a parent painted under a child that does not fill itself.
#include <cairo.h>

#include <unistd.h>

#include <filesystem>

#include "fixture.h"
#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"

using namespace toolkit_test;
using qiro::display::HeadlessDisplay;

// Colours are checked twice, first in the display's own pixels and then in the saved PNG, so a
// failure shows whether drawing or saving went wrong.
TEST(Snapshot, SmallWindowDrawsFramesBackgroundsAndSavesAsPng) {
  Object *button = MUI_NewObject(MUIC_Area, MUIA_Frame, MUIV_Frame_Button, MUIA_FixWidth, 40,
                                 MUIA_FixHeight, 16, TAG_DONE);
  Object *field = MUI_NewObject(MUIC_String, MUIA_Frame, MUIV_Frame_String, MUIA_String_Contents,
                                "abc", TAG_DONE);
  Object *label = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "Search:", TAG_DONE);
  Object *root = MUI_NewObject(MUIC_Group, MUIA_Frame, MUIV_Frame_Group, MUIA_Group_Horiz, TRUE,
                               MUIA_Group_Child, label, MUIA_Group_Child, field, MUIA_Group_Child,
                               button, TAG_DONE);
  // The window starts closed. The positions read below through _left, _mtop and the like come from
  // the layout made on opening, so the set that opens it has to come first.
  Screen a(root, 240, 40, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  qiro::display::Window *w = a.window();
  // raised button: light top-left, dark bottom-right edge, button background inside
  EXPECT_EQ(HeadlessDisplay::pixel(w, _left(button), _top(button) + 5), PenColor(MPEN_SHINE));
  // _right is the last column inside the object, not the one after it. Five rows down the side
  // keeps the probe clear of the corners, where light and dark edges meet.
  EXPECT_EQ(HeadlessDisplay::pixel(w, _right(button), _top(button) + 5), PenColor(MPEN_SHADOW));
  EXPECT_EQ(HeadlessDisplay::pixel(w, _mleft(button) + 2, _mtop(button) + 2),
            PenColor(MPEN_HALFSHINE));
  // the window background in the gaps
  EXPECT_EQ(HeadlessDisplay::pixel(w, _right(label) + 2, _mtop(root) + 1),
            PenColor(MPEN_BACKGROUND));

  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("toolkit_snapshot_" + std::to_string(getpid()) + ".png"))
                         .string();
  ASSERT_TRUE(HeadlessDisplay::savePng(w, path));
  cairo_surface_t *png = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports a failed load through the surface's status and not by a null pointer, so this
  // must hold before the size and pixels are read.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 240);
  auto *px = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(png));
  // Cairo gives the stride in bytes. Divided by 4 it counts 32-bit pixels, so a row of 960 bytes
  // becomes 240 and a pixel is found at y * stride + x.
  int stride = cairo_image_surface_get_stride(png) / 4;
  EXPECT_EQ(px[(_top(button) + 5) * stride + _right(button)], PenColor(MPEN_SHADOW));
  // px points into the surface's memory, so the surface can go only after the last read.
  cairo_surface_destroy(png);
  std::filesystem::remove(path);
}

// A register's frame, round a page group with its titles, is drawn as a group's frame.
TEST(Snapshot, GroupAndRegisterFramesAreDrawnAlike) {
  // Both frames go through the same checks, and the streamed frame value tells which one failed.
  for (LONG frame : {MUIV_Frame_Group, MUIV_Frame_Register}) {
    Object *page = MUI_NewObject(MUIC_Area, MUIA_FixWidth, 40, MUIA_FixHeight, 20, TAG_DONE);
    Object *root = MUI_NewObject(MUIC_Group, MUIA_Frame, frame, MUIA_Group_Child, page, TAG_DONE);
    Screen a(root, 60, 40);
    EXPECT_EQ(a.pixel(_left(root), _top(root) + 5), PenColor(MPEN_HALFSHADOW)) << frame;
    EXPECT_EQ(a.pixel(_right(root), _top(root) + 5), PenColor(MPEN_SHINE)) << frame;
    EXPECT_GE(_left(page) - _left(root), 2) << frame;  // the page lies inside the frame
  }
}

TEST(Snapshot, DrawBackgroundPaintsTheParentsBackgroundOrItsCustomFill) {
  // The dispatcher lambda must convert to a plain function pointer and so can't capture. A static
  // counter is reachable without capture, but keeps its value if the test is repeated in one
  // process, hence the reset.
  static int fills;
  fills = 0;
  static MUI_CustomClass *custom = MUI_CreateCustomClass(
      nullptr, MUIC_Virtgroup, nullptr, 0, [](IClass *cl, Object *obj, Msg msg) -> IPTR {
        if (msg->MethodID == MUIM_Backfill)
          ++fills;
        // The method is counted and still passed on, so the superclass does the painting.
        return DoSuperMethodA(cl, obj, msg);
      });
  // With MUIA_FillArea off the child leaves its ground to the parent, so the shadow pen found
  // under it is the group's background.
  Object *child = MUI_NewObject(MUIC_Area, MUIA_FillArea, FALSE, MUIA_FixWidth, 30, MUIA_FixHeight,
                                30, TAG_DONE);
  Object *vg = NewObject(custom->mcc_Class, nullptr, MUIA_CustomBackfill, TRUE, MUIA_Background,
                         MUII_SHADOW, MUIA_Group_Child, child, TAG_DONE);
  Screen a(vg, 100, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  // Opening the window has already caused fills. Taking the count here lets the next check demand
  // exactly one more.
  int before = fills;
  EXPECT_GT(before, 0);
  DoMethod(child, MUIM_DrawBackground, _mleft(child), _mtop(child), 10, 10, 0, 0, 0);
  EXPECT_EQ(fills, before + 1);  // through the parent's custom fill
  EXPECT_EQ(HeadlessDisplay::pixel(a.window(), _mleft(child) + 1, _mtop(child) + 1),
            PenColor(MPEN_SHADOW));
}

TEST(Drawing, ClipRegionsLimitDrawingUntilRemoved) {
  Object *o = MUI_NewObject(MUIC_Area, MUIA_Background, MUII_SHINE, TAG_DONE);
  Screen a(o, 40, 20, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  Region *left = NewRegion();
  // Rectangle bounds are inclusive: 0 to 19 is 20 columns, the left half of the 40 wide window.
  Rectangle r{0, 0, 19, 19};
  OrRectRegion(left, &r);
  APTR clip = MUI_AddClipRegion(muiRenderInfo(o), left);
  ASSERT_TRUE(clip);
  SetAPen(_rp(o), MPEN_SHADOW);
  // The fill asks for the whole window, but the clip lets through columns 0 to 19: x = 10 turns to
  // shadow while x = 30 keeps the shine background.
  RectFill(_rp(o), 0, 0, 39, 19);
  MUI_RemoveClipRegion(muiRenderInfo(o), clip);  // also disposes of the region
  EXPECT_EQ(HeadlessDisplay::pixel(a.window(), 10, 10), PenColor(MPEN_SHADOW));
  EXPECT_EQ(HeadlessDisplay::pixel(a.window(), 30, 10), PenColor(MPEN_SHINE));
  // The same fill with the pen still set now reaches x = 30, which shows that the limit went with
  // the clip.
  RectFill(_rp(o), 0, 0, 39, 19);
  EXPECT_EQ(HeadlessDisplay::pixel(a.window(), 30, 10), PenColor(MPEN_SHADOW));
}

TEST(Drawing, TextDimMeasuresAndTextDrawsInItsBand) {
  Object *o = MUI_NewObject(MUIC_Area, MUIA_Background, MUII_SHINE, TAG_DONE);
  Screen a(o, 120, 40, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  // The result packs two sizes: width in the low 16 bits, height above them. 0x000F0012 would mean
  // 18 wide and 15 high.
  IPTR dim = DoMethod(o, MUIM_TextDim, "123", 3, 0, 0);
  LONG width = static_cast<LONG>(dim & 0xffff);
  EXPECT_EQ(width, FontTextLength(_font(o), "123"));
  EXPECT_EQ(static_cast<LONG>(dim >> 16), _font(o)->tf_YSize);
  DoMethod(o, MUIM_Text, 10, 5, width, _font(o)->tf_YSize + 2, "123", 3, 0, 0);
  int ink = 0, outside = 0;
  for (LONG y = 0; y < 40; ++y)
    for (LONG x = 0; x < 120; ++x) {
      bool inBand = x >= 10 && x < 10 + width && y >= 5 && y < 5 + _font(o)->tf_YSize + 2;
      // Any colour other than the background counts as drawn, so blended edge pixels of the glyphs
      // are caught too if they stray outside the band.
      bool drawn = HeadlessDisplay::pixel(a.window(), x, y) != PenColor(MPEN_SHINE);
      (inBand ? ink : outside) += drawn;
    }
  EXPECT_GT(ink, 10);
  EXPECT_EQ(outside, 0);
}
