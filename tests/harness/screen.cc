// The headless screen: window and application made with the toolkit's own calls, the loop
// run by MUIM_Application_NewInput.
#include "tests/harness/screen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace harness {

namespace {

// Input that makes more input (a pop-up's loop, a repeat) could run forever: a test that
// needs more rounds than this is broken.
constexpr int kMaxRounds = 1000;

}  // namespace

std::string outputPath(const std::string &name) {
  // The error_code overload keeps a file system error from throwing; the path is returned either
  // way, and savePng() answers false if the file can't be written.
  std::error_code error;
  std::filesystem::create_directories(QIRO_TEST_OUTPUT_DIR, error);
  return (std::filesystem::path(QIRO_TEST_OUTPUT_DIR) / name).string();
}

Screen::Screen(Object *root, LONG width, LONG height, Start start, Object *windowMenus,
               Object *appMenus) {
  display();
  win = MUI_NewObject(MUIC_Window, MUIA_Window_Title, "test", MUIA_Window_Width, width,
                      MUIA_Window_Height, height, MUIA_Window_Menustrip, windowMenus,
                      MUIA_Window_RootObject, root, TAG_DONE);
  app = MUI_NewObject(MUIC_Application, MUIA_Application_Title, "test", MUIA_Application_Menustrip,
                      appMenus, MUIA_Application_Window, win, TAG_DONE);
  if (start == open) {
    set(win, MUIA_Window_Open, TRUE);
    round();
  }
}

Screen::~Screen() {
  set(win, MUIA_Window_Open, FALSE);
  // The application owns the window, and the window owns root, so this one call frees all three.
  // Disposing of win or root as well would free them twice.
  MUI_DisposeObject(app);
}

void Screen::round() {
  ULONG signals = 0;
  DoMethod(app, MUIM_Application_NewInput, &signals);
}

void Screen::run() {
  int rounds = 0;
  // At least one round runs even with no input queued, so pushed methods and due timers get their
  // turn. The count rises only while input is left: after the 1000th round 1000 < 1000 fails and
  // the loop ends.
  do
    round();
  while (display().pending() && ++rounds < kMaxRounds);
  EXPECT_EQ(display().pending(), 0u) << "input still queued after " << kMaxRounds << " rounds";
}

void Screen::runUntil(const std::function<bool()> &done) {
  // No bound on the rounds here: done() has to come true in the end.
  for (;;) {
    ULONG signals = 0;
    DoMethod(app, MUIM_Application_NewInput, &signals);
    if (done())
      return;
    // done() is asked before the wait, so a condition met in this round never sleeps on a signal
    // that may not come. Zero signals means another round at once.
    if (signals)
      Wait(signals);
  }
}

void Screen::advance(uint64_t ms) {
  // The clock moves first, so that timers it makes due are handled in the round that follows.
  display().advance(ms);
  round();
}

qiro::display::Window *Screen::window() const {
  return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
}

uint32_t Screen::pixel(LONG x, LONG y) const {
  return qiro::display::HeadlessDisplay::pixel(window(), x, y);
}

std::vector<uint32_t> Screen::pixels() const {
  std::vector<uint32_t> v;
  // Pixel (x, y) ends up at index y * width + x.
  for (LONG y = 0; y < window()->height(); ++y)
    for (LONG x = 0; x < window()->width(); ++x)
      v.push_back(pixel(x, y));
  return v;
}

int Screen::inkIn(Object *o, uint32_t background) const {
  int n = 0;
  // _mright and _mbottom are the last pixels inside the box, hence <= in both loops.
  for (LONG y = _mtop(o); y <= _mbottom(o); ++y)
    for (LONG x = _mleft(o); x <= _mright(o); ++x)
      n += pixel(x, y) != background;
  return n;
}

void Screen::click(Object *o) const {
  // No round is run here; the click waits for the caller's round() or run().
  display().click(window(), _mleft(o) + _mwidth(o) / 2, _mtop(o) + _mheight(o) / 2);
}

bool Screen::savePng(const std::string &name) const {
  return qiro::display::HeadlessDisplay::savePng(window(), outputPath(name));
}

}  // namespace harness
