// Menustrip.mui: a family of menus that can be shown as a pop-up menu over a window.
// The pop-up is modal: MUIM_Menustrip_Popup returns when the user has chosen or given up.
#pragma once

#include "host/mui/widgets/menuitem.h"

#include <functional>

#define MUIC_Menustrip "Menustrip.mui"

#define MUIM_Menustrip_Popup 0x80471931  // parent, flags, x, y: 0 or the chosen item's MUIA_UserData

struct MUIP_Menustrip_Popup {
  STACKED ULONG MethodID;
  STACKED Object *parent;  // an object in the window the menu opens over
  STACKED ULONG flags;
  STACKED LONG x, y;       // window coordinates of the menu's top left corner
};

namespace host::mui {
IPTR MenustripDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG MenustripDataSize;

// What the open pop-up shows: one row per menu title and item, in window coordinates.
struct PopupRow {
  LONG left, top, width, height;
  Object *item;  // NULL for a menu title or a separator
};
// Called each time the open pop-up has been drawn and is about to wait for input; tests use
// it to give input to the modal loop. An empty function removes the hook.
void SetMenuPopupHook(std::function<void(const std::vector<PopupRow> &)> hook);
}  // namespace host::mui
