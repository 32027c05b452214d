// Gauge.mui: a bar that fills as Current goes from 0 to Max, with an info text over it.
#pragma once

#include "host/mui/area.h"

#define MUIC_Gauge "Gauge.mui"

#define MUIA_Gauge_Current 0x80473301   // ISG: clamped to 0 ... Max
#define MUIA_Gauge_Max 0x80473302       // ISG: default 100
#define MUIA_Gauge_InfoText 0x80473303  // ISG: ISO-8859-1, copied; "%ld" shows Current
#define MUIA_Gauge_Horiz 0x80473304     // I: default TRUE; FALSE fills from the bottom

namespace host::mui {
IPTR GaugeDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG GaugeDataSize;
}  // namespace host::mui
