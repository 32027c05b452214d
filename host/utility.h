// utility: tag lists and hooks.
#pragma once

#include "host/exec/types.h"
#include "host/utility/hooks.h"
#include "host/utility/tags.h"
