// Devices: timer.device and clipboard.device.
#pragma once

#include "host/devices/clipboard.h"
#include "host/devices/timer.h"
#include "host/exec.h"
