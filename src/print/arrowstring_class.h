// The arrow-string gadget (ArrowStringClass): a right-aligned digit field with an up and a
// down arrow button that add or take away a step. The number is the gadget's own
// MUIA_String_Integer (read, set and notified, whether typed or stepped). A group that owns
// its three children through the superclass.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIA_ArrowString_Changed \
  QIRO_ATTR(kArrowString, 1)  // SG: set TRUE after every step and on Return
#define MUIA_ArrowString_Step QIRO_ATTR(kArrowString, 2)  // I: default 1
#define MUIA_ArrowString_Min QIRO_ATTR(kArrowString, 3)   // I: default 1

#define MUIM_ArrowString_Increase QIRO_METHOD(kArrowString, 1)
#define MUIM_ArrowString_Decrease QIRO_METHOD(kArrowString, 2)

ULONG create_ArrowStringClass(void);
void delete_ArrowStringClass(void);
Class *getArrowStringClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getArrowStringClassroot(void);
