// Hook calls.
#include "host/utility/hooks.h"

// Returns what the entry function returns, or 0 without one.
IPTR CallHookPkt(Hook *hook, APTR object, APTR message) {
  return hook && hook->h_Entry ? hook->h_Entry(hook, object, message) : 0;
}
