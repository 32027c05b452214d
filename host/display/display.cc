// The one Display of the program: back end choice, creation on first use, the main task's signal.
#include "host/display/display.h"

#include "host/display/headless/headless.h"
#include "host/devices/clipboard.h"
#include "host/exec.h"
#include "host/display/sdl/sdl.h"

#include <cstdlib>
#include <cstring>

namespace qiro::display {

namespace {
// Holds the program's single display behind one mutex. get() builds it on first use from the
// environment or the selected fallback and connects the clipboard sink to it; shutdown() undoes
// both. A select() made after creation changes nothing until the display has been shut down.
std::mutex g_lock;
std::unique_ptr<Display> g_display;
Display::Backend g_fallback = Display::Backend::Sdl;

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
