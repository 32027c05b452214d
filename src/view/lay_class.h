// The grid layout: a virtual group that places its children in equal cells, as many
// columns as fit, and paints its background only into the gaps. Owns nothing beyond
// what its superclass owns.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIA_Lay_HorizSpacing QIRO_ATTR(kLay, 0x01)
#define MUIA_Lay_VertSpacing QIRO_ATTR(kLay, 0x02)
#define MUIA_Lay_Center QIRO_ATTR(kLay, 0x03)
#define MUIA_Lay_KeepPosition QIRO_ATTR(kLay, 0x04)

ULONG create_LayClass(void);
void delete_LayClass(void);
Class *getLayClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getLayClassroot(void);
