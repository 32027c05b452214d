// The SDL back end on the dummy video driver: windows, presenting, and waking the main task's Wait.
#include "host/display/sdl/sdl.h"
#include "host/dos/assigns.h"
#include "host/exec.h"
#include "host/graphics.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

using namespace qiro::display;

namespace {

// Runs the SDL back end without a screen and checks drawing, the translation of SDL events, and
// that timers, other threads and process signals end the main task's Wait. Each test obtains the
// display through this helper, which names the dummy driver and selects the back end before asking
// for the display, since both choices have to stand when SDL starts. Tests that look at events or
// time empty the queue first.
Display &sdl() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Display::select(Display::Backend::Sdl);
  return Display::get();
}

// The display is made once a process, by whichever test comes first: T: is named before any.
class ComposeHome : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(mkdtemp(dir));
    setenv("QIRO_ASSIGN_T", dir, 1);
    unsetenv("XCOMPOSECACHE");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  char dir[32] = "/tmp/qiro-compose-XXXXXX";
};
ComposeHome *const composeHome =
    static_cast<ComposeHome *>(testing::AddGlobalTestEnvironment(new ComposeHome));

TEST(SdlDummy, OpensDrawsPresentsAndResizes) {
  Display &d = sdl();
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
  // The surface is fetched again after the resize, so that the reading below is made on the
  // window's current pixels.
  rp.setSurface(w->surface());
  EXPECT_EQ(ReadRGBPixel(&rp, 10, 10), PenColor(MPEN_FILL));  // contents kept
  w->presentAll();
  Event e;
  while (d.poll(e)) {
  }
}

