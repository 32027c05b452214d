// graphics regions: a set of pixels as non-overlapping rectangles with inclusive corners.
// The caller owns a region from NewRegion until DisposeRegion. The rectangle chain is
// rebuilt after each change: its rectangles are relative to the region's bounds.
#pragma once

#include <cairo.h>

#include "host/exec/types.h"

struct Rectangle {
  WORD MinX, MinY, MaxX, MaxY;  // inclusive
};

struct RegionRectangle {
  struct RegionRectangle *Next;
  struct RegionRectangle *Prev;
  struct Rectangle bounds;  // relative to the region's bounds.MinX/MinY
};

struct Region {
  struct Rectangle bounds;  // all zero when empty
  struct RegionRectangle *RegionRectangle;
};

struct Region *NewRegion(void);
void DisposeRegion(struct Region *region);
void ClearRegion(struct Region *region);
// Union, intersection and removal of a rectangle; an empty rectangle (Max < Min) adds or
// removes nothing. The BOOL results are FALSE only when memory ran out.
BOOL OrRectRegion(struct Region *region, const struct Rectangle *rectangle);
void AndRectRegion(struct Region *region, const struct Rectangle *rectangle);
BOOL ClearRectRegion(struct Region *region, const struct Rectangle *rectangle);

namespace host {
// The region as cairo sees it (pixel rectangles, exclusive far edges); owned by the region.
const cairo_region_t *RegionCairo(const struct Region *region);
}  // namespace host
