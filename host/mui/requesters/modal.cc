// The modal loop: rounds of the application's input (or of the window alone when there is no
// application), waiting on the display's signal in between.
#include "host/mui/requesters/modal.h"

#include <utility>

#include "host/display/headless/headless.h"
#include "host/exec.h"
#include "host/mui/application.h"
#include "host/mui/data.h"
#include "host/mui/window.h"

namespace host::mui {

namespace {

std::function<void(Object *)> &idleHook() {
  static std::function<void(Object *)> hook;
  return hook;
}

// One round: events, pushed methods, presenting. Answers the signals to wait for.
ULONG round(Object *app, Object *win) {
  ULONG sigs = 0;
  if (app) {
    DoMethod(app, MUIM_Application_NewInput, &sigs);
    return sigs;
  }
  auto &display = qiro::display::Display::get();
  qiro::display::Event ev;
  while (display.poll(ev))
    if (ev.window == Window(win)->window.get())
      HandleDisplayEvent(win, &ev);
  Present(win);
  return display.signal();
}

bool waitForInput(Object *app, Object *win, ULONG sigs) {
  auto &display = qiro::display::Display::get();
  if (display.backend() == qiro::display::Display::Backend::Headless) {
    auto &headless = static_cast<qiro::display::HeadlessDisplay &>(display);
    if (!headless.pending() && idleHook())
      idleHook()(win);
    return headless.pending();
  }
  (void)app;
  if (Wait(sigs | SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) {
    SetSignal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);  // the main loop must still see the break
    return false;
  }
  return true;
}

}  // namespace

bool RunModal(Object *app, Object *win, qiro::display::Window *owner,
              const std::function<bool()> &done) {
  if (app) {
    set(app, MUIA_Application_Sleep, TRUE);  // before the window joins: it stays awake
    DoMethod(app, OM_ADDMEMBER, win);
  }
  set(win, MUIA_Window_Open, TRUE);
  bool ok = xget(win, MUIA_Window_Open) != 0;
  if (ok && owner) {
    Window(win)->window->setModalFor(owner);
    Window(win)->window->raise();  // the desktop may have stacked it before it knew the owner
  }
  while (ok) {
    const ULONG sigs = round(app, win);
    if (done())
      break;
    ok = waitForInput(app, win, sigs);
  }
  set(win, MUIA_Window_Open, FALSE);
  if (app) {
    DoMethod(app, OM_REMMEMBER, win);
    set(app, MUIA_Application_Sleep, FALSE);
  }
  return ok;
}

void SetModalIdleHook(std::function<void(Object *)> hook) {
  idleHook() = std::move(hook);
}

}  // namespace host::mui
