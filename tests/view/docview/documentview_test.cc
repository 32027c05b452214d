// A document view in a headless window: opening, rendering through the render process,
// pixels against the bridge's own render, layout changes, rotation and the page keys.
#include "tests/view/view_test.h"

#include <thread>

#include "view/continuouslayout_class.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "engine/poppler.h"
#include "support/system.h"
#include "tests/harness/fixtures.h"

namespace view_test {
namespace {

using qiro::display::HeadlessDisplay;

// The fixture adds a marker layout to the render process: a second layout of the same file,
// outside any window, whose pages tell when the queue has run dry. It is made by the first drain,
// so tests that never drain have none.
class DocumentViewTest : public ViewTest {
 protected:
  void TearDown() override {
    // The marker's requests are withdrawn before it is disposed of, so the render process cannot
    // reach a dead layout. The base class comes last because it owns the renderer used here.
    DoMethod(renderer, MUIM_Renderer_Remove, -1, marker);
    MUI_DisposeObject(marker);
    ViewTest::TearDown();
  }

  // Until a request queued behind everything else has been served, and then one round
  // of the main loop: nothing the views asked for waits any more.
  void drain(Screen &screen) {
    // Made once and kept for later drains of the same test, over a document handle of its own.
    if (!marker) {
      markerDoc = harness::Document(file);
      marker = NewObject(getContinuousLayoutClass(), NULL, MUIA_DocumentLayout_Document,
                         markerDoc.get(), TAG_DONE);
    }
    // Each drain needs a page not used before: one that already holds pixels would end the wait
    // below at once. The first drain takes page 1, the second page 2, so a document of five pages
    // allows five drains in a test.
    Object *markerView =
        (Object *)DoMethod(marker, MUIM_DocumentLayout_FindViewForPage, ++markerPage);
    // Higher priorities are served first, so -100 puts the marker behind requests at ordinary
    // priorities such as 0 or -1, even those queued earlier.
    DoMethod(renderer, MUIM_Renderer_Enqueue, markerPage, marker, -100);
    while (!hasPixels(markerView))  // outside any window: nothing wakes the main loop for it
      std::this_thread::yield();
    // The renders ahead of the marker have ended, but the refreshes they pushed still wait for the
    // main loop.
    screen.round();
  }

  // Members are destroyed after TearDown, so this document outlives the marker layout that reads
  // it.
  harness::Document markerDoc;
  Object *marker = nullptr;
  int markerPage = 0;
};

TEST_F(DocumentViewTest, CreationFailsWithoutADocument) {
  EXPECT_EQ(NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_Renderer, renderer, TAG_DONE),
            nullptr);
  std::string missing = (dir / "missing.pdf").string();
  EXPECT_EQ(NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, missing.c_str(),
                      TAG_DONE),
            nullptr);
}

