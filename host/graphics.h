// graphics and cybergraphics: rast ports, pens, text, regions and pixel array writes.
#pragma once

#include "host/graphics/pens.h"
#include "host/graphics/pixelarray.h"
#include "host/graphics/rastport.h"
#include "host/graphics/region.h"
#include "host/graphics/text.h"
