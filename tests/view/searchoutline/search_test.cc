// The search bar inside a document view in a headless window: the phrase typed and
// Return, the buttons, forward and backward with wrap-around, the hits outlined on their
// pages, not found, empty phrases.
#include "tests/view/view_test.h"

#include <string>
#include <vector>

#include "host/mui/widgets/widgets.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "view/search_class.h"
#include "engine/poppler.h"
#include "tests/harness/text_fixtures.h"
#include "tests/harness/objects.h"

namespace searchoutline {
namespace {

using harness::children;
using harness::findObject;

using qiro::display::HeadlessDisplay;
using view_test::Screen;

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = NewObject(getRendererClass(), NULL, TAG_DONE);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    screen.reset();
    MUI_DisposeObject(renderer);
    HeadlessDisplay::get().setScreenSize(HeadlessDisplay::kScreenWidth,
                                         HeadlessDisplay::kScreenHeight);
  }

  // Opens the document in a view of its own window and finds the bar's gadgets.
  void open(const fixtures::fs::path &file, int width = 800, int height = 480) {
    path = file.string();
    view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, path.c_str(),
                     MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode, 1,
                     MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH,
                     MUIA_DocumentView_OutlineVisible, FALSE, TAG_DONE);
    ASSERT_TRUE(view);
    screen = std::make_unique<Screen>(view, width, height);
    bar = findObject(view, getSearchClass());
    ASSERT_TRUE(bar);
    std::vector<Object *> kids = children(bar);
    ASSERT_EQ(kids.size(), 5u);  // label, phrase, previous, next, info
    phrase = kids[1], prev = kids[2], next = kids[3], info = kids[4];
  }

  LONG page() const { return (LONG)xget(view, MUIA_DocumentView_Page); }
  std::string infoText() const { return (const char *)xget(info, MUIA_Text_Contents); }
  IPTR search(const char *text, LONG direction) {
    return DoMethod(bar, MUIM_Search_Search, text, direction);
  }
  void click(Object *o) {
    HeadlessDisplay::get().click(screen->window(), _mleft(o) + _mwidth(o) / 2,
                                 _mtop(o) + _mheight(o) / 2);
    screen->round();
  }
  // The current page after each press of the button.
  std::vector<LONG> press(Object *button, int times) {
    std::vector<LONG> pages;
    for (int i = 0; i < times; i++) {
      click(button);
      pages.push_back(page());
    }
    return pages;
  }

  fixtures::TempDir dir;
  std::string path;
  Object *renderer = nullptr, *view = nullptr, *bar = nullptr;
  Object *phrase = nullptr, *prev = nullptr, *next = nullptr, *info = nullptr;
  std::unique_ptr<Screen> screen;
};

// A hit as the bridge reports it, fractions of the page.
struct Hit {
  int page;
  double x1, y1, x2, y2;
};

// The hits of the phrase from the first page on, in the order Next visits them.
std::vector<Hit> bridgeHits(const std::string &file, const char *phrase, int count) {
  std::vector<Hit> hits;
  harness::Document doc(file);
  for (int page = 1, tries = 0; (int)hits.size() < count && tries < 100; tries++) {
    Hit h{page, 0, 0, 0, 0};
    if (pdfSearch(doc.get(), &page, phrase, 1, &h.x1, &h.y1, &h.x2, &h.y2) == PDFSEARCH_FOUND)
      hits.push_back(h);
    else
      page = page % pdfGetPagesNum(doc.get()) + 1;
  }
  return hits;
}

// Where the page view's image lies in the window, and its size.
struct Image {
  LONG x0, y0, w, h;
};
Image imageOf(Object *pv) {
  LONG w = (LONG)xget(pv, MUIA_PageView_ImageWidth), h = (LONG)xget(pv, MUIA_PageView_ImageHeight);
  return {_mleft(pv) + (w < _mwidth(pv) ? (_mwidth(pv) - w) / 2 : 0),
          _mtop(pv) + (h < _mheight(pv) ? (_mheight(pv) - h) / 2 : 0), w, h};
}

