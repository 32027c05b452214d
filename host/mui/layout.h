// The default group layout: children in a grid of rows and columns whose sizes share the
// free space by weight, each child clamped to its own limits and centred in its cell.
#pragma once

#include <vector>

#include "host/mui/area.h"

namespace host::mui {

struct GridSpec {
  LONG columns;  // children per row
  LONG hspacing, vspacing;
  bool sameWidth, sameHeight;
  bool stack;  // page mode: every child takes the whole area
};

// Sizes of the grid of these children (their outer sizes must be known).
MUI_MinMax GridMinMax(const std::vector<Object *> &kids, const GridSpec &spec);
// Places the children in the rectangle (window coordinates).
void GridLayout(const std::vector<Object *> &kids, const GridSpec &spec, LONG left, LONG top,
                LONG width, LONG height);

}  // namespace host::mui
