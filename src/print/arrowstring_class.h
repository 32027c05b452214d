// The arrow-string gadget (ArrowStringClass): a right-aligned digit field with an up and a
// down arrow button that add or take away a step. The number is the gadget's own
// MUIA_String_Integer (read, set and notified, whether typed or stepped). A group that owns
// its three children through the superclass.
#pragma once

#include "host/mui.h"

#define MUIA_ArrowString_Changed 0x80010001  // SG: set TRUE after every step and on Return
#define MUIA_ArrowString_Step 0x80010002     // I: default 1
#define MUIA_ArrowString_Min 0x80010003      // I: default 1

#define MUIM_ArrowString_Increase 0x10101
#define MUIM_ArrowString_Decrease 0x10102

ULONG create_ArrowStringClass(void);
void delete_ArrowStringClass(void);
Class *getArrowStringClass(void);
struct MUI_CustomClass *getArrowStringClassroot(void);
