// The single page layout: one spread of a document at a time (one page, or two side by
// side), turned by the mouse wheel at the top and bottom of a spread. The layout owns a
// page view for every page and the array that holds them; only the views of the current
// spread are members of its group.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"
#include "view/documentlayout_class.h"

#define MUIM_SinglePageLayout_Relayout QIRO_METHOD(kSinglePageLayout, 0x0b)

struct MUIP_SinglePageLayout_Relayout {
  STACKED ULONG MethodID;
};

ULONG create_SinglePageLayoutClass(void);
void delete_SinglePageLayoutClass(void);
Class *getSinglePageLayoutClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getSinglePageLayoutClassroot(void);
