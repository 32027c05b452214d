// qiro-bench view: a document view in a headless window, scrolled from top to bottom in
// continuous fit-width mode. Reports the time to the first page's pixels against the bridge
// alone (opening the file and rendering that page), renders per page shown, the pixel pool's
// peak against the pixels in sight, and redraw frames per second.
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "bench.h"
#include "bridge.h"
#include "host/display/headless/headless.h"
#include "host/mui.h"
#include "host/mui/widgets/widgets.h"
#include "app/classes.h"
#include "engine/poppler.h"
#include "support/system.h"
#include "tests/harness/screen.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 600, kHeight = 800;
constexpr int kStepsPerScreen = 8;
constexpr uint64_t kFrameMs = 16;

// The program's classes, deleted when the run ends.
struct Classes {
  bool made = createClasses() == -1;
  ~Classes() { deleteClasses(); }
};

struct Run {
  Object *view = nullptr, *layout = nullptr;
  int pages = 0;

  Object *pageView(int p) {
    return reinterpret_cast<Object *>(DoMethod(view, MUIM_DocumentView_FindViewForPage, p));
  }
  bool hasPixels(int p) { return xget(pageView(p), MUIA_PageView_ImageWidth) > 0; }
  // Pixels, or the render process's refusal: a page that can never be rendered ends the wait.
  bool settled(int p) { return hasPixels(p) || xget(pageView(p), MUIA_PageView_Refused); }
  // The pages the window shows now.
  std::set<int> inSight() {
    std::set<int> seen;
    for (int p = 1; p <= pages; p++)
      if (_flags(pageView(p)) & MADF_SHOWN)
        seen.insert(p);
    return seen;
  }
};

// What a running viewer has done before it opens a document: the PDF library's global set-up
// and the user interface's fonts. Kept out of the time to the first pixels.
void warmUp(const std::string &file) {
  pdfDelete(pdfNew(file.c_str()));
  harness::Screen(MUI_NewObject(MUIC_Slider, TAG_DONE), 200, 40);
}

int view(const bench::Args &args) {
  if (args.positional().size() != 1 || !args.error().empty()) {
    fprintf(stderr, "usage: qiro-bench view %s\n", bench::commands().at("view").usage.c_str());
    return 2;
  }
  std::string file = args.positional()[0];
  static char name[] = "qiro-bench";
  static char *argv[] = {name, nullptr};
  InitSystem(1, argv);
  qiro::display::HeadlessDisplay &display = qiro::display::HeadlessDisplay::get();
  Classes classes;
  if (!classes.made) {
    fprintf(stderr, "qiro-bench view: the classes cannot be made\n");
    return 1;
  }
  Object *renderer = NewObject(getRendererClass(), NULL, TAG_DONE);
  warmUp(file);
  Run run;
  auto created = Clock::now();
  run.view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, file.c_str(),
                       MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode,
                       LAYOUTMODE_CONTINUOUS, MUIA_DocumentLayout_Scaling, SCALING_FITWIDTH,
                       MUIA_DocumentView_OutlineVisible, FALSE, TAG_DONE);
  if (!run.view) {
    fprintf(stderr, "qiro-bench view: cannot open %s\n", file.c_str());
    MUI_DisposeObject(renderer);
    return 1;
  }
  run.pages = pdfGetPagesNum((void *)xget(run.view, MUIA_DocumentView_Document));
  run.layout = (Object *)xget(run.pageView(1), MUIA_Parent);
  memoryResetPeak();
  MemoryStats start = memoryStats();
  auto screen = std::make_unique<harness::Screen>(run.view, kWidth, kHeight);
  screen->runUntil([&] { return run.settled(1); });
  screen->round();  // Ready and Refresh: the pixels reach the window
  double firstPixelsMs = bench::elapsedMs(created);
  bench::BridgeTimes bridge = bench::bridgeAlone(file, run.pageView(1));
  double peerMs = bridge.openMs + bridge.renderMs;

  std::set<int> shown;
  size_t visibleBytes = 0;
  int frames = 0;
  double redrawMs = 0;
  LONG step = _mheight(run.layout) / kStepsPerScreen;
  for (;;) {
    std::set<int> now = run.inSight();
    screen->runUntil([&] {
      for (int p : now)
        if (!run.settled(p))
          return false;
      return true;
    });
    shown.insert(now.begin(), now.end());
    size_t bytes = 0;
    for (int p : now)
      bytes += (size_t)xget(run.pageView(p), MUIA_PageView_ImageWidth) *
               xget(run.pageView(p), MUIA_PageView_ImageHeight) * 4;
    visibleBytes = std::max(visibleBytes, bytes);
    LONG top = (LONG)xget(run.layout, MUIA_Virtgroup_Top);
    if (top + _mheight(run.layout) >= (LONG)xget(run.layout, MUIA_Virtgroup_Height))
      break;
    auto frame = Clock::now();
    set(run.layout, MUIA_Virtgroup_Top, top + step);
    redrawMs += bench::elapsedMs(frame);
    frames++;
    display.advance(kFrameMs);
  }
  MemoryStats end = memoryStats();
  std::set<int> unseen;
  for (int p = 1; p <= run.pages; p++)
    if (run.hasPixels(p) && !shown.count(p))
      unseen.insert(p);

  uint64_t renders = end.allocations - start.allocations;
  printf(
      "{\"pages\":%d,\"open_ms\":%s,\"first_pixels_ms\":%s,\"bridge_render_ms\":%s,\"overhead\":%s,"
      "\"renders\":%"
      "llu,"
      "\"pages_shown\":%zu,\"renders_per_visible_page\":%s,\"peak_pool_bytes\":%zu,\"visible_pixel_"
      "bytes\":%zu,"
      "\"fps\":%s}\n",
      run.pages, bench::ms(bridge.openMs).c_str(), bench::ms(firstPixelsMs).c_str(),
      bench::ms(bridge.renderMs).c_str(),
      bench::ms(bridge.renderMs > 0 ? firstPixelsMs / peerMs : 0).c_str(),
      (unsigned long long)renders, shown.size(),
      bench::ms(shown.empty() ? 0 : (double)renders / shown.size()).c_str(), end.peak - start.inuse,
      visibleBytes, bench::ms(redrawMs > 0 ? frames / (redrawMs / 1000.0) : 0).c_str());
  screen.reset();
  MUI_DisposeObject(renderer);
  if (args.has("pages-visible-check") && !unseen.empty()) {
    fprintf(stderr, "qiro-bench view: %zu pages were rendered but never in sight (first: %d)\n",
            unseen.size(), *unseen.begin());
    return 1;
  }
  return 0;
}

}  // namespace

QIRO_BENCH_COMMAND(view, view, "FILE [--pages-visible-check]", {"--pages-visible-check"},
                   {"pages-visible-check"});
