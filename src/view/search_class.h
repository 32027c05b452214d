// The search bar of a document view: a phrase field, previous and next buttons and an info
// text. It finds the phrase page by page and marks the hit on its page view. The bar owns
// its gadgets; the document view it searches is not owned.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

// S: Object *, the document view to search
#define MUIA_Search_DocumentView QIRO_ATTR(kSearch, 0x01)
// S: STRPTR, the info text (ISO-8859-1)
#define MUIA_Search_Info QIRO_ATTR(kSearch, 0x02)

// phrase: ISO-8859-1 as the toolkit's texts, nullptr for the phrase field's text; direction 1
// forward, -1 backward. Answers 1 when a hit was marked, 0 otherwise.
#define MUIM_Search_Search QIRO_METHOD(kSearch, 0x01)

struct MUIP_Search_Search {
  STACKED ULONG MethodID;
  STACKED STRPTR phrase;
  STACKED SIPTR direction;
};

ULONG create_SearchClass(void);
void delete_SearchClass(void);
Class *getSearchClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getSearchClassroot(void);
