// The drawn part of a Listtree: the rows, scrolled by the tree's scroll bar and the wheel.
// It shares the tree's state, which the tree owns and which outlives the view.
#pragma once

#include "host/mui/widgets/listtreemodel.h"

// first: the view shows rows from there on (the scroll bar's notification).
#define MUIM_ListtreeView_Scroll 0x804721f1

struct MUIP_ListtreeView_Scroll {
  STACKED ULONG MethodID;
  STACKED LONG first;
};

namespace host::mui {

struct ListtreeState {
  ListtreeModel model;
  ListtreeModel::Node *active = nullptr;
  struct Hook *displayHook = nullptr;
  LONG top = 0;  // the first row shown
  Object *tree = nullptr, *view = nullptr, *bar = nullptr;
};

Object *NewListtreeView(ListtreeState *state);
// After the rows or the active node changed: keeps the scroll position in range, updates the
// bar and redraws what is shown.
void ListtreeChanged(ListtreeState *state);
// Scrolls so that the row is shown.
void ListtreeReveal(ListtreeState *state, LONG row);

}  // namespace host::mui
