// Finding objects inside a document view: the children of a group and the first object of
// a class below it.
#pragma once

#include <vector>

#include "host/mui.h"

namespace searchoutline {

inline std::vector<Object *> children(Object *group) {
  std::vector<Object *> kids;
  auto *list = (struct MinList *)xget(group, MUIA_Group_ChildList);
  if (!list)
    return kids;
  Object *state = (Object *)list->mlh_Head, *child;
  while ((child = NextObject(&state)))
    kids.push_back(child);
  return kids;
}

// Depth first, in tree order; NULL when there is none.
inline Object *findObject(Object *root, struct IClass *cl) {
  if (host::IsInstanceOf(root, cl))
    return root;
  for (Object *child : children(root))
    if (Object *found = findObject(child, cl))
      return found;
  return nullptr;
}

}  // namespace searchoutline
