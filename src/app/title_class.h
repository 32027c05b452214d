// The tab bar of a viewer window, on the toolkit's Title class: keys that switch tabs, tabs
// dragged from another viewer window's bar, and the window's close request when its last tab
// is closed. It is the first child of the window's page group. Main task only.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIA_Title_IsDocumentTitle QIRO_ATTR(kTitle, 0x001)  // G: always TRUE

ULONG create_TitleClass(void);
void delete_TitleClass(void);
Class *getTitleClass(void);
struct MUI_CustomClass *getTitleClassroot(void);

// The character of a raw key on the default keymap, by key position, without qualifiers;
// 0 for keys that give none.
char qiroMapRawKey(UWORD code);
