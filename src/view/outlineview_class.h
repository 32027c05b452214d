// The outline view: the document's outline as a tree; choosing an entry reports its page.
// The view owns the outline items it got from the bridge (freed with the view); the
// document handle is not owned and must outlive the view.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

// I: document handle
#define MUIA_OutlineView_Document QIRO_ATTR(kOutlineView, 0x01)
// Set by the view on itself with a chosen page; notifies
#define MUIA_OutlineView_Page QIRO_ATTR(kOutlineView, 0x02)
// G: TRUE when the document has no outline
#define MUIA_OutlineView_IsEmpty QIRO_ATTR(kOutlineView, 0x03)

#define MUIM_OutlineView_NewEntrySelected QIRO_METHOD(kOutlineView, 0x01)

struct MUIP_OutlineView_NewEntrySelected {
  STACKED ULONG MethodID;
  STACKED APTR entry;
};

ULONG create_OutlineViewClass(void);
void delete_OutlineViewClass(void);
Class *getOutlineViewClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getOutlineViewClassroot(void);
