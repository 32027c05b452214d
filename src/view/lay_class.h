// The grid layout: a virtual group that places its children in equal cells, as many
// columns as fit, and paints its background only into the gaps. Owns nothing beyond
// what its superclass owns.
#pragma once

#include "host/mui.h"

#define MUIA_Lay_HorizSpacing 0x8000b001
#define MUIA_Lay_VertSpacing 0x8000b002
#define MUIA_Lay_Center 0x8000b003
#define MUIA_Lay_KeepPosition 0x8000b004

ULONG create_LayClass(void);
void delete_LayClass(void);
Class *getLayClass(void);
struct MUI_CustomClass *getLayClassroot(void);
