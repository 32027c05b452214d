// qiro-bench app: the viewer program in the headless display, from creating the application
// object to the first pixels of page 1 in its viewer window, then quitting. The peer is the
// bridge alone: opening the file and rendering page 1 at the scale the window shows it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "app/classes.h"
#include "app/qiro.h"
#include "app/window.h"
#include "bench.h"
#include "bench/app_command.h"
#include "bridge.h"
#include "engine/poppler.h"
#include "host/display/headless/headless.h"
#include "host/dos/assigns.h"
#include "support/system.h"
#include "tests/harness/fixtures.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"

namespace {

using Clock = std::chrono::steady_clock;

Object *firstPage(Object *app) {
  Object *win = (Object *)DoMethod(app, MUIM_QIRO_FindWindowByID, -1);
  Object *view = nullptr;
  if (!win || !get(win, MUIA_QIROWindow_ActiveView, &view))
    return nullptr;
  return (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 1);
}

// The run's own settings, data and port in home: the user's stay untouched. FALSE when the
// classes cannot be made.
bool setUp(const fixtures::TempDir &home) {
  static char name[] = "qiro-bench";
  static char *argv[] = {name, nullptr};
  InitSystem(1, argv);
  qiro::display::HeadlessDisplay::get();
  fixtures::fs::create_directories(home / "env");
  fixtures::fs::create_directories(home / "runtime");
  fixtures::fs::permissions(home / "runtime", fixtures::fs::perms::owner_all);
  host::SetAssign("ENV", (home / "env").c_str());
  host::SetAssign("ENVARC", (home / "env").c_str());
  setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  if (createClasses() == -1)
    return true;
  fprintf(stderr, "qiro-bench app: the classes cannot be made\n");
  return false;
}

int app(const bench::Args &args) {
  if (args.positional().size() != 1 || !args.error().empty()) {
    fprintf(stderr, "usage: qiro-bench app %s\n", bench::commands().at("app").usage.c_str());
    return 2;
  }
  std::string file = args.positional()[0];
  fixtures::TempDir home;
  if (!setUp(home))
    return 1;
  if (args.has("command"))
    return benchCommands(file);
  pdfDelete(pdfNew(file.c_str()));  // the library's one-time set-up, which a running viewer has

  auto created = Clock::now();
  Object *app = qiroCreateApplication();
  qiroOpenFiles(app, {file});
  Object *pv = firstPage(app);
  if (!pv) {
    fprintf(stderr, "qiro-bench app: cannot open %s\n", file.c_str());
    qiroShutdown(app);
    deleteClasses();
    return 1;
  }
  for (;;) {
    ULONG signals = 0;
    DoMethod(app, MUIM_Application_NewInput, &signals);
    if (xget(pv, MUIA_PageView_ImageWidth) > 0)
      break;
    if (signals)
      Wait(signals);
  }
  ULONG signals = 0;
  DoMethod(app, MUIM_Application_NewInput, &signals);  // Ready and Refresh: the pixels are shown
  double firstPixelsMs = bench::elapsedMs(created);
  int pages = pdfGetPagesNum((void *)xget((Object *)DoMethod(app, MUIM_QIRO_FindWindowByID, -1),
                                          MUIA_QIROWindow_PDFDocument));
  bench::BridgeTimes bridge = bench::bridgeAlone(file, pv);

  auto quitting = Clock::now();
  qiroShutdown(app);
  double quitMs = bench::elapsedMs(quitting);
  deleteClasses();
  double peer = bridge.openMs + bridge.renderMs;
  printf("{\"pages\":%d,\"open_ms\":%s,\"first_pixels_ms\":%s,\"quit_ms\":%s,\"overhead\":%s}\n",
         pages, bench::ms(bridge.openMs).c_str(), bench::ms(firstPixelsMs).c_str(),
         bench::ms(quitMs).c_str(), bench::ms(peer > 0 ? firstPixelsMs / peer : 0).c_str());
  return 0;
}

}  // namespace

QIRO_BENCH_COMMAND(app, app, "[--command] FILE", {"--command"}, {"command"});
