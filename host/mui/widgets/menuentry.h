// Menu.mui and Menuitem.mui: the titled entries of a menu strip. A menu's members are its
// items. Titles are kept as the caller's pointer unless the entry copies strings, in which
// case the entry owns its copy.
#pragma once

#include "host/mui/widgets/family.h"

#define MUIC_Menu "Menu.mui"
#define MUIC_Menuitem "Menuitem.mui"

#define MUIA_Menu_Title 0x80472031            // ISG: ISO-8859-1 text
#define MUIA_Menu_CopyStrings 0x80472032      // I: keep a copy of the title
#define MUIA_Menuitem_Title 0x80472041        // ISG: ISO-8859-1 text
#define MUIA_Menuitem_CopyStrings 0x80472042  // I: keep a copy of the title

#define MenuObject MUI_NewObject(MUIC_Menu
#define MenuitemObject MUI_NewObject(MUIC_Menuitem

namespace host::mui {
IPTR MenuDispatcher(struct IClass *cl, Object *obj, Msg msg);
IPTR MenuitemDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG MenuEntryDataSize;  // both classes
}  // namespace host::mui
