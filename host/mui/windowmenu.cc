// Window menus: which strip, which input opens it, and raw keys to shortcut letters.
#include "host/mui/windowmenu.h"

#include <cstring>

#include "host/mui/application.h"
#include "host/mui/data.h"
#include "host/mui/widgets/menustrip.h"
#include "host/mui/window.h"

namespace host::mui {

namespace {

// Turns window input into menu choices. HandleWindowMenuInput picks the strip with stripOf, gets
// an item from the pop-up or from the letter ShortcutLetter finds, and passes it to
// ChooseMenuitem. Its result tells the caller whether the input was used up.
constexpr UWORD kCommandKeys = IEQUALIFIER_CONTROL | IEQUALIFIER_LCOMMAND | IEQUALIFIER_RCOMMAND;

Object *stripOf(Object *win) {
  if (auto strip = reinterpret_cast<Object *>(xget(win, MUIA_Window_Menustrip)))
    return strip;
  Object *app = Window(win)->app;
  return app ? reinterpret_cast<Object *>(xget(app, MUIA_Application_Menustrip)) : nullptr;
}

}  // namespace

// Each row covers consecutive codes from its base: 0x33 falls in the row at 0x31, index 2, which
// gives 'c'. Shift matters for one key only, 0x3a, which gives '?' instead of '/'.
char ShortcutLetter(UWORD code, UWORD qualifier) {
  // The platform numbers the letter keys by keyboard row.
  static const struct {
    UWORD base;
    const char *keys;
  } rows[] = {
      {0x01, "1234567890-="}, {0x10, "qwertyuiop[]"}, {0x20, "asdfghjkl;'"}, {0x31, "zxcvbnm,./"}};
  const bool shift = qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT);
  for (const auto &r : rows) {
    if (code < r.base || code >= r.base + std::strlen(r.keys))
      continue;
    const char c = r.keys[code - r.base];
    return shift && c == '/' ? '?' : c;
  }
  return 0;
}

bool HandleWindowMenuInput(Object *win, const IntuiMessage &im) {
  Object *strip = stripOf(win);
  if (!strip)
    return false;
  Object *item = nullptr;
  if (im.Class == IDCMP_MOUSEBUTTONS && im.Code == MENUDOWN) {
    WindowData *w = Window(win);
    item = RunMenustrip(strip, w->window.get(), nullptr, im.MouseX, im.MouseY);
    // Closing the pop-up without a choice still uses up the button press.
    if (!item)
      return true;
  } else if (im.Class == IDCMP_RAWKEY && (im.Qualifier & kCommandKeys) &&
             !(im.Code & IECODE_UP_PREFIX)) {
    // Only key presses get here, so releasing the key does not choose the item a second time.
    const char letter = ShortcutLetter(im.Code, im.Qualifier);
    item = letter ? FindMenuShortcut(strip, letter) : nullptr;
    if (!item)
      return false;
  } else {
    return false;
  }
  ChooseMenuitem(Window(win)->app, item);
  return true;
}

}  // namespace host::mui
