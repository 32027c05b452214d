// The table of built-in toolkit classes: each is made on first use by name and lives for
// the whole run.
#pragma once

#include "host/intuition.h"

namespace host::mui {

struct BuiltinClass {
  const char *name;
  const char *super;  // another built-in class or ROOTCLASS
  ULONG dataSize;
  DispatcherFunc dispatcher;
};

// NULL for names not in the table.
const BuiltinClass *FindBuiltin(const char *name);

}  // namespace host::mui
