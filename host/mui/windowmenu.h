// A window's menus: the right mouse button shows the window's menu strip (its own, else its
// application's) as a pop-up, and the command key (Ctrl, or the Super keys) with a letter chooses
// the item whose shortcut that letter is. The window or the application owns the strip.
#pragma once

#include "host/intuition.h"

namespace host::mui {
// Input no gadget ate: TRUE when it opened the menus or chose an item by its shortcut.
bool HandleWindowMenuInput(Object *win, const IntuiMessage &im);
// The letter of a raw key code with its qualifier as shortcuts name it, 0 for none.
char ShortcutLetter(UWORD code, UWORD qualifier);
}  // namespace host::mui
