// Menustrip.mui: a strip of menus (Menu.mui members, each holding Menuitem.mui members, an item
// holding a submenu's items) shown as a pop-up, from a window's right mouse button or for a
// gadget. The strip owns its menus.
#pragma once

#include "host/mui/widgets/menuentry.h"

namespace qiro::display {
class Window;
}
struct TextFont;

#define MUIC_Menustrip "Menustrip.mui"

// parent, flags, x, y: shows the menus' items at x, y (window pixels) in the window of parent
// (an object of a shown window, or the window object) and waits for the user. Answers the
// chosen item's MUIA_UserData, or 0 when the user cancelled or nothing could be shown.
#define MUIM_Menustrip_Popup 0x80472021
// Around changes of the members: accepted; the strip is read afresh whenever it is shown.
#define MUIM_Menustrip_InitChange 0x80473211
#define MUIM_Menustrip_ExitChange 0x80473212

struct MUIP_Menustrip_Popup {
  STACKED ULONG MethodID;
  STACKED Object *parent;
  STACKED ULONG flags;  // none defined
  STACKED LONG x;
  STACKED LONG y;
};

#define MenustripObject MUI_NewObject(MUIC_Menustrip

namespace host::mui {
IPTR MenustripDispatcher(struct IClass *cl, Object *obj, Msg msg);
// Shows the strip at x, y in the display window and answers the chosen item, NULL when cancelled.
Object *RunMenustrip(Object *strip, qiro::display::Window *window, TextFont *font, LONG x, LONG y);
// The enabled item whose shortcut is key (any case), NULL when none.
Object *FindMenuShortcut(Object *strip, char key);
// The user chose item: its MUIA_Menuitem_Trigger notifies, then app (may be NULL) gets
// MUIA_Application_MenuAction with the item's user data.
void ChooseMenuitem(Object *app, Object *item);
}  // namespace host::mui
