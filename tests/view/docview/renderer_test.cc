// The render queue and the render process on real documents: priority order, duplicates
// and the re-render mark, dropped requests, the render scale, withdrawal and disposal.
// The layouts are continuous layouts, mostly outside any window, seen through a subclass
// that answers the render process's visibility queries itself (every page is visible
// unless the test hides it), records them, can hold the render process inside one of them
// and counts the refreshes the main loop runs.
#include "tests/view/view_test.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "view/continuouslayout_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "engine/poppler.h"
#include "tests/harness/fixtures.h"

namespace view_test {
namespace {

// What the render process asked, in order, and a gate it waits at.
struct Probe {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> asked;  // pages, in the order the render process took them
  std::set<int> hidden;    // pages that answer "not visible"
  bool gateOpen = true;
  bool waiting = false;  // the render process is held at the gate
  int refreshes = 0;     // MUIM_DocumentLayout_Refresh run by the main loop

  void close() {
    std::lock_guard<std::mutex> g(lock);
    gateOpen = false;
  }
  void open() {
    std::lock_guard<std::mutex> g(lock);
    gateOpen = true;
    changed.notify_all();
  }
  // Blocks until the render process waits at the gate.
  void awaitHeld() {
    std::unique_lock<std::mutex> g(lock);
    changed.wait(g, [&] { return waiting; });
  }
  // Blocks until n queries were made.
  void awaitAsked(size_t n) {
    std::unique_lock<std::mutex> g(lock);
    changed.wait(g, [&] { return asked.size() >= n; });
  }
  std::vector<int> pages() {
    std::lock_guard<std::mutex> g(lock);
    return asked;
  }
};

struct MUI_CustomClass *probeClass;

DISPATCHER(ProbeDispatcher) {
  if (msg->MethodID == MUIM_DocumentLayout_Refresh) {
    Probe *probe = (Probe *)xget(obj, MUIA_UserData);
    std::lock_guard<std::mutex> g(probe->lock);
    probe->refreshes++;
  }
  if (msg->MethodID == MUIM_DocumentLayout_IsPageVisible) {
    Probe *probe = (Probe *)xget(obj, MUIA_UserData);
    int page = (int)((struct MUIP_DocumentLayout_IsPageVisible *)msg)->page;
    std::unique_lock<std::mutex> g(probe->lock);
    probe->asked.push_back(page);
    probe->waiting = true;
    probe->changed.notify_all();
    probe->changed.wait(g, [&] { return probe->gateOpen; });
    probe->waiting = false;
    return !probe->hidden.count(page);
  }
  return DoSuperMethodA(cl, obj, msg);
}

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    probeClass = MUI_CreateCustomClass(NULL, NULL, getContinuousLayoutClassroot(), 0,
                                       ENTRY(ProbeDispatcher));
  }
  static void TearDownTestSuite() { MUI_DeleteCustomClass(probeClass); }

  void SetUp() override {
    file = fixtures::writeMultiPage(dir / "pages.pdf", 6).string();
    doc = harness::Document(file);
    ASSERT_TRUE(doc);
    renderer = NewObject(getRendererClass(), NULL, TAG_DONE);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    probe.open();
    if (renderer)
      MUI_DisposeObject(renderer);
    for (Object *layout : layouts)
      MUI_DisposeObject(layout);
  }

  // A layout that the test disposes of, unless it goes into a window.
  Object *layout(void *document = nullptr) { return layouts.emplace_back(probeLayout(document)); }
  Object *probeLayout(void *document = nullptr) {
    return NewObject(probeClass->mcc_Class, NULL, MUIA_DocumentLayout_Document,
                     document ? document : doc.get(), MUIA_UserData, &probe,
                     MUIA_DocumentLayout_Columns, 1, TAG_DONE);
  }
  void enqueue(Object *l, int page, int priority = 0) {
    DoMethod(renderer, MUIM_Renderer_Enqueue, page, l, priority);
  }
  static Object *view(Object *l, int page) {
    return (Object *)DoMethod(l, MUIM_DocumentLayout_FindViewForPage, page);
  }
  // A last request through a second group marks the end of what came before.
  void drain() {
    Object *marker = layout();
    size_t before = probe.pages().size();
    enqueue(marker, 1, -100);
    for (;;) {
      std::vector<int> seen = probe.pages();
      if (seen.size() > before && xget(view(marker, 1), MUIA_PageView_ImageWidth) > 0)
        break;
      std::this_thread::yield();
    }
    std::lock_guard<std::mutex> g(probe.lock);
    probe.asked.pop_back();
  }

