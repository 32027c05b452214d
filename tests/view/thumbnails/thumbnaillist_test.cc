// The thumbnail list on real documents in headless windows: previews at the thumbnail
// scale, columns that follow the width, the render order behind the document's pages,
// page changes in both directions and the withdrawal of its requests at cleanup. The
// render object is the real one, seen through a subclass that records the requests and
// can hold the render process inside a visibility query of a layout of its own.
#include "tests/view/view_test.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "view/continuouslayout_class.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "view/thumbnaillist_class.h"
#include "engine/poppler.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/objects.h"
#include "tests/harness/text_fixtures.h"

namespace thumbnails {
namespace {

using qiro::display::HeadlessDisplay;
using view_test::hasPixels;
using view_test::Screen;

struct Request {
  LONG page;
  Object *layout;
  LONG priority;
  LONG width, height;  // the page view's box when it asked
};

// What the render object was asked, and a gate that holds the render process.
struct Spy {
  static constexpr int unlimited = -1;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Request> enqueued;
  std::vector<Object *> removed;
  int passes = unlimited;  // arrivals the gate lets through; unlimited: all
  int arrivals = 0;        // times the render process came to the gate

  void close() {
    std::lock_guard<std::mutex> g(lock);
    passes = 0;
  }
  void open() { let(unlimited); }
  void let(int n) {
    std::lock_guard<std::mutex> g(lock);
    passes = n == unlimited || passes == unlimited ? unlimited : passes + n;
    changed.notify_all();
  }
  int arrived() {
    std::lock_guard<std::mutex> g(lock);
    return arrivals;
  }
  // Blocks until the render process waits at the gate for the n-th time.
  void awaitArrival(int n) {
    std::unique_lock<std::mutex> g(lock);
    changed.wait(g, [&] { return arrivals >= n; });
  }
  template <typename T>
  std::vector<T> copy(const std::vector<T> &v) {
    std::lock_guard<std::mutex> g(lock);
    return v;
  }
};

Spy *spy;
struct MUI_CustomClass *spyRendererClass, *gateLayoutClass;

// A withdrawal opens the gate first: it waits for the render in progress, the held one.
DISPATCHER(SpyRendererDispatcher) {
  if (msg->MethodID == MUIM_Renderer_Enqueue) {
    auto *m = (struct MUIP_Renderer_Enqueue *)msg;
    std::lock_guard<std::mutex> g(spy->lock);
    Object *pv =
        (Object *)DoMethod(m->grpLayout, MUIM_DocumentLayout_FindViewForPage, m->pageIndex);
    LONG w = pv ? (LONG)xget(pv, MUIA_PageView_LayoutWidth) : 0;
    LONG h = pv ? (LONG)xget(pv, MUIA_PageView_LayoutHeight) : 0;
    spy->enqueued.push_back({(LONG)m->pageIndex, m->grpLayout, (LONG)m->priority, w, h});
  } else if (msg->MethodID == MUIM_Renderer_Remove) {
    {
      std::lock_guard<std::mutex> g(spy->lock);
      spy->removed.push_back(((struct MUIP_Renderer_Remove *)msg)->grpLayout);
    }
    spy->open();
  }
  return DoSuperMethodA(cl, obj, msg);
}

// Holds the render process until the gate opens; its own pages never render.
DISPATCHER(GateLayoutDispatcher) {
  if (msg->MethodID != MUIM_DocumentLayout_IsPageVisible)
    return DoSuperMethodA(cl, obj, msg);
  std::unique_lock<std::mutex> g(spy->lock);
  spy->arrivals++;
  spy->changed.notify_all();
  spy->changed.wait(g, [] { return spy->passes != 0; });
  if (spy->passes != Spy::unlimited)
    spy->passes--;
  return FALSE;
}

IPTR countCall(struct Hook *hook, APTR, APTR) {
  ++*(int *)hook->h_Data;
  return 0;
}

Object *findThumbnailList(Object *obj) {
  return harness::findObject(obj, getThumbnailListClass());
}

// Views of pages that hold pixels now; the render process hands them over unseen by the
// main loop, so these can be read while it runs.
std::vector<Object *> withPixels(const std::vector<Object *> &views) {
  std::vector<Object *> out;
  for (Object *v : views)
    if (xget(v, MUIA_PageView_ImageWidth) > 0)
      out.push_back(v);
  return out;
}

class ThumbnailListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    spyRendererClass =
        MUI_CreateCustomClass(NULL, NULL, getRendererClassroot(), 0, ENTRY(SpyRendererDispatcher));
    gateLayoutClass = MUI_CreateCustomClass(NULL, NULL, getContinuousLayoutClassroot(), 0,
                                            ENTRY(GateLayoutDispatcher));
  }
  static void TearDownTestSuite() {
    MUI_DeleteCustomClass(gateLayoutClass);
    MUI_DeleteCustomClass(spyRendererClass);
  }

