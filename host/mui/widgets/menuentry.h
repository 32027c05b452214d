// Menu.mui and Menuitem.mui: the titled entries of a menu strip. A menu's members are its
// items; an item's members are a submenu. Titles are kept as the caller's pointer unless the entry
// copies strings, in which case the entry owns its copy.
#pragma once

#include "host/mui/widgets/family.h"

#define MUIC_Menu "Menu.mui"
#define MUIC_Menuitem "Menuitem.mui"

#define MUIA_Menu_Title 0x80472031            // ISG: ISO-8859-1 text
#define MUIA_Menu_CopyStrings 0x80472032      // I: keep a copy of the title
#define MUIA_Menuitem_Title 0x80472041        // ISG: ISO-8859-1 text
#define MUIA_Menuitem_CopyStrings 0x80472042  // I: keep a copy of the title
#define MUIA_Menuitem_Shortcut \
  0x80473201  // ISG: STRPTR whose first letter, with the command key, chooses the item
#define MUIA_Menuitem_Trigger 0x80473202  // G, notifies: the item itself, each time it is chosen
#define MUIA_Menuitem_Enabled 0x80473203  // ISG, default TRUE: a disabled item cannot be chosen

#define NM_BARLABEL ((CONST_STRPTR)(IPTR)-1)  // as an item's title: a separator bar

#define MenuObject MUI_NewObject(MUIC_Menu
#define MenuitemObject MUI_NewObject(MUIC_Menuitem

namespace host::mui {
IPTR MenuDispatcher(struct IClass *cl, Object *obj, Msg msg);
IPTR MenuitemDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG MenuEntryDataSize;  // both classes
}  // namespace host::mui