TEST_F(DocumentViewTest, ShowsThePageAsTheBridgeRendersIt) {
  Object *view = makeView(1, SCALING_FITWIDTH);
  ASSERT_TRUE(view);
  EXPECT_STREQ((const char *)xget(view, MUIA_DocumentView_FileName), file.c_str());
  Screen screen(view, 640, 480);
  Object *first = pageView(view, 1);
  screen.runUntil([&] { return hasPixels(first); });
  // Pixels in the first page do not mean the window is up to date. Without the drain a late
  // refresh could still change what is compared below.
  drain(screen);
  EXPECT_TRUE(screen.savePng("documentview.png"));

  // The bridge's own render of page 1 at the scale the render process uses.
  harness::Document doc(file);
  ASSERT_TRUE(doc);
  float lw = (float)xget(first, MUIA_PageView_LayoutWidth),
        lh = (float)xget(first, MUIA_PageView_LayoutHeight);
  // The scale is the smaller of the two ratios of box to page: a 400 x 600 box and a 612 x 792
  // page give 400 / 612 = 0.6536, not 600 / 792 = 0.7576.
  float scale = rendererPageScale(lw, lh, pdfGetPageMediaWidth(doc.get(), 1),
                                  pdfGetPageMediaHeight(doc.get(), 1));
  ASSERT_EQ(pdfDisplayPageSlice(doc.get(), 1, scale, 0, 0, 0, 0, -1, -1, -1, -1, NULL, NULL), 1);
  pdfBitmap bm;
  // The bitmap is lent by the bridge, so doc has to stay alive until the comparison is done.
  pdfGetBitmap(doc.get(), &bm);
  ASSERT_EQ((LONG)xget(first, MUIA_PageView_ImageWidth), bm.width);
  ASSERT_EQ((LONG)xget(first, MUIA_PageView_ImageHeight), bm.height);

  // The image is centred in the view; compare what the window shows of it, less the
  // two-pixel frame of the current page.
  LONG x0 = _mleft(first) + (bm.width < _mwidth(first) ? (_mwidth(first) - bm.width) / 2 : 0);
  // An image at least as high as the view starts at its top, so the offset never goes negative.
  // With 480 rows for 300 rows of image it would be 90.
  LONG y0 = _mtop(first) + (bm.height < _mheight(first) ? (_mheight(first) - bm.height) / 2 : 0);
  // The page view may reach beyond the visible part of the layout, so the loops stop at the
  // layout's edges as well as at the image's.
  Object *layout = (Object *)xget(first, MUIA_Parent);
  int compared = 0, differing = 0;
  for (int y = 2; y < bm.height - 2 && y0 + y <= _mbottom(layout); y++) {
    // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
    const uint32_t *row = (const uint32_t *)(bm.data + (size_t)y * bm.stride);
    for (int x = 2; x < bm.width - 2 && x0 + x <= _mright(layout); x++) {
      compared++;
      // Only the colour channels count; the top byte of a pixel word is masked off on both sides.
      if (rgb(screen.pixel(x0 + x, y0 + y)) != rgb(row[x]))
        differing++;
    }
  }
  // Guards the next check: with hardly any pixels in sight, zero differences would prove nothing.
  EXPECT_GT(compared, 10000);
  EXPECT_EQ(differing, 0);
}

TEST_F(DocumentViewTest, PagesWaitingTogetherAreRenderedOnceEach) {
  Object *view = makeView(3, SCALING_FITWIDTH);
  ASSERT_TRUE(view);
  Screen screen(view, 800, 1200);
  screen.round();
  std::vector<Object *> shown;
  for (int p = 1; p <= 5; p++)
    if (_flags(pageView(view, p)) & MADF_SHOWN)
      shown.push_back(pageView(view, p));
  // Fewer pages in sight would not put enough requests in the queue together to show a repeated
  // render.
  ASSERT_GE(shown.size(), 4u);
  auto settle = [&] {
    screen.runUntil([&] {
      for (Object *pv : shown)
        if (!hasPixels(pv))
          return false;
      return true;
    });
    drain(screen);
  };
  // The renders of the first display must be over before the allocations are counted.
  settle();

  // All pages in sight lose their pixels at once and wait together; each refresh after a
  // render redraws the ones still waiting.
  uint64_t before = memoryStats().allocations;  // one pixel copy a render
  // Flushing only drops the pixels; the refresh after the loop makes the pages ask for new ones.
  for (Object *pv : shown)
    DoMethod(pv, MUIM_PageView_Flush);
  DoMethod((Object *)xget(shown[0], MUIA_Parent), MUIM_DocumentLayout_Refresh);
  settle();
  // Four pages in sight make five allocations, the fifth being the marker page of this second
  // drain. A page rendered twice would add another.
  EXPECT_EQ(memoryStats().allocations - before, shown.size() + 1);  // and the one behind
}

