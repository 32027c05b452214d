// The toolbar of a document view in a headless window, driven by clicks: zoom steps through
// the presets and from the fit modes, the zoom menu, rotation, layouts, drag mode, side panel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "host/display/headless/headless.h"
#include "host/mui.h"
#include "host/mui/widgets/menupopup.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/objects.h"
#include "tests/harness/screen.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/toolbar_class.h"
#include "view/toolbar_images.h"

namespace {

using qiro::display::HeadlessDisplay;

Object *child(Object *group, int n) {
  return harness::children(group).at(n);
}

// The controls of the toolbar, by their place in it.
struct Controls {
  explicit Controls(Object *view)
      : toolbar(child(view, 2)),
        zoomField(child(toolbar, 0)),
        zoomMenu(child(toolbar, 1)),
        zoomIn(child(child(toolbar, 2), 0)),
        zoomOut(child(child(toolbar, 2), 1)),
        rotateLeft(child(toolbar, 4)),
        rotateRight(child(toolbar, 5)),
        mark(child(child(toolbar, 12), 0)),
        scroll(child(child(toolbar, 12), 1)),
        outline(child(toolbar, 14)) {
    for (int i = 0; i < 4; i++)
      layouts[i] = child(toolbar, 7 + i);
  }
  Object *toolbar, *zoomField, *zoomMenu, *zoomIn, *zoomOut, *rotateLeft, *rotateRight, *mark,
      *scroll, *outline;
  Object *layouts[4];
};

// A document view without a render object (no page pixels are needed) in an open window.
class ToolbarTest : public ::testing::Test {
 protected:
  void TearDown() override {
    host::mui::SetMenuPopupIdleHook(nullptr);
    screen.reset();
  }

  // Pages of width x height points, shown in mode with the scaling given.
  void open(double width, double height, LONG mode, ULONG scaling, BOOL outline = FALSE,
            int winWidth = 700) {
    file = (dir / "doc.pdf").string();
    fixtures::writeFile(
        file, fixtures::makePagesPdf({{width, height}, {width, height}, {width, height}}));
    view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, file.c_str(),
                     MUIA_DocumentView_LayoutMode, mode, MUIA_DocumentLayout_Scaling, scaling,
                     MUIA_DocumentView_OutlineVisible, outline, TAG_DONE);
    ASSERT_TRUE(view);
    screen = std::make_unique<harness::Screen>(view, winWidth, 480);
    c = std::make_unique<Controls>(view);
  }

  void step() { screen->round(); }
  qiro::display::Window *window() const { return screen->window(); }

  void click(Object *o) {
    HeadlessDisplay::get().click(window(), _left(o) + _width(o) / 2, _top(o) + _height(o) / 2);
    step();
  }

  std::string zoomText() const { return (const char *)xget(c->zoomField, MUIA_Text_Contents); }
  IPTR zoom() const { return xget(view, MUIA_DocumentLayout_Zoom); }
  IPTR scaling() const { return xget(view, MUIA_DocumentLayout_Scaling); }
  Object *pageView(int page) const {
    return (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, page);
  }
  float percent() const { return (float)zoom() * 100.0f / 65536.0f; }

  fixtures::TempDir dir;
  std::string file;
  Object *view = nullptr;
  std::unique_ptr<harness::Screen> screen;
  std::unique_ptr<Controls> c;
};

struct Preset {
  const char *text;
  IPTR zoom;
};
const Preset presets[16] = {
    {"8.33%", 5459},     {"12.50%", 8192},    {"25.00%", 16384},   {"33.33%", 21843},
    {"50.00%", 32768},   {"66.67%", 43692},   {"75.00%", 49152},   {"100.00%", 65536},
    {"125.00%", 81920},  {"150.00%", 98304},  {"200.00%", 131072}, {"300.00%", 196608},
    {"400.00%", 262144}, {"600.00%", 393216}, {"800.00%", 524288}, {"1000.00%", 655360}};

