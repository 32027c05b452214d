// The single page layout in headless windows: the spread in the group, visibility, going
// to a page, the boxes of each scaling mode, relayouts on a new size, drag scrolling and
// the wheel that turns pages at the ends of a spread.
#include "tests/view/view_test.h"

#include <set>

#include "view/pageview_class.h"
#include "view/singlepagelayout_class.h"
#include "engine/poppler.h"
#include "tests/harness/fixtures.h"

namespace view_test {
namespace {

using qiro::display::HeadlessDisplay;

class SinglePageTest : public ::testing::Test {
 protected:
  // The layout over a document of the given pages, in a scroll group when scrolled is set
  // (else it is the window's root, its inner size the window's).
  void open(const std::vector<fixtures::MediaBox> &boxes, LONG columns, ULONG scaling, int w, int h,
            bool scrolled = false) {
    fixtures::writeFile(dir / "doc.pdf", fixtures::makePagesPdf(boxes));
    doc = harness::Document(dir / "doc.pdf");
    ASSERT_TRUE(doc);
    layout = NewObject(getSinglePageLayoutClass(), NULL, MUIA_DocumentLayout_Document, doc.get(),
                       MUIA_DocumentLayout_Columns, columns, TAG_DONE);
    ASSERT_TRUE(layout);
    set(layout, MUIA_DocumentLayout_Scaling, scaling);
    Object *root =
        scrolled ? MUI_NewObject(MUIC_Scrollgroup, MUIA_Scrollgroup_Contents, layout, TAG_DONE)
                 : layout;
    screen = std::make_unique<Screen>(root, w, h);
    screen->round();  // the relayout pushed at the first show
  }
  void TearDown() override { screen.reset(); }
  Object *view(int page) {
    return (Object *)DoMethod(layout, MUIM_DocumentLayout_FindViewForPage, page);
  }
  bool member(int page) { return xget(view(page), MUIA_Parent) == (IPTR)layout; }
  LONG boxWidth(int page) { return (LONG)xget(view(page), MUIA_PageView_LayoutWidth); }
  LONG boxHeight(int page) { return (LONG)xget(view(page), MUIA_PageView_LayoutHeight); }
  LONG page() { return (LONG)xget(layout, MUIA_DocumentLayout_Page); }
  LONG top() { return (LONG)xget(layout, MUIA_Virtgroup_Top); }
  LONG bottom() { return (LONG)xget(layout, MUIA_Virtgroup_Height) - _mheight(layout); }
  void wheel(int steps) {
    HeadlessDisplay::get().wheel(screen->window(), steps);
    screen->round();
  }
  void pointAt(LONG x, LONG y) {
    HeadlessDisplay::get().move(screen->window(), x, y);
    screen->round();
  }
  void pointIntoLayout() { pointAt(_mleft(layout) + 20, _mtop(layout) + 20); }

  fixtures::TempDir dir;
  harness::Document doc;
  Object *layout = nullptr;
  std::unique_ptr<Screen> screen;
};

std::vector<fixtures::MediaBox> pages(int n, double w = 400, double h = 800) {
  return std::vector<fixtures::MediaBox>((size_t)n, {w, h});
}

TEST_F(SinglePageTest, ANewLayoutHoldsTheFirstSpread) {
  for (LONG columns : {1, 2}) {
    SCOPED_TRACE(columns);
    open(pages(5), columns, SCALING_FITPAGE, 400, 300);
    EXPECT_EQ(xget(layout, MUIA_Group_ChildCount), (IPTR)columns);
    EXPECT_TRUE(member(1));
    EXPECT_EQ(member(2), columns == 2);
    ASSERT_TRUE(view(3));  // every page has its view, in the group or not
    EXPECT_FALSE(member(3));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Document), (IPTR)doc.get());
    IPTR v = 77;
    EXPECT_TRUE(GetAttr(MUIA_PageView_RenderRequest, layout, &v));
    EXPECT_TRUE(GetAttr(MUIA_PageView_GotoPage, layout, &v));
    EXPECT_EQ(v, 77u);
    TearDown();
  }
}