TEST_F(DocumentViewTest, ModesAndScalingAtCreation) {
  struct Case {
    LONG mode;
    // The mode read back after creation; values outside 0 to 3, here 7 and -1, come back as 0.
    LONG expected;
    bool sideBySide;
    bool allPages;  // else one spread at a time
  } cases[] = {{0, 0, false, false}, {1, 1, false, true},  {2, 2, true, false},
               {3, 3, true, true},   {7, 0, false, false}, {-1, 0, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    Object *view = makeView(c.mode, 2);
    ASSERT_TRUE(view);
    EXPECT_EQ((LONG)xget(view, MUIA_DocumentView_LayoutMode), c.expected);
    EXPECT_EQ(xget(view, MUIA_DocumentLayout_Scaling),
              (IPTR)SCALING_ZOOM);  // "Original" is zoom 1.0
    EXPECT_EQ(xget(view, MUIA_DocumentLayout_Zoom), (IPTR)65536);
    Screen screen(view, 900, 600);
    screen.round();
    Object *p1 = pageView(view, 1), *p2 = pageView(view, 2), *p3 = pageView(view, 3);
    Object *layout = (Object *)xget(p1, MUIA_Parent);
    // In the modes that show all pages, page 3 shares its parent with page 1. In mode 2 the group
    // holds only the spread of pages 1 and 2.
    EXPECT_EQ(xget(p3, MUIA_Parent) == (IPTR)layout, c.allPages);
    if (c.expected == 0) {  // a single page: page 2 is not in the group
      EXPECT_EQ(xget(p2, MUIA_Parent), 0u);
      continue;
    }
    EXPECT_EQ(_top(p1) == _top(p2), c.sideBySide);
    EXPECT_EQ(_left(p2) > _left(p1), c.sideBySide);
  }
}

TEST_F(DocumentViewTest, SpaceAndBackspaceTurnPagesWithinTheDocument) {
  Object *view = makeView(1, SCALING_FITPAGE);
  ASSERT_TRUE(view);
  Screen screen(view, 400, 300);
  auto &display = HeadlessDisplay::get();
  // Raw key 0x41 is Backspace and 0x40 is Space. On page 1 there is nothing to go back to, so the
  // page stays 1.
  display.key(screen.window(), 0x41);
  screen.round();
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 1u);
  display.key(screen.window(), 0x40);
  screen.round();
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 2u);
  // The layout keeps a page number too, and it has to follow the view's.
  EXPECT_EQ(xget((Object *)xget(pageView(view, 1), MUIA_Parent), MUIA_DocumentLayout_Page), 2u);
  set(view, MUIA_DocumentView_Page, 5);
  screen.round();
  display.key(screen.window(), 0x40);
  screen.round();
  // Page 5 is the last, so Space leaves it there.
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 5u);
}

TEST_F(DocumentViewTest, RotationTurnsInQuarterTurns) {
  Object *view = makeView(1, SCALING_FITPAGE);
  ASSERT_TRUE(view);
  for (int i = 0; i < 4; i++)
    DoMethod(view, MUIM_DocumentView_RotateRight);
  // Rotation counts quarter turns modulo 4: four to the right end at 0, and one to the left from 0
  // gives 3, not -1.
  EXPECT_EQ(xget(pageView(view, 1), MUIA_PageView_Rotation), 0u);
  DoMethod(view, MUIM_DocumentView_RotateLeft);
  EXPECT_EQ(xget(pageView(view, 1), MUIA_PageView_Rotation), 3u);
  // No Screen has taken this view over, so the test disposes of it itself, while the renderer
  // still exists.
  MUI_DisposeObject(view);
}

TEST_F(DocumentViewTest, DraggingScrollsOnlyInScrollMode) {
  Object *view = makeView(1, SCALING_FITWIDTH);
  ASSERT_TRUE(view);
  Screen screen(view, 400, 300);
  screen.round();
  Object *layout = (Object *)xget(pageView(view, 1), MUIA_Parent);
  auto &display = HeadlessDisplay::get();
  LONG x = _mleft(layout) + 50, y = _mtop(layout) + 100;
  // Action 1 must leave the layout where it is and action 0 must scroll it. The top is set back to
  // 0 in each pass, so the result belongs to that pass alone.
  for (LONG action : {1, 0}) {
    SCOPED_TRACE(action);
    set(view, MUIA_DocumentView_DragAction, action);
    EXPECT_EQ((LONG)xget(view, MUIA_DocumentView_DragAction), action);
    set(layout, MUIA_Virtgroup_Top, 0);
    display.press(screen.window(), x, y);
    display.move(screen.window(), x, y - 40);
    display.release(screen.window(), x, y - 40);
    screen.round();
    // Dragging 40 pixels up moves the visible part 40 pixels down the document.
    EXPECT_EQ((LONG)xget(layout, MUIA_Virtgroup_Top), action == 1 ? 0 : 40);
  }
}