  void SetUp() override {
    spy = &watch;
    file = fixtures::writeMultiPage(dir / "pages.pdf", 12).string();
    doc = harness::Document(file);
    ASSERT_TRUE(doc);
    renderer = NewObject(spyRendererClass->mcc_Class, NULL, TAG_DONE);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    watch.open();
    MUI_DisposeObject(renderer);
    MUI_DisposeObject(gate);
  }

  Object *makeList() const {
    return NewObject(getThumbnailListClass(), NULL, MUIA_ThumbnailList_Document, doc.get(),
                     MUIA_ThumbnailList_Renderer, renderer, TAG_DONE);
  }
  Object *makeView() const {
    return NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, file.c_str(),
                     MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode, 1,
                     MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH, TAG_DONE);
  }
  // Holds the render process in a request of a layout of its own, ahead of all others.
  void holdRenderProcess() {
    gate = NewObject(gateLayoutClass->mcc_Class, NULL, MUIA_DocumentLayout_Document, doc.get(),
                     TAG_DONE);
    watch.close();
    int n = watch.arrived();
    DoMethod(renderer, MUIM_Renderer_Enqueue, 1, gate, 10);
    watch.awaitArrival(n + 1);
  }
  // A last request behind everything: once it is served, the queue holds nothing that
  // was asked before it (the main loop does not run meanwhile).
  void drain() {
    Object *marker = NewObject(getContinuousLayoutClass(), NULL, MUIA_DocumentLayout_Document,
                               doc.get(), TAG_DONE);
    Object *markerView = (Object *)DoMethod(marker, MUIM_DocumentLayout_FindViewForPage, 1);
    DoMethod(renderer, MUIM_Renderer_Enqueue, 1, marker, -100);
    while (!hasPixels(markerView))
      std::this_thread::yield();
    DoMethod(renderer, MUIM_Renderer_Remove, -1, marker);
    MUI_DisposeObject(marker);
  }
  static Object *preview(Object *list, LONG page) {
    return (Object *)DoMethod(list, MUIM_DocumentView_FindViewForPage, page);
  }
  static Object *layoutOf(Object *pageview) { return (Object *)xget(pageview, MUIA_Parent); }

  fixtures::TempDir dir;
  std::string file;
  harness::Document doc;
  Object *renderer = nullptr;
  Object *gate = nullptr;
  Spy watch;
};

// With an outline the side panel titles its two pages "Tree" and "Thumbnails"; without one it
// holds the thumbnail list alone.
TEST_F(ThumbnailListTest, TheSidePanelTitlesTreeAndThumbnails) {
  for (bool outline : {true, false}) {
    SCOPED_TRACE(outline);
    std::string name = outline ? fixtures::writeLinks(dir / "outline.pdf").string() : file;
    Object *view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, name.c_str(),
                             MUIA_DocumentView_Renderer, renderer, TAG_DONE);
    ASSERT_TRUE(view);
    Object *list = findThumbnailList(view);
    ASSERT_TRUE(list);
    Object *panel = (Object *)xget(list, MUIA_Parent);
    std::vector<Object *> pages = harness::children(panel);
    if (!outline) {
      EXPECT_EQ(pages, std::vector<Object *>{list});
    } else {
      ASSERT_EQ(pages.size(), 3u);
      EXPECT_EQ(pages[2], list);
      std::vector<std::string> titles;
      for (Object *text : harness::children(pages[0]))
        titles.push_back((const char *)xget(text, MUIA_Text_Contents));
      EXPECT_EQ(titles, (std::vector<std::string>{"Tree", "Thumbnails"}));
    }
    MUI_DisposeObject(view);
  }
}

