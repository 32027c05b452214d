// Cycle.mui: a button that shows one of a list of entries; a click or a key steps to the next.
#pragma once

#include "host/mui/area.h"

#define MUIC_Cycle "Cycle.mui"

#define MUIA_Cycle_Entries 0x80473101  // I: NULL-terminated array of ISO-8859-1 strings, copied
#define MUIA_Cycle_Active 0x80473102   // ISG, notifies: index of the shown entry, kept in range

namespace host::mui {
IPTR CycleDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG CycleDataSize;
}  // namespace host::mui
