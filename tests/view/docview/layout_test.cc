// The page layouts in headless windows: the grid layout's cells, the continuous layout's
// boxes for each scaling mode, its zoom, the current page under the centre line, going to
// a page, and visibility.
#include "tests/view/view_test.h"

#include "host/graphics.h"
#include "view/continuouslayout_class.h"
#include "view/lay_class.h"
#include "view/pageview_class.h"
#include "engine/poppler.h"
#include "tests/harness/fixtures.h"

namespace view_test {
namespace {

// Checks where the grid and continuous layouts place their children, using windows of chosen sizes
// so that each position can be worked out by hand. The grid tests use plain fixed-size areas as
// children, while ContinuousTest writes a PDF with given page sizes, opens it and shows a layout
// over it. Attributes are then set on the layout, and boxes, scroll position and current page are
// read back. The first round after opening matters, because boxes are only final once the pushed
// relayout has run.
TEST(ColumnWidth, OneColumnTakesAllTwoShareLessTen) {
  EXPECT_EQ(documentlayoutColumnWidth(601, 1), 601);
  EXPECT_EQ(documentlayoutColumnWidth(601, 2), 290);
}

// ---- grid layout ----

Object *cell(BOOL shown = TRUE) {
  return MUI_NewObject(MUIC_Area, MUIA_FixWidth, 96, MUIA_FixHeight, 140, MUIA_ShowMe, shown,
                       TAG_DONE);
}

TEST(LayTest, AsManyColumnsAsFitCentred) {
  struct Case {
    // Cells are 96 wide with 4 between them, so two columns need 196. A width of 200 leaves 4,
    // half of it on the left: offset 2. A width of 195 is one short, so one column remains, at
    // (195 - 96) / 2 = 49.
    int width, columns, offset;
  } cases[] = {{200, 2, 2}, {195, 1, 49}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    Object *kids[5];
    for (Object *&k : kids)
      k = cell();
    Object *lay = NewObject(getLayClass(), NULL, MUIA_Group_Child, kids[0], MUIA_Group_Child,
                            kids[1], MUIA_Group_Child, kids[2], MUIA_Group_Child, kids[3],
                            MUIA_Group_Child, kids[4], TAG_DONE);
    Screen screen(lay, c.width, 150);
    ASSERT_EQ(_mwidth(lay), c.width);
    EXPECT_EQ(_left(kids[0]) - _mleft(lay), c.offset);
    EXPECT_EQ(_top(kids[0]), _mtop(lay));
    if (c.columns == 2) {
      EXPECT_EQ(_left(kids[1]) - _left(kids[0]), 100);
      EXPECT_EQ(_top(kids[1]), _top(kids[0]));
      EXPECT_EQ(_left(kids[4]), _left(kids[0]));  // alone in the third row
      EXPECT_EQ(_top(kids[4]) - _top(kids[0]), 2 * 144);
      // Three rows of 140 with two gaps of 4 make 428; no gap follows the last row.
      EXPECT_EQ(xget(lay, MUIA_Virtgroup_Height), 428u);
    } else {
      EXPECT_EQ(_top(kids[1]) - _top(kids[0]), 144);
    }
  }
}

TEST(LayTest, AHiddenChildSetsNoCellSizeButHasACell) {
  // Smaller than the others on purpose: if this first child set the cell size, rows would be 34
  // apart instead of 144.
  Object *hidden =
      MUI_NewObject(MUIC_Area, MUIA_FixWidth, 30, MUIA_FixHeight, 30, MUIA_ShowMe, FALSE, TAG_DONE);
  Object *a = cell(), *b = cell();
  Object *lay = NewObject(getLayClass(), NULL, MUIA_Group_Child, hidden, MUIA_Group_Child, a,
                          MUIA_Group_Child, b, TAG_DONE);
  // Exactly one cell wide, so each child gets a row of its own.
  Screen screen(lay, 96, 150);
  EXPECT_EQ(_top(a) - _mtop(lay), 144);  // the hidden child holds the first cell
  EXPECT_EQ(_top(b) - _top(a), 144);
}

TEST(LayTest, AWholeFillPaintsOnlyTheGapsAStripPaintsAll) {
  Object *a = cell(), *b = cell();
  Object *lay = NewObject(getLayClass(), NULL, MUIA_Group_Child, a, MUIA_Group_Child, b, TAG_DONE);
  Screen screen(lay, 200, 150);
  struct RastPort *rp = _rp(lay);
  // Covers the cells as well as the gaps, so any pixel still red afterwards was left alone by the
  // backfill.
  auto paintRed = [&] {
    SetAPenColor(rp, 0xffff0000);
    RectFill(rp, _mleft(lay), _mtop(lay), _mright(lay), _mbottom(lay));
  };
  paintRed();
  DoMethod(lay, MUIM_Backfill, _mleft(lay), _mtop(lay), _mright(lay), _mbottom(lay), 0, 0);
  EXPECT_EQ(screen.pixel(_left(a) + 10, _top(a) + 10), 0xffff0000u);  // a cell keeps its pixels
  // In a width of 200 the left gap is only 2 pixels, so the probe sits on the layout's very first
  // column.
  EXPECT_NE(screen.pixel(_mleft(lay), _top(a) + 10), 0xffff0000u);  // the gap left of it is filled
  paintRed();
  // This rectangle lies inside cell a and is smaller than the layout, so the cells are not spared.
  DoMethod(lay, MUIM_Backfill, _left(a), _top(a), _left(a) + 40, _top(a) + 40, 0, 0);
  EXPECT_NE(screen.pixel(_left(a) + 10, _top(a) + 10), 0xffff0000u);  // a strip is filled whole
  paintRed();
  DoMethod(lay, MUIM_Backfill, _mleft(lay), _mtop(lay) + 10, _mright(lay), _mtop(lay), 0, 0);
  EXPECT_EQ(screen.pixel(_mleft(lay), _mtop(lay) + 5), 0xffff0000u);  // bottom < top: nothing
}

// ---- continuous layout ----

class ContinuousTest : public ::testing::Test {
 protected:
  void open(const std::vector<fixtures::MediaBox> &boxes, std::initializer_list<TagItem> extra,
            int w, int h) {
    fixtures::writeFile(dir / "doc.pdf", fixtures::makePagesPdf(boxes));
    doc = harness::Document(dir / "doc.pdf");
    ASSERT_TRUE(doc);
    // The document comes first, then the test's own tags. TAG_DONE must stay last, as NewObjectA
    // reads the list until it meets it.
    std::vector<TagItem> tags = {{MUIA_DocumentLayout_Document, (IPTR)doc.get()}};
    tags.insert(tags.end(), extra.begin(), extra.end());
    tags.push_back({TAG_DONE, 0});
    layout = NewObjectA(getContinuousLayoutClass(), NULL, tags.data());
    ASSERT_TRUE(layout);
    screen = std::make_unique<Screen>(layout, w, h);
    screen->round();  // the relayout pushed at the first show
  }
  // Takes the window down while doc is still open, since the layout was given only a raw pointer
  // to it.
  void TearDown() override { screen.reset(); }
  Object *view(int page) {
    return (Object *)DoMethod(layout, MUIM_DocumentLayout_FindViewForPage, page);
  }
  LONG boxWidth(int page) { return (LONG)xget(view(page), MUIA_PageView_LayoutWidth); }
  LONG boxHeight(int page) { return (LONG)xget(view(page), MUIA_PageView_LayoutHeight); }