TEST_F(ThumbnailListTest, CreationNeedsADocument) {
  EXPECT_EQ(
      NewObject(getThumbnailListClass(), NULL, MUIA_ThumbnailList_Renderer, renderer, TAG_DONE),
      nullptr);
  Object *list = makeList();
  ASSERT_TRUE(list);
  EXPECT_EQ((APTR)xget(list, MUIA_DocumentView_Document), doc.get());
  IPTR untouched = 12345;
  EXPECT_TRUE(GetAttr(MUIA_OutlineView_Page, list, &untouched));
  EXPECT_EQ(untouched, 12345u);
  Object *third = preview(list, 3);
  ASSERT_TRUE(third);
  EXPECT_EQ(xget(third, MUIA_PageView_Page), 3u);
  EXPECT_EQ(xget(layoutOf(third), MUIA_DocumentLayout_Scaling),
            (IPTR)(THUMBNAIL_WIDTH << 16 | SCALING_FIXEDWIDTH));
  EXPECT_EQ(preview(list, 13), nullptr);
  MUI_DisposeObject(list);
}

TEST_F(ThumbnailListTest, PreviewsShowThePagesAtTheThumbnailScale) {
  Object *list = makeList();
  ASSERT_TRUE(list);
  // The render reads the box when it starts: let the window's layout settle first.
  holdRenderProcess();
  Screen screen(list, 240, 420);
  screen.round();
  watch.open();
  Object *first = preview(list, 1);
  screen.runUntil([&] { return hasPixels(first); });
  // The render process pushes its refresh after the pixels: draw them now.
  DoMethod(layoutOf(first), MUIM_DocumentLayout_Refresh);
  screen.round();
  EXPECT_TRUE(screen.savePng("thumbnails.png"));
  ASSERT_EQ(xget(first, MUIA_PageView_LayoutWidth), (IPTR)THUMBNAIL_WIDTH);

  float lw = (float)xget(first, MUIA_PageView_LayoutWidth),
        lh = (float)xget(first, MUIA_PageView_LayoutHeight);
  float scale = rendererPageScale(lw, lh, pdfGetPageMediaWidth(doc.get(), 1),
                                  pdfGetPageMediaHeight(doc.get(), 1));
  harness::Document own(file);
  ASSERT_TRUE(own);
  ASSERT_EQ(pdfDisplayPageSlice(own.get(), 1, scale, 0, 0, 0, 0, -1, -1, -1, -1, NULL, NULL), 1);
  pdfBitmap bm;
  pdfGetBitmap(own.get(), &bm);
  EXPECT_LE(bm.width, THUMBNAIL_WIDTH);
  ASSERT_EQ((LONG)xget(first, MUIA_PageView_ImageWidth), bm.width);
  ASSERT_EQ((LONG)xget(first, MUIA_PageView_ImageHeight), bm.height);
  // The image sits centred at the top of the view, the page number line below it; the
  // two-pixel frame of the current page covers its edge.
  LONG x0 = _mleft(first) + (_mwidth(first) - bm.width) / 2;
  LONG y0 = _mtop(first) + (bm.height < (LONG)lh ? ((LONG)lh - bm.height) / 2 : 0);
  int compared = 0, differing = 0;
  for (int y = 2; y < bm.height - 2; y++) {
    const uint32_t *row = (const uint32_t *)(bm.data + (size_t)y * bm.stride);
    for (int x = 2; x < bm.width - 2; x++) {
      compared++;
      if (view_test::rgb(screen.pixel(x0 + x, y0 + y)) != view_test::rgb(row[x])) {
        differing++;
      }
    }
  }
  EXPECT_GT(compared, 5000);
  EXPECT_EQ(differing, 0);
}