// A document viewer does not hold off the desktop's screen saver while it runs.
TEST(SdlDummy, LeavesTheScreenSaverOn) {
  sdl();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

// The X library keeps the compose table it compiles for the input method in a private
// directory of T:, unless the user names a cache of their own.
TEST(SdlDummy, NamesAPrivateComposeCacheInT) {
  sdl();
  const char *cache = getenv("XCOMPOSECACHE");
  ASSERT_TRUE(cache);
  EXPECT_EQ(std::string(cache), std::string(composeHome->dir) + "/compose");
  EXPECT_TRUE(host::PrivateDir(cache));
}

TEST(SdlDummy, TranslatesWheelKeysButtonsTextAndDrops) {
  Display &d = sdl();
  auto w = d.openWindow({"SDL events", 40, 40});
  // SDL events name their window by number, and the back end has to map it back to the Window that
  // the last loop checks.
  const uint32_t id = dynamic_cast<SdlWindow &>(*w).id();
  Event e;
  while (d.poll(e)) {
  }
  SDL_Event ev = {};
  ev.type = SDL_MOUSEWHEEL, ev.wheel.windowID = id, ev.wheel.y = -1;  // towards the user: down
  SDL_PushEvent(&ev);
  ev = {};
  ev.type = SDL_KEYDOWN, ev.key.windowID = id, ev.key.keysym.scancode = SDL_SCANCODE_SPACE;
  SDL_PushEvent(&ev);
  ev = {};
  ev.type = SDL_MOUSEBUTTONDOWN, ev.button.windowID = id, ev.button.button = SDL_BUTTON_LEFT,
  ev.button.x = 7, ev.button.y = 9;
  SDL_PushEvent(&ev);
  ev = {};
  ev.type = SDL_TEXTINPUT, ev.text.windowID = id;
  std::strcpy(ev.text.text, "\xC3\xA9");
  SDL_PushEvent(&ev);
  ev = {};
  ev.type = SDL_DROPBEGIN, ev.drop.windowID = id;  // one drop of two files
  SDL_PushEvent(&ev);
  for (const char *f : {"/tmp/a b.pdf", "/tmp/c.pdf"}) {
    ev = {};
    // SDL hands the file name of a drop to the receiver, who frees it, so it must come from SDL's
    // own allocator.
    ev.type = SDL_DROPFILE, ev.drop.windowID = id, ev.drop.file = SDL_strdup(f);
    SDL_PushEvent(&ev);
  }
  ev = {};
  ev.type = SDL_DROPCOMPLETE, ev.drop.windowID = id;
  SDL_PushEvent(&ev);
  std::vector<Event> got;
  while (d.poll(e))
    got.push_back(e);
  // Eight SDL events become six: the wheel step gives a press and a release, key, button and text
  // give one each, and the four drop events join into one with both files.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0].code, rawkey::WheelDown);
  EXPECT_EQ(got[1].code, rawkey::WheelDown | kKeyUp);
  EXPECT_EQ(got[2].kind, Event::Kind::RawKey);
  EXPECT_EQ(got[2].code, rawkey::Space);
  EXPECT_EQ(got[3].code, kSelectDown);
  EXPECT_EQ(got[3].x, 7);
  EXPECT_EQ(got[3].y, 9);
  EXPECT_NE(got[3].qualifier & qualifier::LeftButton, 0);
  EXPECT_EQ(got[4].text, "\xC3\xA9");
  EXPECT_EQ(got[5].kind, Event::Kind::Drop);
  EXPECT_EQ(got[5].files, (std::vector<std::string>{"/tmp/a b.pdf", "/tmp/c.pdf"}));
  for (const Event &g : got)
    EXPECT_EQ(g.window, w.get());
}

// Keys that queued up while the program was busy keep the qualifiers held when they went, not
// those SDL holds once it has read them all: Ctrl+T typed then stays Ctrl+T.
TEST(SdlDummy, AQueuedKeyKeepsItsOwnQualifiers) {
  Display &d = sdl();
  auto w = d.openWindow({"SDL keys", 40, 40});
  const uint32_t id = dynamic_cast<SdlWindow &>(*w).id();
  Event e;
  while (d.poll(e)) {
  }
  SDL_SetModState(KMOD_NONE);  // Ctrl has been let go by the time the keys are read
  SDL_Event ev = {};
  ev.type = SDL_KEYDOWN, ev.key.windowID = id, ev.key.keysym.scancode = SDL_SCANCODE_T;
  ev.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&ev);
  ASSERT_TRUE(d.poll(e));
  EXPECT_EQ(e.kind, Event::Kind::RawKey);
  EXPECT_NE(e.qualifier & qualifier::Control, 0);
  while (d.poll(e)) {
  }
}

TEST(SdlDummy, WakeTimeEndsTheWait) {
  Display &d = sdl();
  auto w = d.openWindow({"SDL wait", 20, 20});
  Event e;
  while (d.poll(e)) {
  }
  // No input is due, so the wake time is what has to end this Wait.
  d.wakeAt(d.now() + 20);
  EXPECT_EQ(Wait(d.signal()), d.signal());
}

TEST(SdlDummy, SignalFromAnotherThreadEndsTheWait) {
  Display &d = sdl();
  Task *self = FindTask(nullptr);
  // The task is captured because FindTask(nullptr) inside the thread would return the thread's
  // own.
  std::thread t([self] { Signal(self, SIGBREAKF_CTRL_E); });
  EXPECT_EQ(Wait(SIGBREAKF_CTRL_E), SIGBREAKF_CTRL_E);
  t.join();
  (void)d;
}

TEST(SdlDummy, InterruptArrivesAsCtrlC) {
  Display &d = sdl();
  // An interrupt left pending by earlier code would end the first Wait before the raise was
  // tested. The display is fetched before this, as an uncaught SIGINT would end the process.
  SetSignal(0, SIGBREAKF_CTRL_C);
  std::raise(SIGINT);
  EXPECT_EQ(Wait(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
  // The first Wait cleared the signal, so the second one can be ended only by SIGTERM.
  std::raise(SIGTERM);
  EXPECT_EQ(Wait(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
  (void)d;
}

}  // namespace
