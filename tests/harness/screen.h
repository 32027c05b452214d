// A headless window around a root object, the way the tests drive the user interface: input
// injected into the headless display, main loop rounds, pixels read back. A Screen owns its
// application, and through it the window and the root object. Main task only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/display/headless/headless.h"
#include "host/mui.h"

namespace harness {

// Where a test's output file of this name goes: the build tree's test output directory, made
// when missing. Never the directory the test was started from.
std::string outputPath(const std::string &name);

class Screen {
 public:
  enum Start { open, closed };

  // A window of inner size width x height around root. Opened at once with a round of the
  // loop, unless start is closed (the test opens it with MUIA_Window_Open). The menu strips,
  // when given, go to the window and to the application, which own them.
  Screen(Object *root, LONG width, LONG height, Start start = open, Object *windowMenus = nullptr,
         Object *appMenus = nullptr);
  ~Screen();
  Screen(const Screen &) = delete;
  Screen &operator=(const Screen &) = delete;

  // One round of the main loop: the window's pending input, pushed methods, due timers.
  void round();
  // Rounds until the display holds no more input; what input starts, ends in it. Fails the
  // test when input is still queued after a bound of rounds.
  void run();
  // Rounds until done() answers true, waiting for signals between rounds: for work of other
  // tasks, such as the render process.
  void runUntil(const std::function<bool()> &done);
  // Moves the virtual clock on and runs a round for what came due.
  void advance(uint64_t ms);

  qiro::display::HeadlessDisplay &display() const { return qiro::display::HeadlessDisplay::get(); }
  qiro::display::Window *window() const;
  uint32_t pixel(LONG x, LONG y) const;
  std::vector<uint32_t> pixels() const;  // the whole window, row by row
  // Pixels of the object's inner box that are not the given colour.
  int inkIn(Object *o, uint32_t background) const;
  // A click into the middle of the object.
  void click(Object *o) const;
  // A PNG of the window at outputPath(name); false when it cannot be written.
  bool savePng(const std::string &name) const;

  Object *app = nullptr;
  Object *win = nullptr;
};

}  // namespace harness
