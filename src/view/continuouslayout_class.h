// The continuous layouts: all pages of a document one below the other in one or two
// columns (ContinuousLayoutClass, over a virtual group) or in a grid of equal cells
// (ContinuousDynamicLayoutClass, over LayClass). One dispatcher serves both. The layout
// owns its array of page views; the views are its members and go with the group.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"
#include "view/documentlayout_class.h"

#define MUIM_ContinuousLayout_Relayout QIRO_METHOD(kContinuousLayout, 0x0a)
#define MUIM_ContinuousLayout_SetupPage QIRO_METHOD(kContinuousLayout, 0x0c)
#define MUIM_ContinuousLayout_ClippedPageOffset QIRO_METHOD(kContinuousLayout, 0x0d)

struct MUIP_ContinuousLayout_ClippedPageOffset {
  STACKED ULONG MethodID;
  SIPTR page;
};

ULONG create_ContinuousLayoutClass(void);
void delete_ContinuousLayoutClass(void);
Class *getContinuousLayoutClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getContinuousLayoutClassroot(void);

// Needs LayClass to exist.
ULONG create_ContinuousDynamicLayoutClass(void);
void delete_ContinuousDynamicLayoutClass(void);
Class *getContinuousDynamicLayoutClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getContinuousDynamicLayoutClassroot(void);
