// The toolkit: the classes the user interface is built from. See host/mui/*.h.
#pragma once

#include "host/graphics/pens.h"
#include "host/intuition.h"
#include "host/mui/application.h"
#include "host/mui/area.h"
#include "host/mui/classes.h"
#include "host/mui/group.h"
#include "host/mui/notify.h"
#include "host/mui/process.h"
#include "host/mui/widgets/widgets.h"
#include "host/mui/window.h"