TEST_F(ToolbarTest, ZoomStepsOnePresetAtATimeAndStopsAtBothEnds) {
  open(40, 30, 1, 2);  // "Original": zoom scaling at 1.0
  EXPECT_EQ(zoomText(), "100.00%");
  for (int i = 8; i < 16; i++) {
    click(c->zoomIn);
    SCOPED_TRACE(presets[i].text);
    EXPECT_EQ(zoomText(), presets[i].text);
    EXPECT_EQ(zoom(), presets[i].zoom);
    EXPECT_EQ(scaling(), (IPTR)SCALING_ZOOM);
  }
  click(c->zoomIn);  // at 1000% nothing changes
  EXPECT_EQ(zoomText(), "1000.00%");
  EXPECT_EQ(zoom(), 655360u);
  // Down through every preset, 33.33% and 66.67% included (stored a hair below their value).
  for (int i = 14; i >= 0; i--) {
    click(c->zoomOut);
    SCOPED_TRACE(presets[i].text);
    EXPECT_EQ(zoomText(), presets[i].text);
    EXPECT_EQ(zoom(), presets[i].zoom);
  }
  click(c->zoomOut);  // at 8.33% the smallest is applied again
  EXPECT_EQ(zoomText(), "8.33%");
  EXPECT_EQ(zoom(), 5459u);
  for (int i = 1; i < 8; i++) {
    click(c->zoomIn);
    EXPECT_EQ(zoom(), presets[i].zoom) << presets[i].text;
  }
  // The page views follow: 100% is one pixel a point.
  EXPECT_EQ((LONG)xget(pageView(1), MUIA_PageView_LayoutWidth), 40);
}

// In a fit mode zooming in lands on the first preset not below the zoom shown, zooming out
// on the one below it; beyond the table's ends the nearest end.
TEST_F(ToolbarTest, ZoomFromAFitMode) {
  struct Case {
    double pageWidth;
    ULONG scaling;
    int change;
    int expected;  // preset index, -1: nothing changes
  } cases[] = {
      {700, SCALING_FITWIDTH, 10, 7},   {700, SCALING_FITWIDTH, -10, 6},    // about 87%
      {14000, SCALING_FITWIDTH, 10, 0}, {14000, SCALING_FITWIDTH, -10, 0},  // below 8.33%
      {20, SCALING_FITWIDTH, 10, -1},   {20, SCALING_FITWIDTH, -10, 15},    // above 1000%
      {700, SCALING_FITPAGE, 10, 7},    {700, SCALING_FITPAGE, -10, 6},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.pageWidth << " " << k.scaling << " " << k.change);
    open(k.pageWidth, k.scaling == SCALING_FITPAGE ? 50 : 400, 1, k.scaling);
    float before = percent();
    if (k.pageWidth == 700) {
      ASSERT_TRUE(before > 75.0f && before < 100.0f) << before;
    }
    const char *fitText = k.scaling == SCALING_FITPAGE ? "Fit Page" : "Fit Width";
    EXPECT_EQ(zoomText(), fitText);
    click(k.change > 0 ? c->zoomIn : c->zoomOut);
    if (k.expected < 0) {
      EXPECT_EQ(scaling(), (IPTR)k.scaling);
      EXPECT_EQ(zoomText(), fitText);
    } else {
      EXPECT_EQ(scaling(), (IPTR)SCALING_ZOOM);
      EXPECT_EQ(zoom(), presets[k.expected].zoom);
      EXPECT_EQ(zoomText(), presets[k.expected].text);
    }
    TearDown();
  }
}

// Given a view whose zoom is above the table, the toolbar keeps what its field showed.
TEST_F(ToolbarTest, AViewZoomedBeyondTheTableLeavesTheFieldAlone) {
  open(20, 400, 1, SCALING_FITWIDTH);
  click(c->zoomOut);
  EXPECT_EQ(zoomText(), "1000.00%");
  SetAttrs(view, MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH, TAG_DONE);  // made elsewhere
  step();
  ASSERT_GT(percent(), 1000.0f);
  set(c->toolbar, MUIA_Toolbar_DocumentView, view);
  EXPECT_EQ(zoomText(), "1000.00%");
  click(c->zoomIn);  // a preset is shown, the step would go beyond the last one
  EXPECT_EQ(scaling(), (IPTR)SCALING_FITWIDTH);
}

