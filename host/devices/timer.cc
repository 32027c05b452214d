// timer.device over CLOCK_MONOTONIC.
#include "host/devices/timer.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace {

// Serves each request on the calling thread: a delay sleeps inside beginIO(), so the request is
// complete when the call returns, and time queries share GetSysTime() with direct callers. The
// unit number is checked only on opening.
class Timer : public host::DeviceDriver {
 public:
  BYTE open(IORequest *, ULONG unit, ULONG) override {
    return unit <= UNIT_WAITECLOCK ? 0 : IOERR_OPENFAIL;
  }
  void beginIO(IORequest *io) override {
    auto *tr = reinterpret_cast<TimeRequest *>(io);
    io->io_Error = 0;
    switch (io->io_Command) {
      case TR_GETSYSTIME:
        GetSysTime(&tr->Time);
        break;
      case TR_ADDREQUEST:
        std::this_thread::sleep_for(std::chrono::seconds(tr->Time.Seconds) +
                                    std::chrono::microseconds(tr->Time.Microseconds));
        break;
      default:
        io->io_Error = IOERR_NOCMD;
    }
  }
};

}  // namespace

void GetSysTime(TimeVal *dest) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The clock's starting point is arbitrary, so only differences between two readings mean
  // anything.
  dest->Seconds = ULONG(ts.tv_sec);
  dest->Microseconds = ULONG(ts.tv_nsec / 1000);
}

namespace host {
DeviceDriver *TimerDriver() {
  static Timer timer;
  return &timer;
}
}  // namespace host
