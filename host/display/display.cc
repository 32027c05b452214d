// The one Display of the program: back end choice, creation on first use, the main task's signal.
#include "host/display/display.h"

#include "host/display/headless/headless.h"
#include "host/devices/clipboard.h"
#include "host/exec.h"
#include "host/display/sdl/sdl.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace qiro::display {

namespace {
std::mutex g_lock;
std::unique_ptr<Display> g_display;
Display::Backend g_fallback = Display::Backend::Sdl;
std::function<void()> g_lostHook;  // read and written by g_lostHookTask alone
std::atomic<Task *> g_lostHookTask{nullptr};
std::atomic<bool> g_lost{false};
std::atomic<bool> g_told{false};

Display::Backend chosen() {
  const char *env = std::getenv("QIRO_DISPLAY");
  if (env && std::strcmp(env, "headless") == 0)
    return Display::Backend::Headless;
  if (env && std::strcmp(env, "sdl") == 0)
    return Display::Backend::Sdl;
  return g_fallback;
}
}  // namespace

void Display::select(Backend fallback) {
  std::lock_guard<std::mutex> l(g_lock);
  g_fallback = fallback;
}

Display &Display::get() {
  std::lock_guard<std::mutex> l(g_lock);
  if (!g_display) {
    if (chosen() == Backend::Headless)
      g_display = std::make_unique<HeadlessDisplay>();
    else
      g_display = std::make_unique<SdlDisplay>();
    // What the program copies (clipboard.device unit 0) goes to the desktop clipboard.
    host::SetClipboardSink(
        [d = g_display.get()](const std::string &utf8) { d->setClipboardText(utf8); });
  }
  return *g_display;
}

void Display::shutdown() {
  std::lock_guard<std::mutex> l(g_lock);
  // The sink holds a bare pointer to the display, so it is disconnected before the display is
  // destroyed.
  host::SetClipboardSink({});
  g_display.reset();
}

void Display::setLostHook(std::function<void()> hook) {
  g_lostHook = std::move(hook);
  g_lostHookTask = FindTask(nullptr);
}

// A hook that touches the dead connection brings the back end here again: that second time
// ends at once. Another thread that meets the dead connection first leaves the saving to the
// main task, which meets it on its next wait, and ends the program itself only if that does
// not come soon.
void Display::lost(const char *why) {
  if (!g_told.exchange(true))
    fprintf(stderr, "qiro: display: %s\n", why);
  Task *owner = g_lostHookTask;
  if (owner && FindTask(nullptr) != owner) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    _exit(kLostStatus);
  }
  if (!g_lost.exchange(true) && g_lostHook)
    g_lostHook();
  _exit(kLostStatus);
}

Display::Display() : main_(FindTask(nullptr)) {
  signalBit_ = AllocSignal(-1);
  // With no free signal bit the mask stays 0, and notify() then does nothing. Bit 20 would give
  // 0x100000.
  signal_ = signalBit_ >= 0 ? 1u << signalBit_ : 0;
}

Display::~Display() {
  if (signalBit_ >= 0)
    FreeSignal(signalBit_);
}

void Display::notify() {
  if (signal_)
    Signal(main_, signal_);
}

void Display::breakMain() {
  Signal(main_, SIGBREAKF_CTRL_C);
}

}  // namespace qiro::display
