// The stopwatch over timer.device unit 0.
#include <cstdlib>

#include "support/system.h"

// Times intervals as the difference of two GetSysTime readings. A start call stores the base in
// tv0 or gtv0; the matching getter reads the clock again, subtracts and multiplies by the caller's
// factor, so 1000 gives milliseconds. The bases are shared globals: a second start moves the base
// for every user of that pair.
int timer_initialized = 0;
struct TimeRequest *timeio = nullptr;
struct Device *TimerBase = nullptr;
struct TimeVal tv0, tv1, gtv0, gtv1;

namespace {
double seconds(const TimeVal &t) {
  return t.Seconds + t.Microseconds / 1000000.0;
}
}  // namespace

void TimerInit(void) {
  if (timer_initialized)
    return;
  timeio = static_cast<TimeRequest *>(AllocVec(sizeof(TimeRequest), MEMF_PUBLIC | MEMF_CLEAR));
  if (!timeio)
    return;
  if (OpenDevice("timer.device", UNIT_MICROHZ, &timeio->Request, 0) != 0) {
    // The getters read the clock without the device, so the stopwatch still works.
    FreeVec(timeio);
    timeio = nullptr;
    return;
  }
  TimerBase = timeio->Request.io_Device;
  timer_initialized = 1;
  // Registered only once the device is open; TimerEnd clears the flag, so an explicit call before
  // exit makes the later one do nothing.
  std::atexit(TimerEnd);
}

void TimerEnd(void) {
  if (!timer_initialized)
    return;
  if (timeio)
    CloseDevice(&timeio->Request);
  FreeVec(timeio);
  timeio = nullptr;
  TimerBase = nullptr;
  timer_initialized = 0;
}

void __timerGStart(void) {
  GetSysTime(&tv0);
}
void __timerGlobalStart(void) {
  GetSysTime(&gtv0);
}

double __timerGetTime(void) {
  GetSysTime(&tv1);
  return seconds(tv1);
}

void __timerGetSysTime(struct TimeVal *tv) {
  GetSysTime(tv);
}

float __timerGGet(double factor) {
  GetSysTime(&tv1);
  return static_cast<float>(factor * (seconds(tv1) - seconds(tv0)));
}

float __timerGlobalGet(double factor) {
  GetSysTime(&gtv1);
  return static_cast<float>(factor * (seconds(gtv1) - seconds(gtv0)));
}