TEST_F(SinglePageTest, DefaultsBeforeAnyOwnerSetsScaling) {
  fixtures::writeFile(dir / "doc.pdf", fixtures::makePagesPdf(pages(2)));
  doc = harness::Document(dir / "doc.pdf");
  ASSERT_TRUE(doc);
  // Scaling is not taken at creation: the layout starts fitting pages.
  layout =
      NewObject(getSinglePageLayoutClass(), NULL, MUIA_DocumentLayout_Document, doc.get(),
                MUIA_DocumentLayout_Scaling, SCALING_ZOOM, MUIA_DocumentLayout_Page, 2, TAG_DONE);
  ASSERT_TRUE(layout);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Scaling), (IPTR)SCALING_FITPAGE);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Zoom), 65536u);
  EXPECT_EQ(page(), 2);
  EXPECT_TRUE(member(1) && member(2));  // two columns by default: the spread of page 2 is 1-2
  MUI_DisposeObject(layout);
}

TEST_F(SinglePageTest, TheSpreadIsWhatIsVisible) {
  struct Case {
    LONG columns, page;
    std::set<int> visible, members;
  } cases[] = {
      {2, 3, {3, 4}, {3, 4}},
      {1, 3, {3}, {3}},
      {2, 5, {5, 6}, {5}},  // a page beyond the document still counts as in the spread
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.columns * 10 + c.page);
    open(pages(5), c.columns, SCALING_FITPAGE, 400, 300);
    set(layout, MUIA_DocumentLayout_Page, c.page);
    for (int p = 1; p <= 6; p++)
      EXPECT_EQ(DoMethod(layout, MUIM_DocumentLayout_IsPageVisible, p) != 0,
                c.visible.count(p) == 1)
          << p;
    for (int p = 1; p <= 5; p++)
      EXPECT_EQ(member(p), c.members.count(p) == 1) << p;
    EXPECT_EQ(xget(layout, MUIA_Group_ChildCount), (IPTR)c.members.size());
    TearDown();
  }
}

TEST_F(SinglePageTest, APageOfTheSameSpreadKeepsTheMembersAnotherExchangesThem) {
  open(pages(5), 2, SCALING_FITPAGE, 400, 300);
  set(layout, MUIA_DocumentLayout_Page, 3);
  LONG left3 = _left(view(3)), left4 = _left(view(4));
  set(layout, MUIA_DocumentLayout_Page, 4);
  EXPECT_EQ(page(), 4);
  EXPECT_TRUE(member(3) && member(4));
  EXPECT_EQ(_left(view(3)), left3);
  EXPECT_EQ(_left(view(4)), left4);
  set(layout, MUIA_DocumentLayout_Page, 5);
  EXPECT_EQ(page(), 5);
  EXPECT_FALSE(member(3) || member(4));
  EXPECT_TRUE(member(5));
  EXPECT_EQ(_left(view(5)), left3);  // alone in the last spread, on the left
}

TEST_F(SinglePageTest, PagesOutsideTheDocumentAreKeptToIt) {
  open(pages(3), 1, SCALING_FITPAGE, 400, 300);
  set(layout, MUIA_DocumentLayout_Page, 0);
  EXPECT_EQ(page(), 1);
  set(layout, MUIA_DocumentLayout_Page, 99);
  EXPECT_EQ(page(), 3);
  EXPECT_TRUE(member(3));
  EXPECT_EQ(view(0), nullptr);
  EXPECT_EQ(view(4), nullptr);
}

// Pop-ups of a page are members beside the views; a change of spread must leave them in.
TEST_F(SinglePageTest, OtherMembersStayThroughChangesOfSpread) {
  open(pages(5), 2, SCALING_FITPAGE, 400, 300);
  Object *other = MUI_NewObject(MUIC_Area, MUIA_ShowMe, FALSE, TAG_DONE);
  DoMethod(layout, OM_ADDMEMBER, other);
  set(layout, MUIA_DocumentLayout_Page, 5);
  set(layout, MUIA_DocumentLayout_Page, 3);
  EXPECT_EQ(xget(other, MUIA_Parent), (IPTR)layout);
  EXPECT_TRUE(member(3) && member(4));
  EXPECT_FALSE(member(5));
  EXPECT_EQ(xget(layout, MUIA_Group_ChildCount), 3u);
  set(layout, MUIA_DocumentLayout_Page,
      5);  // disposed of with the group, the views with the layout
}

