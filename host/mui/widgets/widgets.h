// The toolkit's gadget classes: texts, fields, sliders, images, spaces, balance bars, page
// titles. One header per class; this one gathers them.
#pragma once

#include "host/mui/widgets/balance.h"
#include "host/mui/widgets/cycle.h"
#include "host/mui/widgets/gauge.h"
#include "host/mui/widgets/image.h"
#include "host/mui/widgets/list.h"
#include "host/mui/widgets/numeric.h"
#include "host/mui/widgets/rawimage.h"
#include "host/mui/widgets/rectangle.h"
#include "host/mui/widgets/slider.h"
#include "host/mui/widgets/string.h"
#include "host/mui/widgets/text.h"
#include "host/mui/widgets/title.h"
