// The menu pop-up: a menu's rows in a popup window of its own, above every other window and
// kept on the screen, a submenu in another popup beside its row. A modal loop of its own reads
// the input of every window until the user chooses a row or cancels; the popups are gone when
// it returns. Main task only.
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
  enum class Kind {
    Item,      // chosen by the user: its id is the answer
    Title,     // a menu's title: shown with a rule under it
    Disabled,  // shown, not choosable
    Submenu,   // opens the rows of submenu beside it
  };
  std::string text;  // ISO-8859-1, as the toolkit's texts are
  Kind kind = Kind::Item;
  LONG id = -1;
  std::vector<MenuPopupRow> submenu;
};

// What one open popup looks like, for tests that drive it.
struct MenuPopupView {
  qiro::display::Window *window;  // the popup's own window
  LONG level;                     // 0: the menu, 1: a submenu of it, ...
  LONG left, top, width, height;  // the popup on the screen
  LONG rowHeight;
  LONG firstRow;  // the row shown at the top (a menu taller than the screen scrolls)
  LONG shownRows;
  LONG highlight;               // the row under the pointer or keyboard, -1 none
  LONG rowTop(LONG row) const;  // y of a row's top edge in the popup's window
};

// Shows rows with the menu's top left corner at x, y of window (window pixels: where the
// pointer is when a press opens it). Where it would stick out of the screen it opens to the
// other side of the point, and is moved into the screen when neither side has room. Answers
// the chosen item's id, or -1 when the user cancelled or nothing could be shown.
// An item is chosen by a click on it, or by a press, a drag and a release on it. The release of
// the press that opened the menu chooses nothing while the pointer has not moved; a release
// outside every popup, a press outside them or Escape end it choosing nothing.
LONG RunMenuPopup(qiro::display::Window *window, TextFont *font,
                  const std::vector<MenuPopupRow> &rows, LONG x, LONG y);

// Called with the deepest open popup whenever the menu waits for input and none is pending (a
// test injects input here). Without one, a menu on the headless display ends as cancelled
// once its input runs out.
void SetMenuPopupIdleHook(std::function<void(const MenuPopupView &)> hook);

}  // namespace host::mui