  fixtures::TempDir dir;
  std::string file;
  harness::Document doc;
  Object *renderer = nullptr;
  std::vector<Object *> layouts;
  std::vector<harness::Document> docs;
  Probe probe;
};

TEST_F(RendererTest, PriorityFirstThenArrivalAndOneRenderMorePerRepeat) {
  Object *l = layout();
  probe.close();
  enqueue(l, 1);
  probe.awaitHeld();  // page 1 is being served
  enqueue(l, 2, -1);
  enqueue(l, 3, -1);
  enqueue(l, 4, 0);
  enqueue(l, 2, -1);  // queued already: marked, not added
  enqueue(l, 1);      // being rendered: once more afterwards
  probe.open();
  drain();
  EXPECT_EQ(probe.pages(), (std::vector<int>{1, 4, 1, 2, 3, 2}));
}

TEST_F(RendererTest, TheSamePageOfTwoGroupsIsTwoRequests) {
  Object *a = layout(), *b = layout();
  probe.close();
  enqueue(a, 6);
  probe.awaitHeld();
  enqueue(a, 5);
  enqueue(b, 5);
  probe.open();
  drain();
  EXPECT_EQ(probe.pages(), (std::vector<int>{6, 5, 5}));
  EXPECT_GT(xget(view(a, 5), MUIA_PageView_ImageWidth), 0u);
  EXPECT_GT(xget(view(b, 5), MUIA_PageView_ImageWidth), 0u);
}

TEST_F(RendererTest, PagesOutOfSightOrBelowOneAreDroppedUnrendered) {
  Object *l = layout();
  probe.hidden = {2};
  enqueue(l, 0);
  enqueue(l, -3);
  enqueue(l, 2);
  drain();
  EXPECT_EQ(probe.pages(), (std::vector<int>{2}));  // pages <= 0 are not even looked at
  EXPECT_EQ(xget(view(l, 2), MUIA_PageView_ImageWidth), 0u);
}

TEST_F(RendererTest, TheScaleFitsTheTurnedPageIntoTheViewBox) {
  EXPECT_NEAR(rendererPageScale(400, 600, 612, 792), 0.6536, 0.0001);
  EXPECT_NEAR(rendererPageScale(400, 600, 792, 612), 0.5051, 0.0001);
}

// The nearest float to 408 / 300 lies above it: rounded up, 300 points at that scale made
// 409 rows for a 408-pixel box, the last of which the view cut off.
TEST_F(RendererTest, TheImageFillsItsViewBoxToTheLastPixel) {
  struct Case {
    float w, h;
    int rotation;
    LONG boxW, boxH;
    IPTR imageW, imageH;
  } cases[] = {
      {200, 300, 0, 272, 408, 272, 408}, {612, 792, 0, 400, 600, 400, 518},
      {595, 842, 0, 500, 708, 500, 708}, {300, 200, 1, 272, 408, 272, 408},
      {612, 792, 1, 400, 600, 400, 310},
  };
  std::vector<fixtures::MediaBox> boxes;
  for (const Case &c : cases)
    boxes.push_back({c.w, c.h});
  fixtures::writeFile(dir / "sizes.pdf", fixtures::makePagesPdf(boxes));
  void *sizes = docs.emplace_back(dir / "sizes.pdf").get();
  ASSERT_TRUE(sizes);
  Object *l = layout(sizes);
  for (int p = 1; p <= (int)std::size(cases); p++) {
    const Case &c = cases[p - 1];
    SetAttrs(view(l, p), MUIA_PageView_LayoutWidth, c.boxW, MUIA_PageView_LayoutHeight, c.boxH,
             MUIA_PageView_Rotation, c.rotation, TAG_DONE);
    enqueue(l, p);
  }
  drain();
  for (int p = 1; p <= (int)std::size(cases); p++) {
    SCOPED_TRACE(p);
    EXPECT_EQ(xget(view(l, p), MUIA_PageView_ImageWidth), cases[p - 1].imageW);
    EXPECT_EQ(xget(view(l, p), MUIA_PageView_ImageHeight), cases[p - 1].imageH);
  }
}

