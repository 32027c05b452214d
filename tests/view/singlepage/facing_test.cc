// A document view in single page and facing mode, in a headless window with the render
// process: the spread on screen as the bridge renders it, only pages in a spread rendered,
// the page keys and the wheel turning spreads, and a layout change into facing mode.
#include "tests/view/view_test.h"

#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "engine/poppler.h"
#include "support/system.h"
#include "tests/harness/fixtures.h"

namespace view_test {
namespace {

using qiro::display::HeadlessDisplay;

class FacingTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    doc = harness::Document(file);
    ASSERT_TRUE(doc);
  }

  static LONG imageWidth(Object *pv) { return (LONG)xget(pv, MUIA_PageView_ImageWidth); }
  static Object *layoutOf(Object *pv) { return (Object *)xget(pv, MUIA_Parent); }
  // The current page's frame covers the image's outer two pixels; the page's own margin
  // is plain paper there.
  bool framed(const Screen &screen, Object *pv) {
    LONG y = imageTop(pv) + 50;
    return screen.pixel(imageLeft(pv), y) != screen.pixel(imageLeft(pv) + 3, y);
  }

  // The bridge's own render of a page at the scale the render process uses for its view.
  pdfBitmap bridgeRender(Object *pv, int page) {
    float lw = (float)xget(pv, MUIA_PageView_LayoutWidth),
          lh = (float)xget(pv, MUIA_PageView_LayoutHeight);
    float scale = rendererPageScale(lw, lh, pdfGetPageMediaWidth(doc.get(), page),
                                    pdfGetPageMediaHeight(doc.get(), page));
    EXPECT_EQ(pdfDisplayPageSlice(doc.get(), page, scale, 0, 0, 0, 0, -1, -1, -1, -1, NULL, NULL),
              1);
    pdfBitmap bm;
    pdfGetBitmap(doc.get(), &bm);
    return bm;
  }

  // Window pixels of a page view's image that differ from the bridge's render, less a
  // 2-pixel border; *compared counts the pixels looked at.
  int differingPixels(const Screen &screen, Object *pv, int page, int *compared) {
    pdfBitmap bm = bridgeRender(pv, page);
    EXPECT_EQ(imageWidth(pv), bm.width);
    LONG x0 = imageLeft(pv), y0 = imageTop(pv);
    Object *layout = layoutOf(pv);
    int differing = 0;
    *compared = 0;
    for (int y = 2; y < bm.height - 2 && y0 + y <= _mbottom(layout); y++) {
      const uint32_t *row = (const uint32_t *)(bm.data + (size_t)y * bm.stride);
      for (int x = 2; x < bm.width - 2 && x0 + x <= _mright(layout); x++) {
        ++*compared;
        differing += rgb(screen.pixel(x0 + x, y0 + y)) != rgb(row[x]);
      }
    }
    return differing;
  }

  // Withdraws the layout's requests and waits for a render in progress: from here on
  // the render process is idle until a view asks again.
  void quiesce(Object *layout) { DoMethod(renderer, MUIM_Renderer_Remove, -1, layout); }

  harness::Document doc;
};

