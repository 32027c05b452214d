// Menuitem.mui and Menu.mui: the entries of a menu and the menu that holds them.
// An item keeps its own copy of its title.
#pragma once

#include "host/mui/widgets/family.h"

#define MUIC_Menu "Menu.mui"
#define MUIC_Menuitem "Menuitem.mui"

#define MUIA_Menu_Title 0x80471911          // ISG: STRPTR, copied
#define MUIA_Menu_Enabled 0x80471912        // ISG, default TRUE
#define MUIA_Menuitem_Title 0x80471921      // ISG: STRPTR, copied; NM_BARLABEL for a separator
#define MUIA_Menuitem_CopyStrings 0x80471922  // I: accepted; titles are always copied
#define MUIA_Menuitem_Enabled 0x80471923    // ISG, default TRUE

#define NM_BARLABEL ((STRPTR)-1)

namespace host::mui {
IPTR MenuDispatcher(struct IClass *cl, Object *obj, Msg msg);
IPTR MenuitemDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG MenuDataSize, MenuitemDataSize;
}  // namespace host::mui
