// The peer of the viewer benchmarks: the bridge on its own, opening the file and rendering
// page 1 at the scale a page view shows it.
#pragma once

#include <string>

#include "host/mui.h"

namespace bench {

struct BridgeTimes {
  double openMs = 0;    // pdfNew alone
  double renderMs = 0;  // page 1 into the page view's box; 0 when the file does not open
};

// Main thread; pv is the page view of page 1, whose box gives the scale.
BridgeTimes bridgeAlone(const std::string &file, Object *pv);

}  // namespace bench