TEST_F(ToolbarTest, ZoomMenuChoosesPresetsAndFitModes) {
  open(300, 400, 1, SCALING_FITPAGE);
  EXPECT_EQ(zoomText(), "Fit Page");
  int row = 0;
  std::vector<std::string> shown;
  host::mui::SetMenuPopupIdleHook([&](const host::mui::MenuPopupView &v) {
    if (row < 0) {
      HeadlessDisplay::get().key(v.window, qiro::display::rawkey::Escape);
      return;
    }
    shown.push_back(std::to_string(v.left) + "," + std::to_string(v.top));
    HeadlessDisplay::get().click(v.window, v.width / 2, v.rowTop(row) + v.rowHeight / 2);
  });
  struct Case {
    int row;  // row 0 is the title "Zoom", then the presets, "Fit page", "Fit width"
    const char *text;
    IPTR scaling;
    IPTR zoom;  // 0: the fit mode's own
  } cases[] = {{18, "Fit Width", SCALING_FITWIDTH, 0}, {8, "100.00%", SCALING_ZOOM, 65536},
               {1, "8.33%", SCALING_ZOOM, 5459},       {17, "Fit Page", SCALING_FITPAGE, 0},
               {16, "1000.00%", SCALING_ZOOM, 655360}, {4, "33.33%", SCALING_ZOOM, 21843}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.text);
    row = k.row;
    click(c->zoomMenu);
    EXPECT_EQ(zoomText(), k.text);
    EXPECT_EQ(scaling(), k.scaling);
    if (k.zoom) {
      EXPECT_EQ(zoom(), k.zoom);
    }
  }
  // From the preset chosen the buttons step on.
  click(c->zoomIn);
  EXPECT_EQ(zoomText(), "50.00%");
  // Cancelled: nothing changes.
  row = -1;
  click(c->zoomMenu);
  EXPECT_EQ(zoomText(), "50.00%");
  EXPECT_EQ(zoom(), 32768u);
  // The menu opens at the button's left edge, just below it (moved up into the window).
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().substr(0, shown.front().find(',')), std::to_string(_left(c->zoomMenu)));
}

TEST_F(ToolbarTest, RotateButtonsTurnThePages) {
  open(200, 100, 1, SCALING_FITWIDTH);
  auto rotation = [&] { return (LONG)xget(pageView(1), MUIA_PageView_Rotation); };
  click(c->rotateRight);
  EXPECT_EQ(rotation(), 1);
  Object *pv = pageView(1);
  EXPECT_GT(xget(pv, MUIA_PageView_LayoutHeight),
            xget(pv, MUIA_PageView_LayoutWidth));  // on its side
  click(c->rotateLeft);
  click(c->rotateLeft);
  EXPECT_EQ(rotation(), 3);
  click(c->rotateRight);
  EXPECT_EQ(rotation(), 0);
}

TEST_F(ToolbarTest, LayoutButtonsChangeTheLayoutAndShowIt) {
  open(200, 300, 0, SCALING_FITPAGE);
  auto selected = [&](int i) { return xget(c->layouts[i], MUIA_Selected) != 0; };
  EXPECT_TRUE(selected(0));
  EXPECT_FALSE(selected(1) || selected(2) || selected(3));
  for (int mode : {2, 3, 1, 0}) {
    SCOPED_TRACE(mode);
    click(c->layouts[mode]);
    step();  // the pushed page restore
    EXPECT_EQ((LONG)xget(view, MUIA_DocumentView_LayoutMode), mode);
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(selected(i), i == mode) << i;
    // A single page layout keeps the pages outside its spread out of the group.
    bool sideBySide = xget(pageView(2), MUIA_Parent) && _top(pageView(1)) == _top(pageView(2));
    EXPECT_EQ(sideBySide, mode >= 2);
    EXPECT_EQ(scaling(), (IPTR)SCALING_FITPAGE);  // kept across the change
  }
  // A layout index outside the four changes nothing.
  Object *before = pageView(1);
  for (LONG bad : {-1, 4})
    EXPECT_EQ(DoMethod(c->toolbar, MUIM_Toolbar_Layout, bad), 0u);
  EXPECT_EQ(pageView(1), before);
  EXPECT_TRUE(selected(0));
  // Each button's help text is its mode's name.
  EXPECT_STREQ((const char *)xget(c->layouts[3], MUIA_ShortHelp), "Continuous Facing");
  EXPECT_STREQ((const char *)xget(c->zoomIn, MUIA_ShortHelp), "Zoom In");
}

