// The host's device table: each device name and its driver.
#include <strings.h>

#include "host/devices/clipboard.h"
#include "host/devices/printer.h"
#include "host/devices/timer.h"

namespace host {

DeviceDriver *FindDeviceDriver(const char *name) {
  if (strcasecmp(name, "timer.device") == 0)
    return TimerDriver();
  if (strcasecmp(name, "clipboard.device") == 0)
    return ClipboardDriver();
  if (strcasecmp(name, "printer.device") == 0)
    return PrinterDriver();
  return nullptr;
}

}  // namespace host