// The bridge opens no document without pages, so an empty layout is one without a document.
TEST_F(SinglePageTest, ALayoutWithoutADocumentStaysEmpty) {
  layout = NewObject(getSinglePageLayoutClass(), NULL, TAG_DONE);
  ASSERT_TRUE(layout);
  screen = std::make_unique<Screen>(
      MUI_NewObject(MUIC_Scrollgroup, MUIA_Scrollgroup_Contents, layout, TAG_DONE), 300, 300);
  screen->round();
  set(layout, MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH);
  EXPECT_EQ(xget(layout, MUIA_Group_ChildCount), 0u);
  EXPECT_EQ(view(1), nullptr);
  pointIntoLayout();
  wheel(1);
  wheel(-1);
  EXPECT_EQ(page(), 1);
}

TEST_F(SinglePageTest, BoxesByScalingMode) {
  const std::vector<fixtures::MediaBox> mixed = {{600, 400}, {300, 600}};
  struct Case {
    const char *name;
    std::vector<fixtures::MediaBox> boxes;
    LONG columns;
    ULONG scaling;
    IPTR zoom;  // set with the scaling, 0: not set
    LONG rotation;
    LONG w1, h1, w2, h2;
    IPTR zoomAfter;
  } cases[] = {
      // Each page fitted into the 600 x 300 area by itself.
      {"fit page", mixed, 1, SCALING_FITPAGE, 0, 0, 450, 300, 150, 300, 49152},
      // Same width, own heights.
      {"fit width", mixed, 1, SCALING_FITWIDTH, 0, 0, 600, 400, 600, 1200, 65536},
      // Two columns of 290: every page gets the box of the document size, 600 x 600.
      {"fit width, facing", mixed, 2, SCALING_FITWIDTH, 0, 0, 290, 290, 290, 290,
       (IPTR)(290.0f / 600 * 65536)},
      {"zoom 1.5", mixed, 1, SCALING_ZOOM, 0x18000, 0, 900, 600, 450, 900, 0x18000},
      // Fixed width is the thumbnails': the boxes keep the size they were made with.
      {"fixed width", mixed, 1, 0x00600004, 0, 0, 128, 128, 128, 128, 65536},
      {"fit page, turned", mixed, 1, SCALING_FITPAGE, 0, 1, 200, 300, 600, 300, 32768},
      // Turned facing pages fit the column by their turned size: 400 x 600 into 290.
      {"fit width, facing, turned",
       {{600, 400}, {600, 400}},
       2,
       SCALING_FITWIDTH,
       0,
       3,
       290,
       435,
       290,
       435,
       (IPTR)(290.0f / 400 * 65536)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    open(c.boxes, c.columns, SCALING_FIXEDWIDTH, 600, 300);
    ASSERT_EQ(_mwidth(layout), 600);
    ASSERT_EQ(_mheight(layout), 300);
    SetAttrs(layout, MUIA_DocumentLayout_Scaling, c.scaling,
             c.zoom ? MUIA_DocumentLayout_Zoom : TAG_IGNORE, c.zoom, MUIA_DocumentLayout_Rotation,
             c.rotation, TAG_DONE);
    EXPECT_EQ(boxWidth(1), c.w1);
    EXPECT_EQ(boxHeight(1), c.h1);
    EXPECT_EQ(boxWidth(2), c.w2);  // not in the group with one column, sized all the same
    EXPECT_EQ(boxHeight(2), c.h2);
    EXPECT_EQ(xget(view(2), MUIA_PageView_Rotation),
              c.scaling == 0x00600004 ? 0u : (IPTR)c.rotation);
    EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Zoom), c.zoomAfter);
    TearDown();
  }
}

TEST_F(SinglePageTest, TheZoomFollowsTheCurrentPageInFitModes) {
  open({{1000, 1000}, {700, 700}}, 1, SCALING_FITWIDTH, 700, 300);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Zoom), 45875u);  // 0.7
  set(layout, MUIA_DocumentLayout_Page, 2);
  set(layout, MUIA_DocumentLayout_Rotation, 0);
  EXPECT_EQ(xget(layout, MUIA_DocumentLayout_Zoom), 65536u);
}

TEST_F(SinglePageTest, ANewSizeLaysThePagesOutAgain) {
  struct Case {
    ULONG scaling;
    int w, h;
    LONG boxw, boxh;
  } cases[] = {
      {SCALING_FITWIDTH, 500, 300, 500, 333},
      {SCALING_FITPAGE, 600, 200, 300, 200},  // the height alone refits a page that fits the area
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scaling);
    open({{600, 400}}, 1, c.scaling, 600, 300);
    HeadlessDisplay::get().userResize(screen->window(), c.w, c.h);
    screen->round();
    screen->round();  // the pushed relayout
    ASSERT_EQ(_mwidth(layout), c.w);
    ASSERT_EQ(_mheight(layout), c.h);
    EXPECT_EQ(boxWidth(1), c.boxw);
    EXPECT_EQ(boxHeight(1), c.boxh);
    TearDown();
  }
}

