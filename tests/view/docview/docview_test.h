// Shared pieces of the document view tests: the classes made once for the whole run, a
// headless window around a root object with a main loop to drive, pixel access, and a
// fixture with a render process and a document of five pages on disk.
// A Screen owns its application (and so its window and root object); a ViewTest owns its
// render process and the directory of its document.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/display/headless/headless.h"
#include "host/mui.h"
#include "tests/harness/fixtures.h"

namespace docview {

// Creates the document view classes before the first test and deletes them after the last.
class Environment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

class Screen {
 public:
  // A window of inner size width x height around root, opened at once.
  Screen(Object *root, int width, int height);
  ~Screen();
  Screen(const Screen &) = delete;
  Screen &operator=(const Screen &) = delete;

  // One round of the main loop: pending input and pushed methods.
  void step();
  // Runs the main loop until done() answers true, waiting for signals between rounds.
  void runUntil(const std::function<bool()> &done);
  // Moves the virtual clock on and runs what came due.
  void advance(uint64_t ms);

  uint32_t pixel(int x, int y) const;
  bool savePng(const std::string &name) const;  // into the test output directory
  qiro::display::Window *window() const;

  Object *app = nullptr;
  Object *win = nullptr;
};

// A render process and a document of five pages; the document views made over them.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A document view in layout mode `mode` at `scaling`, its outline hidden.
  Object *makeView(LONG mode, ULONG scaling);

  fixtures::TempDir dir;
  std::string file;
  Object *renderer = nullptr;
};

// The page view of a document view (or thumbnail list) for a page.
Object *pageView(Object *view, int page);
// Whether the page view holds rendered pixels.
bool hasPixels(Object *pv);
// Where a page view draws its image in the window: centred in its box.
LONG imageLeft(Object *pv);
LONG imageTop(Object *pv);

// Bytes of page pixels held in the guarded pool now.
size_t poolBytesInUse();

// The red, green and blue of a pixel word.
inline uint32_t rgb(uint32_t argb) {
  return argb & 0xffffff;
}

}  // namespace docview
