// Call-back hooks. The hook belongs to whoever set it up.
#pragma once

#include "host/exec/lists.h"

struct Hook;
typedef IPTR (*HOOKFUNC)(struct Hook *hook, APTR object, APTR message);

struct Hook {
  struct MinNode h_MinNode;
  HOOKFUNC h_Entry;
  HOOKFUNC h_SubEntry;
  APTR h_Data;
};

IPTR CallHookPkt(struct Hook *hook, APTR object, APTR message);
