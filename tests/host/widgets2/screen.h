// A headless window around a root object, for the tests of these widgets.
#pragma once

#include <vector>

#include "host/display/headless/headless.h"
#include "host/graphics.h"
#include "host/mui.h"

namespace widgets2_test {

// Opens a window around a root object and lets a test feed it events and read its pixels. The
// application owns the window and the window owns the root, so the destructor frees them all and a
// caller must not dispose of the root itself. Input queued on the shared display has its effect
// once run() passes it on.
struct Screen {
  qiro::display::HeadlessDisplay &d = qiro::display::HeadlessDisplay::get();
  Object *win, *app;
  Screen(Object *root, LONG width, LONG height) {
    win = MUI_NewObject(MUIC_Window, MUIA_Window_Width, width, MUIA_Window_Height, height,
                        MUIA_Window_RootObject, root, TAG_DONE);
    app = MUI_NewObject(MUIC_Application, MUIA_Application_Window, win, TAG_DONE);
    set(win, MUIA_Window_Open, TRUE);
  }
  ~Screen() { MUI_DisposeObject(app); }
  qiro::display::Window *window() const {
    return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  }
  uint32_t pixel(LONG x, LONG y) const {
    return qiro::display::HeadlessDisplay::pixel(window(), x, y);
  }
  // Row by row from the top, so (x, y) is at y * width + x: in a window 400 wide, (5, 2) is
  // element 805.
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> v;
    for (LONG y = 0; y < window()->height(); ++y)
      for (LONG x = 0; x < window()->width(); ++x)
        v.push_back(pixel(x, y));
    return v;
  }
  // Handles everything queued.
  void run() {
    while (d.pending()) {
      ULONG sigs = 0;
      DoMethod(app, MUIM_Application_NewInput, &sigs);
    }
  }
};

}  // namespace widgets2_test