  fixtures::TempDir dir;
  harness::Document doc;
  Object *layout = nullptr;
  std::unique_ptr<Screen> screen;
};

TEST_F(ContinuousTest, DefaultsAndZoomReadBack) {
  open({{595, 842}}, {}, 300, 300);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Page), 1u);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Scaling), (IPTR)SCALING_ZOOM);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Zoom), 65536u);
  EXPECT_EQ(boxWidth(1), 595);  // zoom 1.0: the document size
  EXPECT_EQ(boxHeight(1), 842);
  set(layout, MUIA_DocumentLayout_Zoom, 0x18000);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Zoom), 0x18000u);
  // 0x18000 is 1.5, and 595 * 1.5 = 892.5 is cut to 892.
  EXPECT_EQ(boxWidth(1), 892);
  EXPECT_EQ(xget(layout, MUIA_PageView_RenderRequest), 0u);  // answers TRUE, stores nothing
  // A value that no getter would leave by chance: GetAttr answers TRUE, yet v must keep its 77.
  IPTR v = 77;
  EXPECT_TRUE(GetAttr(MUIA_PageView_GotoPage, layout, &v));
  EXPECT_EQ(v, 77u);
}

TEST_F(ContinuousTest, FitWidthGivesEveryPageTheLargestPagesBox) {
  open({{300, 400}, {600, 800}}, {{MUIA_DocumentLayout_Columns, 1}}, 600, 300);
  ASSERT_EQ(_mwidth(layout), 600);
  set(layout, MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH);
  // The small page gets the box of the 600 x 800 one, so both rows are equally high and wide.
  for (int p : {1, 2}) {
    EXPECT_EQ(boxWidth(p), 600);
    EXPECT_EQ(boxHeight(p), 800);
  }
  // The zoom is the box width over the current page's media width.
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Zoom), (IPTR)(LONG)(600.0f / 300.0f * 65536.0f));
}