TEST_F(RendererTest, AnEmptyLayoutBoxRendersNothing) {
  Object *l = layout();
  SetAttrs(view(l, 1), MUIA_PageView_LayoutWidth, 0, MUIA_PageView_LayoutHeight, 0, TAG_DONE);
  enqueue(l, 1);
  drain();
  EXPECT_EQ(probe.pages(), (std::vector<int>{1}));
  EXPECT_EQ(xget(view(l, 1), MUIA_PageView_ImageWidth), 0u);
}

// The gate opens while Remove runs. Mostly Remove finds page 1 still being rendered and waits
// for it, but the render process may have got further first: either way the render last
// taken has ended when Remove returns, and nothing of the group is taken afterwards.
TEST_F(RendererTest, RemoveWaitsForTheRenderAndDoesNotQueueItAgain) {
  Object *l = layout();
  probe.close();
  enqueue(l, 1);
  probe.awaitHeld();
  enqueue(l, 1);  // marked for a second render
  enqueue(l, 2);
  std::thread opener([&] { probe.open(); });
  DoMethod(renderer, MUIM_Renderer_Remove, -1, l);
  std::vector<int> served = probe.pages();
  EXPECT_GT(xget(view(l, served.back()), MUIA_PageView_ImageWidth), 0u);
  opener.join();
  drain();
  EXPECT_EQ(probe.pages(), served);
  EXPECT_EQ(served.front(), 1);
}

// As with Remove, the render process may get ahead of the disposal; what it served before
// the disposal took the queue came in queue order, and the disposal ended the process.
TEST_F(RendererTest, DisposalFreesQueuedRequestsAndEndsTheProcess) {
  Object *l = layout();
  probe.close();
  enqueue(l, 1);
  probe.awaitHeld();
  for (int p = 2; p <= 6; p++)
    enqueue(l, p);
  enqueue(l, 1);
  std::thread opener([&] { probe.open(); });
  MUI_DisposeObject(renderer);
  opener.join();
  renderer = nullptr;
  std::vector<int> order = {1, 2, 3, 4, 5, 6, 1}, served = probe.pages();
  ASSERT_LE(served.size(), order.size());
  EXPECT_EQ(served, std::vector<int>(order.begin(), order.begin() + served.size()));
}

// A view that leaves its window while its page is rendered (a page turned, a tab closed) has
// no render info any more: the hand-over still reaches the application its layout is in.
TEST_F(RendererTest, AViewTakenDownDuringItsRenderIsStillRefreshed) {
  Object *l = probeLayout();
  Screen screen(l, 300, 400);
  probe.close();
  enqueue(l, 1);
  probe.awaitHeld();
  set(screen.win, MUIA_Window_Open, FALSE);
  ASSERT_EQ(muiRenderInfo(view(l, 1)), nullptr);
  int before;
  {
    std::lock_guard<std::mutex> g(probe.lock);
    before = probe.refreshes;
  }
  probe.open();
  drain();  // the render, with its pushes, is over
  screen.round();
  std::lock_guard<std::mutex> g(probe.lock);
  EXPECT_GT(probe.refreshes, before);
}

}  // namespace
}  // namespace view_test
