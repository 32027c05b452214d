// Family.mui: a Notify object with an ordered list of child objects it owns (menus).
#pragma once

#include "host/mui/notify.h"

#include <vector>

#define MUIC_Family "Family.mui"

#define MUIA_Family_Child 0x80471901  // I: a child; repeatable (MUIA_Group_Child is taken too)

namespace host::mui {
IPTR FamilyDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG FamilyDataSize;
// The children in order; empty for NULL or an object that is no family.
const std::vector<Object *> &FamilyChildren(Object *obj);
}  // namespace host::mui
