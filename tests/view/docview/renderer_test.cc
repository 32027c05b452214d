// The render queue and the render process on real documents: priority order, duplicates
// and the re-render mark, dropped requests, the render scale, withdrawal and disposal.
// The layouts are continuous layouts outside any window (every page counts as visible),
// seen through a subclass that records the render process's visibility queries and can
// hold the render process inside one of them.
#include "tests/view/view_test.h"

#include <atomic>
#include <cmath>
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
  if (msg->MethodID == MUIM_DocumentLayout_IsPageVisible) {
    Probe *probe = (Probe *)xget(obj, MUIA_UserData);
    int page = (int)((struct MUIP_DocumentLayout_IsPageVisible *)msg)->page;
    std::unique_lock<std::mutex> g(probe->lock);
    probe->asked.push_back(page);
    probe->waiting = true;
    probe->changed.notify_all();
    probe->changed.wait(g, [&] { return probe->gateOpen; });
    probe->waiting = false;
    if (probe->hidden.count(page))
      return FALSE;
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

  Object *layout(void *document = nullptr) {
    Object *l = NewObject(probeClass->mcc_Class, NULL, MUIA_DocumentLayout_Document,
                          document ? document : doc.get(), MUIA_UserData, &probe,
                          MUIA_DocumentLayout_Columns, 1, TAG_DONE);
    layouts.push_back(l);
    return l;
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

TEST_F(RendererTest, ScaleFitsTheTurnedPageIntoTheViewBox) {
  fixtures::writeFile(dir / "letter.pdf", fixtures::makePagesPdf({{612, 792}, {612, 792}}));
  void *letter = docs.emplace_back(dir / "letter.pdf").get();
  ASSERT_TRUE(letter);
  Object *l = layout(letter);
  for (int rotation : {0, 1}) {
    SCOPED_TRACE(rotation);
    Object *pv = view(l, 1 + rotation);
    SetAttrs(pv, MUIA_PageView_LayoutWidth, 400, MUIA_PageView_LayoutHeight, 600,
             MUIA_PageView_Rotation, rotation, TAG_DONE);
    enqueue(l, 1 + rotation);
    drain();
    float w = rotation ? 792.0f : 612.0f, h = rotation ? 612.0f : 792.0f;
    float scale = fminf(400.0f / w, 600.0f / h);
    EXPECT_NEAR(scale, rotation ? 0.5051 : 0.6536, 0.0001);
    // The bitmap of the turned page has the page's height across.
    EXPECT_EQ(xget(pv, MUIA_PageView_ImageWidth), (IPTR)std::ceil(w * (double)scale));
    EXPECT_EQ(xget(pv, MUIA_PageView_ImageHeight), (IPTR)std::ceil(h * (double)scale));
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

TEST_F(RendererTest, RemoveWaitsForTheRenderAndDoesNotQueueItAgain) {
  Object *l = layout();
  probe.close();
  enqueue(l, 1);
  probe.awaitHeld();
  enqueue(l, 1);  // marked for a second render
  enqueue(l, 2);
  std::thread opener([&] { probe.open(); });
  DoMethod(renderer, MUIM_Renderer_Remove, -1, l);
  EXPECT_GT(xget(view(l, 1), MUIA_PageView_ImageWidth), 0u);  // the render had ended
  opener.join();
  drain();
  EXPECT_EQ(probe.pages(), (std::vector<int>{1}));
}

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
  EXPECT_EQ(probe.pages(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace view_test
