// Devices: timer.device, clipboard.device and printer.device.
#pragma once

#include "host/devices/clipboard.h"
#include "host/devices/printer.h"
#include "host/devices/timer.h"
#include "host/exec.h"
