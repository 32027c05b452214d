// Paging through a 200-page document in a document view: the pages scrolled away give
// their pixels back, so the pool holds only what is in sight or was in sight less than
// 150 ms ago, and no page is rendered that was never in sight.
#include "tests/view/view_test.h"

#include <deque>
#include <set>
#include <vector>

#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "support/system.h"
#include "tests/harness/fixtures.h"

namespace view_test {
namespace {

constexpr int kPages = 200;
constexpr uint64_t kFrameMs = 40;

TEST(ScrollTest, PagesOutOfSightGiveTheirPixelsBack) {
  fixtures::TempDir dir;
  std::string file = fixtures::writeMultiPage(dir / "long.pdf", kPages).string();
  Object *renderer = NewObject(getRendererClass(), NULL, TAG_DONE);
  ASSERT_TRUE(renderer);
  {
    Object *view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, file.c_str(),
                             MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode, 1,
                             MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH,
                             MUIA_DocumentView_OutlineVisible, FALSE, TAG_DONE);
    ASSERT_TRUE(view);
    Screen screen(view, 300, 400);
    std::vector<Object *> pv(kPages + 1);
    for (int p = 1; p <= kPages; p++)
      pv[p] = (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, p);
    Object *layout = (Object *)xget(pv[1], MUIA_Parent);
    // The pages the window shows now.
    auto inSight = [&] {
      std::set<int> pages;
      for (int p = 1; p <= kPages; p++)
        if (_flags(pv[p]) & MADF_SHOWN)
          pages.insert(p);
      return pages;
    };
    // The pages the render process counts as in sight (a 5-pixel margin around the area).
    auto nearSight = [&] {
      std::set<int> pages;
      for (int p = 1; p <= kPages; p++)
        if (DoMethod(layout, MUIM_DocumentLayout_IsPageVisible, p))
          pages.insert(p);
      return pages;
    };
    auto rendered = [&](int p) { return xget(pv[p], MUIA_PageView_ImageWidth) > 0; };
    // Pixel bytes of a page at its box size, at four bytes a pixel (an upper bound).
    auto pageBytes = [&](int p) {
      return (size_t)xget(pv[p], MUIA_PageView_LayoutWidth) *
             xget(pv[p], MUIA_PageView_LayoutHeight) * 4;
    };

    std::set<int> everInSight;
    std::deque<std::set<int>> recent;  // pages in or near sight during the last 150 ms
    memoryResetPeak();
    size_t startBytes = memoryStats().inuse;
    LONG step = _mheight(layout) / 3;
    for (int frame = 0;; frame++) {
      std::set<int> now = inSight();
      screen.runUntil([&] {
        for (int p : now)
          if (!rendered(p))
            return false;
        return true;
      });
      everInSight.insert(now.begin(), now.end());
      std::set<int> near = nearSight();
      near.insert(now.begin(), now.end());
      for (int p = 1; p <= kPages; p++) {
        if (!everInSight.count(p)) {
          EXPECT_FALSE(rendered(p)) << "page " << p << " rendered before it came into sight";
        }
      }
      recent.push_back(near);
      // A page hidden by the last scroll step is still in the oldest entry; its pixels go
      // once 150 ms have passed, at the main loop's next round.
      if (recent.size() > 150 / kFrameMs + 2)
        recent.pop_front();
      std::set<int> held;
      for (const auto &s : recent)
        held.insert(s.begin(), s.end());
      size_t bound = 0;
      for (int p : held)
        bound += pageBytes(p);
      MemoryStats stats = memoryStats();
      EXPECT_LE(stats.inuse - startBytes, bound) << "frame " << frame;
      EXPECT_LE(stats.peak - startBytes, bound) << "frame " << frame;
      memoryResetPeak();

      LONG top = (LONG)xget(layout, MUIA_Virtgroup_Top);
      if (top + _mheight(layout) >= (LONG)xget(layout, MUIA_Virtgroup_Height))
        break;
      set(layout, MUIA_Virtgroup_Top, top + step);
      screen.advance(kFrameMs);
    }
    EXPECT_EQ(xget(view, MUIA_DocumentView_Page), (IPTR)kPages);
    EXPECT_EQ(everInSight.size(), (size_t)kPages);
  }
  MUI_DisposeObject(renderer);
}

}  // namespace
}  // namespace view_test