TEST_F(ContinuousTest, FitWidthZoomOfSevenTenths) {
  open({{1000, 1000}}, {{MUIA_DocumentLayout_Columns, 1}}, 700, 300);
  set(layout, MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH);
  // 0.7 * 65536 is 45875.2, and the fraction is dropped.
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Zoom), 45875u);
}

TEST_F(ContinuousTest, FixedWidthKeepsTheFittedAspect) {
  // The upper half of the scaling value, 0x60, is the fixed width of 96. The area is only 90 wide,
  // which shows that the box does not shrink to fit it.
  open({{595, 842}}, {{MUIA_DocumentLayout_Columns, 1}, {MUIA_DocumentLayout_Scaling, 0x00600004}},
       90, 500);
  ASSERT_EQ(_mwidth(layout), 90);
  ASSERT_EQ(_mheight(layout), 500);
  EXPECT_EQ(boxWidth(1), 96);
  // 96 * 842 / 595 is 135.8, cut to 135.
  EXPECT_EQ(boxHeight(1), 135);
}

TEST_F(ContinuousTest, AQuarterTurnFitsTheTurnedDocument) {
  open({{595, 842}}, {{MUIA_DocumentLayout_Columns, 1}}, 400, 400);
  // Turned by a quarter, the page counts as 842 x 595. The width limits it to 400, and 400 * 595 /
  // 842 = 282.7 gives a height of 282.
  SetAttrs(layout, MUIA_DocumentLayout_Scaling, SCALING_FITPAGE, MUIA_DocumentLayout_Rotation, 1,
           TAG_DONE);
  EXPECT_EQ(boxWidth(1), 400);
  EXPECT_EQ(boxHeight(1), 282);
  EXPECT_EQ(xget(view(1), MUIA_PageView_Rotation), 1u);
}

TEST_F(ContinuousTest, GoingToATallPageBringsItsTopJustAboveTheArea) {
  open({{400, 800}, {400, 800}, {400, 800}}, {{MUIA_DocumentLayout_Columns, 1}}, 400, 300);
  set(layout, MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH);
  set(layout, MUIA_DocumentLayout_Page, 2);
  // Page 2 begins 5 pixels above the visible area. The 300 pixels in sight then end 305 into a
  // page 800 high, so page 3 cannot be visible.
  EXPECT_EQ(_top(view(2)) - _mtop(layout), -5);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Page), 2u);
  EXPECT_TRUE(DoMethod(layout, MUIM_DocumentLayout_IsPageVisible, 2));
  EXPECT_FALSE(DoMethod(layout, MUIM_DocumentLayout_IsPageVisible, 3));
}

TEST_F(ContinuousTest, APageInSightDoesNotScroll) {
  open({{100, 100}, {100, 100}, {100, 100}}, {{MUIA_DocumentLayout_Columns, 1}}, 300, 400);
  set(layout, MUIA_DocumentLayout_Scaling, SCALING_ZOOM);
  set(layout, MUIA_DocumentLayout_Page, 2);
  // Three pages of 100 fit an area of 400, so page 2 is in sight already: it becomes current
  // without any scrolling.
  EXPECT_EQ(xget(layout, MUIA_Virtgroup_Top), 0u);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Page), 2u);
}

