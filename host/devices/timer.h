// timer.device: the system time (a monotonic clock here) and delays. Our time value is
// TimeVal: the name timeval belongs to the C library.
#pragma once

#include "host/exec/io.h"

struct TimeVal {
  ULONG Seconds;
  ULONG Microseconds;
};

struct TimeRequest {
  struct IORequest Request;
  struct TimeVal Time;
};

#define UNIT_MICROHZ 0
#define UNIT_VBLANK 1
#define UNIT_ECLOCK 2
#define UNIT_WAITUNTIL 3
#define UNIT_WAITECLOCK 4

#define TR_ADDREQUEST CMD_NONSTD        // waits for Time
#define TR_GETSYSTIME (CMD_NONSTD + 1)  // fills Time
#define TR_SETSYSTIME (CMD_NONSTD + 2)

void GetSysTime(struct TimeVal *dest);

namespace host {
host::DeviceDriver *TimerDriver();
}  // namespace host