TEST_F(ToolbarTest, OutlineButtonShowsAndHidesTheSidePanel) {
  for (BOOL initially : {TRUE, FALSE}) {
    SCOPED_TRACE(initially);
    open(200, 300, 1, SCALING_FITWIDTH, initially);
    Object *panel = child(child(view, 0), 2);
    EXPECT_EQ(xget(c->outline, MUIA_Selected), (IPTR)initially);
    EXPECT_EQ(xget(panel, MUIA_ShowMe), (IPTR)initially);
    LONG width = (LONG)xget(pageView(1), MUIA_PageView_LayoutWidth);
    click(c->outline);
    EXPECT_EQ(xget(panel, MUIA_ShowMe), (IPTR)!initially);
    step();
    LONG toggled = (LONG)xget(pageView(1), MUIA_PageView_LayoutWidth);
    EXPECT_EQ(toggled > width, (bool)initially);  // the pages take the panel's room
    click(c->outline);
    EXPECT_EQ(xget(panel, MUIA_ShowMe), (IPTR)initially);
    TearDown();
  }
}

TEST_F(ToolbarTest, MarkAndScrollChooseTheDragAction) {
  open(200, 300, 1, SCALING_FITWIDTH);
  auto state = [&] {
    return std::to_string(xget(c->mark, MUIA_Selected)) +
           std::to_string(xget(c->scroll, MUIA_Selected)) +
           std::to_string(xget(view, MUIA_DocumentView_DragAction));
  };
  EXPECT_EQ(state(), "010");
  click(c->mark);
  EXPECT_EQ(state(), "101");
  click(c->mark);  // deselected; the action stays
  EXPECT_EQ(state(), "001");
  click(c->scroll);
  EXPECT_EQ(state(), "010");
  click(c->scroll);
  EXPECT_EQ(state(), "000");
  click(c->mark);
  EXPECT_EQ(state(), "101");
  click(c->scroll);
  EXPECT_EQ(state(), "010");
}

TEST(ToolbarImages, RecordsAreRawPicturesWithSoftEdges) {
  for (int i = 0; i < TOOLBARIMAGE_COUNT; i++) {
    SCOPED_TRACE(i);
    const UBYTE *r = toolbarImage(i);
    ASSERT_TRUE(r);
    auto be32 = [&](int at) {
      return (ULONG)r[at] << 24 | (ULONG)r[at + 1] << 16 | r[at + 2] << 8 | r[at + 3];
    };
    EXPECT_EQ(be32(0), 26u);
    EXPECT_EQ(be32(4), 16u);
    EXPECT_EQ(be32(8), 0u);
    EXPECT_EQ(be32(12), 0u);
    int clear = 0, opaque = 0;
    for (int p = 16; p < TOOLBARIMAGE_RECORDSIZE; p += 4) {
      clear += r[p] == 0;
      opaque += r[p] == 0xff;
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(opaque, 40);
    for (int j = 0; j < i; j++)
      EXPECT_NE(memcmp(r, toolbarImage(j), TOOLBARIMAGE_RECORDSIZE), 0) << j;
  }
  EXPECT_EQ(toolbarImage(TOOLBARIMAGE_COUNT), nullptr);
  EXPECT_EQ(toolbarImage(-1), nullptr);
}

TEST_F(ToolbarTest, ButtonsShowTheirPictures) {
  open(200, 300, 1, SCALING_FITWIDTH);
  screen->savePng("toolbar.png");
  // Every opaque pixel of each layout picture is on screen, centred in its button.
  const int images[4] = {TOOLBARIMAGE_SINGLE, TOOLBARIMAGE_CONTINUOUS, TOOLBARIMAGE_FACING,
                         TOOLBARIMAGE_CONTINUOUSFACING};
  for (int i = 0; i < 4; i++) {
    Object *b = c->layouts[i];
    const UBYTE *r = toolbarImage(images[i]);
    int x0 = _mleft(b) + (_mwidth(b) - 26) / 2, y0 = _mtop(b) + (_mheight(b) - 16) / 2, wrong = 0;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 26; x++) {
        const UBYTE *p = r + 16 + (y * 26 + x) * 4;
        uint32_t want = (uint32_t)p[1] << 16 | p[2] << 8 | p[3];
        if (p[0] == 0xff && (HeadlessDisplay::pixel(window(), x0 + x, y0 + y) & 0xffffff) != want)
          wrong++;
      }
    EXPECT_EQ(wrong, 0) << i;
  }
}

}  // namespace