TEST_F(ThumbnailListTest, TheColumnCountFollowsTheWidth) {
  Object *list = makeList();
  ASSERT_TRUE(list);
  Screen screen(list, 150, 420);
  Object *first = preview(list, 1);
  Object *layout = layoutOf(first);
  std::vector<int> counts;
  for (int width : {150, 260, 360, 470, 260}) {
    SCOPED_TRACE(width);
    HeadlessDisplay::get().userResize(screen.window(), width, 420);
    screen.round();
    screen.round();  // the relayout pushed for the new width
    ASSERT_EQ(_width(first), THUMBNAIL_WIDTH);
    int inRow = 0;
    for (LONG p = 1; p <= 12; p++)
      inRow += _top(preview(list, p)) == _top(first);
    // As many 96-pixel cells as fit with 4 pixels between them, the row centred.
    int cols = (_mwidth(layout) + 4) / (THUMBNAIL_WIDTH + 4);
    EXPECT_EQ(inRow, cols);
    EXPECT_EQ(_left(first) - _mleft(layout), (_mwidth(layout) - (cols * 100 - 4)) / 2);
    if (cols > 1) {
      EXPECT_EQ(_top(preview(list, cols + 1)), _top(first) + _height(first) + 4);
    }
    counts.push_back(inRow);
  }
  EXPECT_EQ(counts.front(), 1);
  EXPECT_GT(counts[1], counts[0]);
  EXPECT_GT(counts[2], counts[1]);
  EXPECT_GT(counts[3], counts[2]);
  EXPECT_EQ(counts[4], counts[1]);
}

// Scrolls a layout so that the view's top is at its top edge.
void scrollTo(Object *layout, Object *view) {
  set(layout, MUIA_Virtgroup_Top,
      _top(view) - _mtop(layout) + (LONG)xget(layout, MUIA_Virtgroup_Top));
}

TEST_F(ThumbnailListTest, TheDocumentsPagesRenderBeforeThePreviews) {
  Object *view = makeView();
  ASSERT_TRUE(view);
  Object *list = findThumbnailList(view);
  ASSERT_TRUE(list);
  Object *docLayout = layoutOf((Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 1));
  Object *thumbLayout = layoutOf(preview(list, 1));
  Screen screen(view, 700, 500);
  screen.runUntil([&] { return hasPixels(preview(list, 1)); });
  drain();

  // Previews further down ask first, then the pages of the document scrolled to page 8.
  holdRenderProcess();
  size_t before = watch.copy(watch.enqueued).size();
  scrollTo(thumbLayout, preview(list, 7));
  screen.round();
  scrollTo(docLayout, (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 8));
  screen.round();
  std::vector<Request> asked = watch.copy(watch.enqueued);
  asked.erase(asked.begin(), asked.begin() + (long)before);
  std::vector<Object *> previews, pagesInSight;
  for (const Request &r : asked) {
    if (r.layout == thumbLayout) {
      EXPECT_EQ(r.priority, -1);
      previews.push_back(preview(list, r.page));
    } else if (r.layout == docLayout) {
      EXPECT_EQ(r.priority, 0);
      ASSERT_FALSE(previews.empty());  // asked after the previews
      if (DoMethod(docLayout, MUIM_DocumentLayout_IsPageVisible, r.page))
        pagesInSight.push_back((Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, r.page));
    }
  }
  ASSERT_FALSE(previews.empty());
  ASSERT_FALSE(pagesInSight.empty());

  // A request of the document's priority asked last holds the render process again: all
  // pages before it are rendered, and none of the previews.
  int n = watch.arrived();
  DoMethod(renderer, MUIM_Renderer_Enqueue, 2, gate, 0);
  watch.let(1);
  watch.awaitArrival(n + 1);
  EXPECT_EQ(withPixels(pagesInSight).size(), pagesInSight.size());
  EXPECT_TRUE(withPixels(previews).empty());
  watch.open();
}

