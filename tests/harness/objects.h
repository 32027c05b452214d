// Finding objects inside a window's tree: the children of a group and the first object of
// a class below an object. The objects stay their owners'.
#pragma once

#include <vector>

#include "host/mui.h"

namespace harness {

inline std::vector<Object *> children(Object *group) {
  std::vector<Object *> kids;
  MinList *list = nullptr;
  if (!GetAttr(MUIA_Group_ChildList, group, reinterpret_cast<IPTR *>(&list)) || !list)
    return kids;
  Object *state = reinterpret_cast<Object *>(list->mlh_Head), *child;
  while ((child = NextObject(&state)))
    kids.push_back(child);
  return kids;
}

// Depth first, in tree order; nullptr when there is none.
inline Object *findObject(Object *root, struct IClass *cl) {
  if (host::IsInstanceOf(root, cl))
    return root;
  for (Object *child : children(root))
    if (Object *found = findObject(child, cl))
      return found;
  return nullptr;
}

}  // namespace harness