TEST_F(ContinuousTest, ThePageUnderTheCentreLineBecomesCurrent) {
  open({{400, 800}, {400, 800}, {400, 800}}, {{MUIA_DocumentLayout_Columns, 1}}, 400, 300);
  set(layout, MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH);
  // The distance from one page's top to the next, spacing included. Scrolled to pitch + 10, the
  // centre line of the 300-pixel area is at pitch + 160, well inside page 2.
  LONG pitch = _top(view(2)) - _top(view(1));
  set(layout, MUIA_Virtgroup_Top, pitch + 10);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Page), 2u);
  // Twice the pitch is where page 3 begins. Going back half the gap, and 150 for half the area,
  // puts the centre line in the middle of the spacing.
  LONG gap = pitch - _height(view(1));
  if (gap > 0) {  // the centre line in the spacing after page 2 changes nothing
    set(layout, MUIA_Virtgroup_Top, 2 * pitch - gap / 2 - 150);
    EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Page), 2u);
  }
}

TEST_F(ContinuousTest, DraggingScrollsWithinTheVirtualArea) {
  open({{400, 800}, {400, 800}}, {{MUIA_DocumentLayout_Columns, 1}}, 400, 300);
  set(layout, MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH);
  screen->round();
  auto &display = qiro::display::HeadlessDisplay::get();
  auto *w = screen->window();
  LONG x = _mleft(layout) + 100, y = _mtop(layout) + 200;
  // The furthest the layout may scroll: the height of all its content less the part in sight.
  LONG bottom = (LONG)xget(layout, MUIA_Virtgroup_Height) - _mheight(layout);
  display.press(w, x, y);
  display.move(w, x, y - 120);
  screen->round();
  EXPECT_EQ((LONG)xget(layout, MUIA_Virtgroup_Top), 120);
  // The pointer is now far outside the window, yet the drag goes on and the position stops at the
  // lower limit; the move after it stops at 0 in the same way.
  display.move(w, x, y - 120 - 5000);
  screen->round();
  EXPECT_EQ((LONG)xget(layout, MUIA_Virtgroup_Top), bottom);
  display.move(w, x, y + 5000);
  screen->round();
  EXPECT_EQ((LONG)xget(layout, MUIA_Virtgroup_Top), 0);
  display.release(w, x, y + 5000);
  display.move(w, x, y - 300);
  screen->round();
  EXPECT_EQ((LONG)xget(layout, MUIA_Virtgroup_Top), 0);  // the drag has ended
}

TEST_F(ContinuousTest, APreviewGridDoesNotFollowItsScroll) {
  // Set up by hand instead of through open, which always makes the plain continuous layout.
  fixtures::writeFile(dir / "doc.pdf",
                      fixtures::makePagesPdf(std::vector<fixtures::MediaBox>(8, {595, 842})));
  doc = harness::Document(dir / "doc.pdf");
  ASSERT_TRUE(doc);
  layout =
      NewObject(getContinuousDynamicLayoutClass(), NULL, MUIA_DocumentLayout_Document, doc.get(),
                MUIA_PageView_IsPreview, TRUE, MUIA_DocumentLayout_Scaling, 0x00600004, TAG_DONE);
  ASSERT_TRUE(layout);
  screen = std::make_unique<Screen>(layout, 200, 300);
  screen->round();
  EXPECT_EQ(boxWidth(1), 96);  // fixed width 96, the document's aspect
  EXPECT_EQ(boxHeight(1), 135);
  // Two boxes of 96 and a gap of 4 need 196 of the 200 pixels, so a row holds two pages and page 3
  // starts the second row.
  EXPECT_EQ(_top(view(2)), _top(view(1)));  // two cells side by side
  EXPECT_EQ(_top(view(3)) - _top(view(1)), _height(view(1)) + 4);
  set(layout, MUIA_Virtgroup_Top, 300);
  // In ThePageUnderTheCentreLineBecomesCurrent a scroll changes the current page; a preview keeps
  // page 1 however far it is scrolled here.
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Page), 1u);
}

}  // namespace
}  // namespace view_test
