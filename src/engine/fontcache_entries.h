// Pattern entries as the font cache's own files make and walk them; not for the cache's users.
#pragma once

#include "engine/fontcache.h"

// Walks a list of records that begin with their node.
#define FOR_EACH(type, var, list)                                               \
  for (type *var = reinterpret_cast<type *>((list)->mlh_Head); var->n.mln_Succ; \
       var = reinterpret_cast<type *>(var->n.mln_Succ))

inline bool validElement(int element) {
  return element >= 0 && element < QFC_LAST_CRITERIA;
}

// A new entry with the value copied in (a string duplicated); NULL when memory runs out.
patternentry *entryNew(int element, int type, int id, const patternvalue *value, int excluding);
