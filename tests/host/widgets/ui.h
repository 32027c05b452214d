// A window on the headless display for widget tests: open, give input, read pixels.
#pragma once

#include <gtest/gtest.h>

#include "host/display/headless/headless.h"
#include "host/graphics.h"
#include "host/mui.h"
#include "host/mui/widgets/widgets.h"

#include <vector>

namespace widgets_test {

using qiro::display::HeadlessDisplay;

struct Ui {
  HeadlessDisplay &d = HeadlessDisplay::get();
  Object *win = nullptr;
  Object *app = nullptr;

  explicit Ui(Object *root, LONG width = 320, LONG height = 120) {
    win = MUI_NewObject(MUIC_Window, MUIA_Window_Title, "Widgets", MUIA_Window_Width, width,
                        MUIA_Window_Height, height, MUIA_Window_RootObject, root, TAG_DONE);
    app = MUI_NewObject(MUIC_Application, MUIA_Application_Window, win, TAG_DONE);
    set(win, MUIA_Window_Open, TRUE);
  }
  ~Ui() {
    set(win, MUIA_Window_Open, FALSE);
    MUI_DisposeObject(app);
  }
  qiro::display::Window *window() const {
    return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  }
  // Handles everything queued.
  void run() {
    for (int i = 0; i < 8; ++i) {
      ULONG sigs = 0;
      DoMethod(app, MUIM_Application_NewInput, &sigs);
      if (!d.pending())
        break;
    }
  }
  uint32_t pixel(LONG x, LONG y) const { return HeadlessDisplay::pixel(window(), x, y); }
  // Pixels of the object's inner box that are not the given colour.
  int inkIn(Object *o, uint32_t background) const {
    int n = 0;
    for (LONG y = _mtop(o); y <= _mbottom(o); ++y)
      for (LONG x = _mleft(o); x <= _mright(o); ++x)
        n += pixel(x, y) != background;
    return n;
  }
  void click(Object *o) {
    d.click(window(), _mleft(o) + _mwidth(o) / 2, _mtop(o) + _mheight(o) / 2);
  }
};

// Records every value an attribute of an object is notified with.
struct Recorder {
  Hook hook{};
  std::vector<IPTR> values;
  Recorder(Object *source, ULONG attr) {
    hook.h_Entry = [](Hook *h, APTR, APTR msg) -> IPTR {
      static_cast<Recorder *>(h->h_Data)->values.push_back(*static_cast<IPTR *>(msg));
      return 0;
    };
    hook.h_Data = this;
    DoMethod(source, MUIM_Notify, attr, MUIV_EveryTime, source, 3, MUIM_CallHook, &hook,
             MUIV_TriggerValue);
  }
};

}  // namespace widgets_test