// A new window shows its layouts before they are sized for its width: no page asks for a
// render before that, so page 1 is asked for first, once, at the box it is shown in, and its
// preview after it.
TEST_F(ThumbnailListTest, ANewViewAsksFirstForPageOneAtTheBoxItIsShownIn) {
  for (LONG mode : {LAYOUTMODE_SINGLE, LAYOUTMODE_CONTINUOUS}) {
    SCOPED_TRACE(mode);
    watch.enqueued.clear();
    Object *view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, file.c_str(),
                             MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode,
                             mode, MUIA_DocumentLayout_Scaling, SCALING_FITPAGE, TAG_DONE);
    ASSERT_TRUE(view);
    Object *list = findThumbnailList(view);
    ASSERT_TRUE(list);
    Object *page = (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 1);
    Screen screen(view, 700, 500);
    screen.runUntil([&] { return hasPixels(page) && hasPixels(preview(list, 1)); });
    drain();
    Object *docLayout = layoutOf(page), *thumbLayout = layoutOf(preview(list, 1));
    std::vector<Request> asked = watch.copy(watch.enqueued);
    std::erase_if(asked, [&](const Request &r) {
      return r.layout != docLayout && r.layout != thumbLayout;  // the drain's marker
    });
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0].layout, docLayout);
    EXPECT_EQ(asked[0].page, 1);
    EXPECT_EQ(asked[1].layout, thumbLayout);
    EXPECT_EQ(asked[1].page, 1);
    for (const Request &r : asked) {
      Object *pv = (Object *)DoMethod(r.layout, MUIM_DocumentLayout_FindViewForPage, r.page);
      EXPECT_EQ(r.width, (LONG)xget(pv, MUIA_PageView_LayoutWidth)) << r.page;
      EXPECT_EQ(r.height, (LONG)xget(pv, MUIA_PageView_LayoutHeight)) << r.page;
    }
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [&](const Request &r) { return r.layout == docLayout && r.page == 1; }),
              1);
  }
}

TEST_F(ThumbnailListTest, ThePageArrivingScrollsTheGridWithoutAPageNotification) {
  Object *view = makeView();
  ASSERT_TRUE(view);
  Object *list = findThumbnailList(view);
  ASSERT_TRUE(list);
  Screen screen(view, 600, 400);
  Object *thumbLayout = layoutOf(preview(list, 1));
  ASSERT_FALSE(DoMethod(thumbLayout, MUIM_DocumentLayout_IsPageVisible, 9));
  int ownPageNotes = 0;
  struct Hook counter = {{nullptr, nullptr}, countCall, nullptr, &ownPageNotes};
  DoMethod(thumbLayout, MUIM_Notify, MUIA_DocumentLayout_Page, MUIV_EveryTime, thumbLayout, 2,
           MUIM_CallHook, &counter);

  set(view, MUIA_DocumentView_Page, 9);
  screen.round();
  EXPECT_EQ(xget(thumbLayout, MUIA_DocumentLayout_Page), 9u);
  EXPECT_TRUE(DoMethod(thumbLayout, MUIM_DocumentLayout_IsPageVisible, 9));
  EXPECT_EQ(ownPageNotes, 0);
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 9u);
  DoMethod(thumbLayout, MUIM_KillNotifyObj, MUIA_DocumentLayout_Page, thumbLayout);

  screen.runUntil([&] { return hasPixels(preview(list, 8)) && hasPixels(preview(list, 9)); });
  DoMethod(thumbLayout, MUIM_DocumentLayout_Refresh);
  screen.round();
  EXPECT_TRUE(screen.savePng("documentview_thumbnails.png"));
  // The current preview is framed at the edge of its image, the others are not (the
  // page itself is white there).
  auto imageEdge = [&](LONG page) {
    Object *v = preview(list, page);
    return view_test::rgb(screen.pixel(
        _mleft(v) + (_mwidth(v) - (LONG)xget(v, MUIA_PageView_ImageWidth)) / 2, _mtop(v) + 20));
  };
  EXPECT_NE(imageEdge(9), 0xffffffu);
  EXPECT_EQ(imageEdge(8), 0xffffffu);
}

