// Balance.mui: a bar between two objects of a group; dragging it moves space from one
// neighbour to the other by changing their weights, and the group is laid out again.
#pragma once

#include "host/mui/area.h"

#define MUIC_Balance "Balance.mui"

namespace host::mui {
IPTR BalanceDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG BalanceDataSize;
}  // namespace host::mui
