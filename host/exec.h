// exec: lists, tasks and signals, semaphores, message ports, memory, libraries and devices.
#pragma once

#include "host/exec/debug.h"
#include "host/exec/io.h"
#include "host/exec/libraries.h"
#include "host/exec/lists.h"
#include "host/exec/memory.h"
#include "host/exec/ports.h"
#include "host/exec/semaphores.h"
#include "host/exec/tasks.h"
#include "host/exec/types.h"