// TRUE when the window shows an outline just outside the hit's rectangle on its page view:
// above and below its middle column, and left and right of its middle row.
bool outlined(Screen &screen, Object *view, const Hit &hit) {
  Image im = imageOf((Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, hit.page));
  LONG left = (LONG)(hit.x1 * im.w), right = (LONG)(hit.x2 * im.w);
  LONG top = (LONG)(hit.y2 * im.h), bottom = (LONG)(hit.y1 * im.h);
  LONG midx = (left + right) / 2, midy = (top + bottom) / 2;
  auto ink = [&](LONG x, LONG y) {
    return view_test::rgb(screen.pixel(im.x0 + x, im.y0 + y)) != 0xffffff;
  };
  return ink(midx, top - 2) && ink(midx, bottom + 2) && ink(left - 2, midy) && ink(right + 2, midy);
}

// Runs the main loop until the white of every page's image shows in the window.
void waitUntilDrawn(Screen &screen, Object *view, int pages) {
  screen.runUntil([&] {
    for (int p = 1; p <= pages; p++) {
      Image im = imageOf((Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, p));
      if (!im.w || view_test::rgb(screen.pixel(im.x0 + im.w / 2, im.y0 + im.h - 5)) != 0xffffff)
        return false;
    }
    return true;
  });
}

// Page 1: "alpha beta alpha", "gamma alpha délta"; page 2: "beta only"; page 3: "alpha once".
TEST_F(SearchTest, ReturnFindsTheFirstHitAndNextStepsThroughThePagesAndWraps) {
  open(fixtures::writeSearchText(dir / "search.pdf"));
  click(phrase);
  HeadlessDisplay::get().type(screen->window(), "alpha");
  HeadlessDisplay::get().key(screen->window(), 0x44);  // Return
  screen->round();
  EXPECT_STREQ((const char *)xget(phrase, MUIA_String_Contents), "alpha");
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(infoText(), "");
  // Two more hits on page 1, the one on page 3, then round to page 1 again.
  EXPECT_EQ(press(next, 4), (std::vector<LONG>{1, 1, 3, 1}));
  EXPECT_EQ(infoText(), "");
}

// The field has the keys: a space is part of the phrase and does not turn the page.
TEST_F(SearchTest, APhraseOfTwoWordsIsTypedWhole) {
  open(fixtures::writeSearchText(dir / "search.pdf"));
  click(phrase);
  HeadlessDisplay::get().type(screen->window(), "alpha once");
  HeadlessDisplay::get().key(screen->window(), 0x44);
  screen->round();
  EXPECT_STREQ((const char *)xget(phrase, MUIA_String_Contents), "alpha once");
  EXPECT_EQ(page(), 3);
}

TEST_F(SearchTest, PrevGoesBackwardAndWrapsFromTheFirstPageToTheLast) {
  open(fixtures::writeSearchText(dir / "search.pdf"));
  set(phrase, MUIA_String_Contents, "alpha");
  // Page 1's three hits from its last, then on from page 3 down.
  EXPECT_EQ(press(prev, 5), (std::vector<LONG>{1, 1, 1, 3, 1}));
}

TEST_F(SearchTest, ForwardFromTheLastPageGoesOnAtTheFirst) {
  open(fixtures::writeSearchText(dir / "search.pdf"));
  set(view, MUIA_DocumentView_Page, 3);
  screen->round();
  ASSERT_EQ(page(), 3);
  set(phrase, MUIA_String_Contents, "beta");
  EXPECT_EQ(press(next, 3), (std::vector<LONG>{1, 2, 1}));
}

// Each phrase searched forward from page 2; the field's text is ISO-8859-1.
TEST_F(SearchTest, FindsThePhraseFromTheCurrentPageOn) {
  open(fixtures::writeSearchText(dir / "search.pdf"));
  struct Case {
    const char *phrase;
    LONG page;
  } cases[] = {{"only", 2}, {"once", 3}, {"d\xE9lta", 1}, {"GAMMA", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.phrase);
    set(view, MUIA_DocumentView_Page, 2);
    screen->round();
    EXPECT_EQ(search(c.phrase, 1), 1u);
    EXPECT_EQ(page(), c.page);
  }
}

