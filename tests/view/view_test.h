// Shared pieces of the document view tests, over the harness's screen and class set-up: a
// fixture with a render process and a document of five pages on disk, and what the tests
// read of page views. A ViewTest owns its render process and the directory of its document.
// The library also holds the test programs' start, which makes the program's classes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/mui.h"
#include "tests/harness/document.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/screen.h"

namespace view_test {

using harness::Screen;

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

// The red, green and blue of a pixel word.
inline uint32_t rgb(uint32_t argb) {
  return argb & 0xffffff;
}

}  // namespace view_test
