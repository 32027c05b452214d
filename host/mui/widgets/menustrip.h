// Menustrip.mui: a strip of menus (Menu.mui members, each holding Menuitem.mui members) that
// can be shown as a pop-up. The strip owns its menus.
#pragma once

#include "host/mui/widgets/menuentry.h"

#define MUIC_Menustrip "Menustrip.mui"

// parent, flags, x, y: shows the menus' items at x, y (window pixels) in the window of parent
// (an object of a shown window, or the window object) and waits for the user. Answers the
// chosen item's MUIA_UserData, or 0 when the user cancelled or nothing could be shown.
#define MUIM_Menustrip_Popup 0x80472021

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
}  // namespace host::mui