TEST_F(SinglePageTest, DraggingScrollsWithinTheVirtualArea) {
  open(pages(2), 1, SCALING_ZOOM, 300, 300, true);
  auto &display = HeadlessDisplay::get();
  qiro::display::Window *w = screen->window();
  LONG x = _mleft(layout) + 50, y = _mtop(layout) + 150;
  display.press(w, x, y);
  display.move(w, x, y + 40);  // would go above the top
  screen->round();
  EXPECT_EQ(top(), 0);
  display.move(w, x, y - 60);
  screen->round();
  EXPECT_EQ(top(), 100);
  display.move(w, x, y - 5000);  // beyond the far edge
  screen->round();
  EXPECT_EQ(top(), bottom());
  display.release(w, x, y - 5000);
  display.move(w, x, y);
  screen->round();
  EXPECT_EQ(top(), bottom());  // a move after the release does not drag
  EXPECT_EQ(page(), 1);
}

TEST_F(SinglePageTest, TheWheelTurnsPagesAtTheEndsOfASpread) {
  open(pages(10), 1, SCALING_FITWIDTH, 300, 300, true);
  ASSERT_GT(bottom(), 100);  // pages taller than the area
  pointIntoLayout();

  wheel(-1);  // top of page 1: nothing to turn to, the scroll group keeps the top
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(top(), 0);

  set(layout, MUIA_DocumentLayout_Page, 4);
  wheel(1);  // not at the bottom: scrolls
  EXPECT_EQ(page(), 4);
  EXPECT_GT(top(), 0);
  set(layout, MUIA_Virtgroup_Top, bottom());
  wheel(1);
  EXPECT_EQ(page(), 5);
  EXPECT_EQ(top(), 0);
  wheel(-1);
  EXPECT_EQ(page(), 4);
  EXPECT_EQ(top(), bottom());

  set(layout, MUIA_DocumentLayout_Page, 10);
  set(layout, MUIA_Virtgroup_Top, bottom());
  wheel(1);  // bottom of the last page
  EXPECT_EQ(page(), 10);
  EXPECT_EQ(top(), bottom());

  // On the scroll bar, outside the layout's box, the wheel only scrolls.
  set(layout, MUIA_Virtgroup_Top, 0);
  pointAt(_mright(layout) + 5, _mtop(layout) + 20);
  wheel(-1);
  EXPECT_EQ(page(), 10);
}

TEST_F(SinglePageTest, TheWheelUpShowsTheBottomOfATallerPreviousPage) {
  open({{400, 1600}, {400, 400}}, 1, SCALING_ZOOM, 300, 300, true);
  set(layout, MUIA_DocumentLayout_Page, 2);
  LONG shortHeight = (LONG)xget(layout, MUIA_Virtgroup_Height);
  pointIntoLayout();
  wheel(-1);
  EXPECT_EQ(page(), 1);
  EXPECT_GT(bottom(), shortHeight);
  EXPECT_EQ(top(), bottom());
}

TEST_F(SinglePageTest, WithTwoColumnsTheWheelMovesOnePage) {
  open(pages(4), 2, SCALING_FITWIDTH, 500, 300, true);
  ASSERT_GT(bottom(), 0);
  pointIntoLayout();
  set(layout, MUIA_Virtgroup_Top, bottom());
  wheel(1);  // from the left-hand page to the right-hand one: only the frame and the top move
  EXPECT_EQ(page(), 2);
  EXPECT_EQ(top(), 0);
  EXPECT_TRUE(member(1) && member(2));
  set(layout, MUIA_Virtgroup_Top, bottom());
  wheel(1);
  EXPECT_EQ(page(), 3);
  EXPECT_TRUE(member(3) && member(4));
  EXPECT_FALSE(member(1));
  wheel(-1);
  EXPECT_EQ(page(), 2);
  EXPECT_TRUE(member(1) && member(2));
  EXPECT_EQ(top(), bottom());
}

}  // namespace
}  // namespace view_test