TEST_F(FacingTest, TheSpreadIsShownAsTheBridgeRendersItAndNothingElseIsRendered) {
  Object *view = makeView(2, SCALING_FITPAGE);
  ASSERT_TRUE(view);
  size_t before = memoryStats().inuse;
  Screen screen(view, 900, 600);
  Object *p1 = pageView(view, 1), *p2 = pageView(view, 2);
  Object *layout = layoutOf(p1);
  ASSERT_TRUE(layout);
  EXPECT_EQ(_top(p2), _top(p1));
  EXPECT_GT(_left(p2), _right(p1));
  // The only boxes the views ever have are 1 x 1 (before the first show) and their own.
  screen.runUntil([&] { return imageWidth(p1) > 10 && imageWidth(p2) > 10; });
  quiesce(layout);  // the bridge is not called from two threads at once
  screen.round();   // what the render process pushed before
  DoMethod(layout, MUIM_DocumentLayout_Refresh);
  EXPECT_TRUE(screen.savePng("facing.png"));
  LONG width = bridgeRender(p1, 1).width;  // all five pages are alike
  EXPECT_EQ(imageWidth(p1), width);
  int compared = 0;
  EXPECT_EQ(differingPixels(screen, p2, 2, &compared), 0);
  EXPECT_GT(compared, 10000);
  for (int p = 3; p <= 5; p++)
    EXPECT_FALSE(hasPixels(pageView(view, p))) << p;
  EXPECT_TRUE(framed(screen, p1));
  EXPECT_FALSE(framed(screen, p2));

  // Space: page 2 of the same spread, then the next spread, whose pages render in turn
  // while the pages left behind give their pixels back.
  auto &display = HeadlessDisplay::get();
  display.key(screen.window(), 0x40);
  screen.round();
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 2u);
  EXPECT_EQ(layoutOf(p2), layout);
  EXPECT_FALSE(framed(screen, p1));  // the frame moved
  EXPECT_TRUE(framed(screen, p2));
  display.key(screen.window(), 0x40);
  screen.round();
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 3u);
  Object *p3 = pageView(view, 3), *p4 = pageView(view, 4);
  screen.runUntil([&] { return imageWidth(p3) > 10 && imageWidth(p4) > 10; });
  quiesce(layout);
  EXPECT_EQ(layoutOf(p1), nullptr);
  LONG height = (LONG)xget(p3, MUIA_PageView_ImageHeight);
  EXPECT_EQ(memoryStats().inuse - before,
            2u * 4u * (size_t)width * (size_t)height);  // colour pages
  EXPECT_FALSE(hasPixels(pageView(view, 5)));
}

TEST_F(FacingTest, TheWheelAtTheBottomTurnsThePageAndTheSliderFollows) {
  Object *view = makeView(0, SCALING_FITWIDTH);
  ASSERT_TRUE(view);
  Screen screen(view, 500, 400);
  Object *p1 = pageView(view, 1);
  Object *layout = layoutOf(p1);
  ASSERT_TRUE(layout);
  LONG bottom = (LONG)xget(layout, MUIA_Virtgroup_Height) - _mheight(layout);
  ASSERT_GT(bottom, 0);
  set(layout, MUIA_Virtgroup_Top, bottom);
  auto &display = HeadlessDisplay::get();
  display.move(screen.window(), _mleft(layout) + 30, _mtop(layout) + 30);
  display.wheel(screen.window(), 1);
  screen.round();
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 2u);
  EXPECT_EQ(xget(layout, MUIA_Virtgroup_Top), 0u);
  Object *p2 = pageView(view, 2);
  EXPECT_EQ(layoutOf(p2), layout);
  EXPECT_EQ(layoutOf(p1), nullptr);
  screen.runUntil([&] { return hasPixels(p2); });
  quiesce(layout);
}

TEST_F(FacingTest, ALayoutChangeToFacingKeepsThePage) {
  Object *view = makeView(1, SCALING_FITPAGE);
  ASSERT_TRUE(view);
  Screen screen(view, 700, 500);
  set(view, MUIA_DocumentView_Page, 3);
  screen.round();
  set(view, MUIA_DocumentView_LayoutMode, 2);
  screen.round();  // the pushed page
  Object *layout = layoutOf(pageView(view, 3));
  ASSERT_TRUE(layout);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Page), 3u);
  EXPECT_EQ(layoutOf(pageView(view, 4)), layout);
  EXPECT_EQ(layoutOf(pageView(view, 5)), nullptr);
  EXPECT_EQ(layoutOf(pageView(view, 1)), nullptr);
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 3u);
  EXPECT_EQ(xget(view, MUIA_DocumentLayout_Scaling), (IPTR)SCALING_FITPAGE);
}

}  // namespace
}  // namespace view_test
