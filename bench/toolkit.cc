// qiro-bench toolkit: a headless window with a scroll group over 1000 children, scrolled
// through step by step. Reports redraw frames per second, the time of one main loop round
// with nothing to do, and how many draws went to children that were not in view (goal 0).
// The peer is a plain full repaint of the same window per step, measured in the same run.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench.h"
#include "host/display/headless/headless.h"
#include "host/graphics.h"
#include "host/mui.h"
#include "tests/harness/screen.h"

namespace {

struct Counts {
  long draws = 0, hiddenDraws = 0;
};
Counts g_counts;

DISPATCHER(pageDispatcher) {
  if (msg->MethodID == MUIM_Draw) {
    g_counts.draws++;
    Object *vg = reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
    bool visible = _bottom(obj) >= _mtop(vg) && _top(obj) <= _mbottom(vg) &&
                   _right(obj) >= _mleft(vg) && _left(obj) <= _mright(vg);
    if (!visible)
      g_counts.hiddenDraws++;
    DoSuperMethodA(cl, obj, msg);
    SetAPen(_rp(obj), MPEN_SHADOW);
    RectFill(_rp(obj), _mleft(obj), _mtop(obj), _mright(obj), _mtop(obj) + 1);
    return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

int toolkit(const bench::Args &args) {
  const int children = args.integer("children", 1000);
  const int step = args.integer("step", 40);
  MUI_CustomClass *page = MUI_CreateCustomClass(nullptr, MUIC_Area, nullptr, 0, pageDispatcher);
  Object *vg = MUI_NewObject(MUIC_Virtgroup, TAG_DONE);
  for (int i = 0; i < children; ++i)
    DoMethod(vg, OM_ADDMEMBER,
             NewObject(page->mcc_Class, nullptr, MUIA_FixHeight, 780, MUIA_Background, MUII_SHINE,
                       TAG_DONE));
  Object *sg = MUI_NewObject(MUIC_Scrollgroup, MUIA_Scrollgroup_Contents, vg, TAG_DONE);
  auto screen = std::make_unique<harness::Screen>(sg, 800, 600);
  qiro::display::Window *w = screen->window();
  if (!w) {
    fprintf(stderr, "qiro-bench toolkit: no window\n");
    return 1;
  }

  LONG height = static_cast<LONG>(xget(vg, MUIA_Virtgroup_Height));
  g_counts = {};
  int frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (LONG top = step; top + _mheight(vg) <= height; top += step, ++frames)
    set(vg, MUIA_Virtgroup_Top, top);
  double scrollMs = bench::elapsedMs(start);

  // Peer: repainting the whole window each step with the same drawing calls.
  RastPort rp(w->surface());
  start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    SetAPen(&rp, MPEN_SHINE);
    RectFill(&rp, 0, 0, w->width() - 1, w->height() - 1);
    w->presentAll();
  }
  double peerMs = bench::elapsedMs(start);

  const int rounds = 10000;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i)
    screen->round();
  double roundUs = bench::elapsedMs(start) * 1000.0 / rounds;

  double fps = frames / (scrollMs / 1000.0), peerFps = frames / (peerMs / 1000.0);
  printf(
      "{\"children\":%d,\"frames\":%d,\"fps\":%.1f,\"peer_fps\":%.1f,\"fps_ratio\":%.3f,"
      "\"newinput_us\":%.3f,\"draws\":%ld,\"hidden_child_draws\":%ld}\n",
      children, frames, fps, peerFps, fps / peerFps, roundUs, g_counts.draws, g_counts.hiddenDraws);
  screen.reset();
  MUI_DeleteCustomClass(page);
  return 0;
}

}  // namespace

QIRO_BENCH_COMMAND(toolkit, toolkit, "[--children N] [--step PIXELS]", {"--children", "--step"});
