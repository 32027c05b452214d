// The host's device table: each device name and its driver.
#include <strings.h>

#include "host/exec/io.h"

namespace host {

DeviceDriver *FindDeviceDriver(const char *name) {
  (void)name;
  return nullptr;
}

}  // namespace host