TEST_F(SearchTest, TypedAccentedPhraseIsFound) {
  open(fixtures::writeSearchText(dir / "search.pdf"));
  click(phrase);
  HeadlessDisplay::get().type(screen->window(), "d\xC3\xA9lta");
  click(next);
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(infoText(), "");
}

TEST_F(SearchTest, NotFoundLeavesThePageAndSaysSo) {
  open(fixtures::writeSearchText(dir / "search.pdf"));
  set(view, MUIA_DocumentView_Page, 2);
  screen->round();
  EXPECT_EQ(search("zeta", 1), 0u);
  EXPECT_EQ(infoText(), "Not Found");
  EXPECT_EQ(search("zeta", -1), 0u);
  EXPECT_EQ(page(), 2);
}

TEST_F(SearchTest, AnEmptyPhraseSearchesNothing) {
  open(fixtures::writeSearchText(dir / "search.pdf"));
  set(bar, MUIA_Search_Info, "kept");
  EXPECT_EQ(infoText(), "kept");
  EXPECT_EQ(search("", 1), 0u);
  EXPECT_EQ(search(NULL, 1), 0u);  // the field is empty
  click(next);
  EXPECT_EQ(infoText(), "kept");
  EXPECT_EQ(page(), 1);
}

// In a document of one page, the wrap comes back to the page just searched: its hits are
// found again from the first, and a phrase it lacks is still not found.
TEST_F(SearchTest, OnePageDocumentWrapsToItsFirstHit) {
  open(fixtures::writeCairoPdf(dir / "one.pdf", {{400, 300, "alpha alpha"}}), 640, 700);
  std::vector<Hit> hits = bridgeHits(path, "alpha", 2);
  ASSERT_EQ(hits.size(), 2u);
  waitUntilDrawn(*screen, view, 1);
  set(phrase, MUIA_String_Contents, "alpha");
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(search(NULL, 1), 1u);
    EXPECT_EQ(infoText(), "");
    screen->run();
    EXPECT_TRUE(outlined(*screen, view, hits[i % 2]));
    EXPECT_FALSE(outlined(*screen, view, hits[1 - i % 2]));
  }
  EXPECT_EQ(search("zeta", 1), 0u);
  EXPECT_EQ(infoText(), "Not Found");
  EXPECT_EQ(search(NULL, -1), 1u);
}

// Every page in sight at once, so that a marker left behind would show.
TEST_F(SearchTest, MarksEachHitAndTakesTheMarkOffTheHitBefore) {
  // A window as tall as three pages, on a screen that holds it.
  HeadlessDisplay::get().setScreenSize(HeadlessDisplay::kScreenWidth, 1700);
  open(fixtures::writeSearchText(dir / "search.pdf"), 640, 1700);
  std::vector<Hit> hits =
      bridgeHits(path, "alpha", 5);  // three on page 1, one on 3, the first again
  ASSERT_EQ(hits.size(), 5u);
  ASSERT_EQ(hits[3].page, 3);
  waitUntilDrawn(*screen, view, 3);
  for (const Hit &h : hits)
    ASSERT_FALSE(outlined(*screen, view, h));
  set(phrase, MUIA_String_Contents, "alpha");
  for (size_t i = 0; i < hits.size(); i++) {
    SCOPED_TRACE(i);
    if (i == 3) {  // the user moves on to page 2: the search goes on from there
      set(view, MUIA_DocumentView_Page, 2);
      screen->round();
    }
    EXPECT_EQ(search(NULL, 1), 1u);
    screen->round();
    EXPECT_EQ(page(), hits[i].page);
    for (size_t j = 0; j < 4; j++)
      EXPECT_EQ(outlined(*screen, view, hits[j]), j == i % 4) << j;
  }
  EXPECT_TRUE(screen->savePng("search.png"));
}

}  // namespace
}  // namespace searchoutline