TEST_F(DocumentViewTest, PagesFollowTheWidthOfTheirArea) {
  // Built by hand because makeView hides the outline, and this test needs the side panel at first.
  Object *view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, file.c_str(),
                           MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode, 1,
                           MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH, TAG_DONE);
  ASSERT_TRUE(view);
  Screen screen(view, 900, 400);
  screen.round();
  Object *first = pageView(view, 1);
  Object *layout = (Object *)xget(first, MUIA_Parent);
  auto boxWidth = [&] { return (LONG)xget(first, MUIA_PageView_LayoutWidth); };
  LONG withPanel = boxWidth();
  EXPECT_EQ(withPanel, _mwidth(layout));
  set(view, MUIA_DocumentView_OutlineVisible, FALSE);  // the side panel goes, the pages widen
  screen.round();
  EXPECT_GT(boxWidth(), withPanel);
  EXPECT_EQ(boxWidth(), _mwidth(layout));
  HeadlessDisplay::get().userResize(screen.window(), 640, 400);  // above the toolbar's width
  screen.round();
  EXPECT_EQ(boxWidth(), _mwidth(layout));
  // Even without the panel, the 640-pixel window has to leave less room than the 900-pixel one did
  // with it.
  EXPECT_LT(boxWidth(), withPanel);
}

TEST_F(DocumentViewTest, CopyWithoutASelectionLeavesTheClipboardAlone) {
  Object *view = makeView(1, SCALING_FITPAGE);
  ASSERT_TRUE(view);
  // Copying answers 0 when nothing is selected, while clearing answers 1 even then.
  EXPECT_EQ(DoMethod(view, MUIM_DocumentView_SelectionCopy), 0u);
  EXPECT_EQ(DoMethod(view, MUIM_DocumentView_ClearSelection), 1u);
  MUI_DisposeObject(view);
}

TEST_F(DocumentViewTest, ALayoutChangeKeepsPageScalingZoomAndRotation) {
  Object *view = makeView(1, SCALING_ZOOM);
  ASSERT_TRUE(view);
  Screen screen(view, 500, 400);
  set(view, MUIA_DocumentLayout_Zoom, 0x18000);
  set(view, MUIA_DocumentView_Page, 3);
  DoMethod(view, MUIM_DocumentView_RotateRight);
  // Page 3 has its pixels before the mode changes, so the switch meets a layout that has already
  // been rendered.
  screen.runUntil([&] { return hasPixels(pageView(view, 3)); });
  // Kept only to compare addresses after the change; it is not used as an object again.
  Object *oldLayout = (Object *)xget(pageView(view, 1), MUIA_Parent);

  set(view, MUIA_DocumentView_LayoutMode, 3);
  Object *newLayout = (Object *)xget(pageView(view, 1), MUIA_Parent);
  EXPECT_NE(newLayout, oldLayout);
  // The page view is looked up afresh in each round, because the layout change has given the page
  // another parent.
  screen.runUntil([&] { return hasPixels(pageView(view, 3)); });
  EXPECT_EQ(xget(view, MUIA_DocumentView_LayoutMode), 3u);
  EXPECT_EQ(xget(newLayout, MUIA_DocumentLayout_Page), 3u);
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 3u);
  EXPECT_EQ(xget(view, MUIA_DocumentLayout_Scaling), (IPTR)SCALING_ZOOM);
  // Zoom is 16.16 fixed point: 0x18000 is 98304 / 65536 = 1.5, which differs from the 1.0 a view
  // may start with.
  EXPECT_EQ(xget(view, MUIA_DocumentLayout_Zoom), (IPTR)0x18000);
  EXPECT_EQ(xget(pageView(view, 3), MUIA_PageView_Rotation), 1u);
}

}  // namespace
}  // namespace view_test
