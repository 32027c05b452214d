// The outline view: the document's outline as a tree; choosing an entry reports its page.
// The view owns the outline items it got from the bridge (freed with the view); the
// document handle is not owned and must outlive the view.
#pragma once

#include "host/mui.h"

#define MUIA_OutlineView_Document 0x80004001  // I: document handle
#define MUIA_OutlineView_Page 0x80004002  // set by the view on itself with a chosen page; notifies
#define MUIA_OutlineView_IsEmpty 0x80004003  // G: TRUE when the document has no outline

#define MUIM_OutlineView_NewEntrySelected 0x4101

struct MUIP_OutlineView_NewEntrySelected {
  STACKED ULONG MethodID;
  STACKED APTR entry;
};

ULONG create_OutlineViewClass(void);
void delete_OutlineViewClass(void);
Class *getOutlineViewClass(void);
struct MUI_CustomClass *getOutlineViewClassroot(void);
