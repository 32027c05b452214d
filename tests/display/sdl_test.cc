// The SDL back end on the dummy video driver: windows, presenting, and waking the main task's Wait.
#include "host/display/sdl/sdl.h"
#include "host/exec.h"
#include "host/graphics.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

using namespace qiro::display;

namespace {

// Runs the display code on SDL's dummy video driver, so no real screen is needed. Each test takes
// its display from sdl(), which sets the driver variable and selects the back end before it calls
// Display::get(). One test draws in a window and reads a pixel back after a resize; the others
// make Wait return by a wake time, by a Signal from a second thread and by process signals.
Display& sdl() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Display::select(Display::Backend::Sdl);
  return Display::get();
}

TEST(SdlDummy, OpensDrawsPresentsAndResizes) {
  Display& d = sdl();
  ASSERT_EQ(d.backend(), Display::Backend::Sdl);
  auto w = d.openWindow({"SDL test", 80, 60});
  EXPECT_EQ(w->width(), 80);
  RastPort rp(w->surface());
  SetAPen(&rp, MPEN_FILL);
  RectFill(&rp, 0, 0, 79, 59);
  w->presentAll();
  w->resize(120, 90);
  EXPECT_EQ(w->width(), 120);
  EXPECT_EQ(cairo_image_surface_get_height(w->surface()), 90);
  // The RastPort was made for the surface from before the resize, so it is pointed at the window's
  // present one before reading.
  rp.setSurface(w->surface());
  EXPECT_EQ(ReadRGBPixel(&rp, 10, 10), PenColor(MPEN_FILL));  // contents kept
  w->presentAll();
  Event e;
  while (d.poll(e)) {
  }
}

TEST(SdlDummy, WakeTimeEndsTheWait) {
  Display& d = sdl();
  auto w = d.openWindow({"SDL wait", 20, 20});
  Event e;
  // Empty the queue first, so that the Wait below is ended by the wake time and not by an event
  // left from opening the window.
  while (d.poll(e)) {
  }
  d.wakeAt(d.now() + 20);
  EXPECT_EQ(Wait(d.signal()), d.signal());
}

TEST(SdlDummy, SignalFromAnotherThreadEndsTheWait) {
  Display& d = sdl();
  // FindTask(nullptr) names the calling task, so it has to be asked here and not inside the
  // thread. A signal sent before Wait starts stays set, so either order of the two threads works.
  Task* self = FindTask(nullptr);
  std::thread t([self] { Signal(self, SIGBREAKF_CTRL_E); });
  EXPECT_EQ(Wait(SIGBREAKF_CTRL_E), SIGBREAKF_CTRL_E);
  t.join();
  (void)d;
}

TEST(SdlDummy, InterruptArrivesAsCtrlC) {
  Display& d = sdl();
  // Clears a CTRL-C left set earlier, which would end the first Wait before the raise had any
  // effect.
  SetSignal(0, SIGBREAKF_CTRL_C);
  std::raise(SIGINT);
  EXPECT_EQ(Wait(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
  std::raise(SIGTERM);
  EXPECT_EQ(Wait(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
  (void)d;
}

}  // namespace
