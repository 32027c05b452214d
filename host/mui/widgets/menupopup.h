// The menu pop-up: a list of rows drawn over a window's own pixels while a modal loop of its
// own reads that window's input, until the user chooses a row or cancels. The pixels under
// the pop-up are put back afterwards. Main task only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/exec/types.h"

namespace qiro::display {
class Window;
}
struct TextFont;

namespace host::mui {

struct MenuPopupRow {
  std::string text;  // ISO-8859-1, as the toolkit's texts are
  bool header;       // a menu title: shown, not choosable
};

// What a pop-up on screen looks like, for tests that drive it.
struct MenuPopupView {
  qiro::display::Window *window;
  LONG left, top, width, height;  // the pop-up's box in window pixels
  LONG rowHeight;
  LONG firstRow;  // the row shown at the top (the pop-up scrolls when the window is too low)
  LONG shownRows;
  LONG highlight;               // the row under the pointer or keyboard, -1 none
  LONG rowTop(LONG row) const;  // window y of a row's top edge
};

// Shows rows at x, y (window pixels; moved inside the window when it would stick out) and
// answers the chosen row, or -1 when the user cancelled or nothing could be shown.
LONG RunMenuPopup(qiro::display::Window *window, TextFont *font,
                  const std::vector<MenuPopupRow> &rows, LONG x, LONG y);

// Called whenever a pop-up waits for input and none is pending (a test injects input here).
// Without one, a pop-up on the headless display ends as cancelled once its input runs out.
void SetMenuPopupIdleHook(std::function<void(const MenuPopupView &)> hook);

}  // namespace host::mui