TEST_F(ThumbnailListTest, AClickOnAPreviewMovesTheDocumentView) {
  Object *view = makeView();
  ASSERT_TRUE(view);
  Object *list = findThumbnailList(view);
  ASSERT_TRUE(list);
  Screen screen(view, 600, 700);
  Object *docLayout = layoutOf((Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 1));
  Object *third = preview(list, 3);
  Object *thumbLayout = layoutOf(third);
  screen.runUntil([&] { return hasPixels(third); });
  DoMethod(thumbLayout, MUIM_DocumentLayout_Refresh);
  screen.round();
  ASSERT_LT(_top(third) + _height(third) / 2, _mbottom(thumbLayout));
  ASSERT_FALSE(DoMethod(docLayout, MUIM_DocumentLayout_IsPageVisible, 3));

  HeadlessDisplay::get().click(screen.window(), _left(third) + _width(third) / 2,
                               _top(third) + _height(third) / 3);
  screen.round();
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 3u);
  EXPECT_EQ(xget(docLayout, MUIA_DocumentLayout_Page), 3u);
  EXPECT_EQ(xget(thumbLayout, MUIA_DocumentLayout_Page), 3u);
  EXPECT_TRUE(DoMethod(docLayout, MUIM_DocumentLayout_IsPageVisible, 3));
}

TEST_F(ThumbnailListTest, ScalingAndZoomOfTheViewLeaveThePreviewsAlone) {
  Object *view = makeView();
  ASSERT_TRUE(view);
  Object *list = findThumbnailList(view);
  ASSERT_TRUE(list);
  Screen screen(view, 600, 400);
  Object *page = (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 1);
  IPTR zoom = xget(list, MUIA_DocumentLayout_Zoom);
  LONG before = (LONG)xget(page, MUIA_PageView_LayoutWidth);
  SetAttrs(view, MUIA_DocumentLayout_Scaling, SCALING_ZOOM, MUIA_DocumentLayout_Zoom, 0x30000,
           TAG_DONE);
  screen.round();
  EXPECT_NE((LONG)xget(page, MUIA_PageView_LayoutWidth), before);
  EXPECT_EQ(xget(preview(list, 1), MUIA_PageView_LayoutWidth), (IPTR)THUMBNAIL_WIDTH);
  EXPECT_EQ(xget(layoutOf(preview(list, 1)), MUIA_DocumentLayout_Scaling),
            (IPTR)(THUMBNAIL_WIDTH << 16 | SCALING_FIXEDWIDTH));
  EXPECT_EQ(xget(list, MUIA_DocumentLayout_Zoom), zoom);
}

TEST_F(ThumbnailListTest, CleanupWithdrawsTheQueuedRequests) {
  Object *list = makeList();
  ASSERT_TRUE(list);
  Object *thumbLayout = layoutOf(preview(list, 1));
  std::vector<Object *> previews;
  for (LONG p = 1; p <= 12; p++)
    previews.push_back(preview(list, p));
  holdRenderProcess();
  Screen screen(list, 240, 420);
  std::vector<Request> asked = watch.copy(watch.enqueued);
  ASSERT_GE(std::count_if(asked.begin(), asked.end(),
                          [&](const Request &r) { return r.layout == thumbLayout; }),
            2);

  set(screen.win, MUIA_Window_Open, FALSE);  // the withdrawal lets the held render go
  std::vector<Object *> removed = watch.copy(watch.removed);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], thumbLayout);
  // Previews taken by the render process before the withdrawal may have their pixels.
  size_t renderedAtCleanup = withPixels(previews).size();

  drain();
  EXPECT_EQ(withPixels(previews).size(), renderedAtCleanup);  // nothing of the list was left

  // Opened again, the previews ask again and get their pixels.
  set(screen.win, MUIA_Window_Open, TRUE);
  screen.runUntil([&] { return withPixels(previews).size() >= 2; });
}

}  // namespace
}  // namespace thumbnails
