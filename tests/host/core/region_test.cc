// Regions: union without overlap, inclusive corners, relative chain.
#include <gtest/gtest.h>

#include "host/graphics/region.h"

namespace {

// Builds regions from rectangles and checks them by total area, so the tests do not depend on how
// a region is cut into pieces. Corners are inclusive, hence the + 1 on each side, and an overlap
// between pieces would be counted twice and show up as too large a sum.
long area(Region *r) {
  long a = 0;
  for (RegionRectangle *rr = r->RegionRectangle; rr; rr = rr->Next)
    a += long(rr->bounds.MaxX - rr->bounds.MinX + 1) * (rr->bounds.MaxY - rr->bounds.MinY + 1);
  return a;
}

TEST(Regions, UnionMergesOverlapsAndKeepsInclusiveCorners) {
  Region *r = NewRegion();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->RegionRectangle, nullptr);
  Rectangle a{10, 10, 19, 19}, b{15, 15, 24, 24};
  EXPECT_TRUE(OrRectRegion(r, &a));
  EXPECT_TRUE(OrRectRegion(r, &b));
  // The squares share 15 to 19 on both axes, which is 5 * 5 = 25 pixels.
  EXPECT_EQ(area(r), 100 + 100 - 25);
  EXPECT_EQ(r->bounds.MinX, 10);
  EXPECT_EQ(r->bounds.MaxY, 24);
  // Chain rectangles are relative to the bounds.
  EXPECT_EQ(r->RegionRectangle->bounds.MinX, 0);
  EXPECT_EQ(r->RegionRectangle->bounds.MinY, 0);
  // A maximum below the minimum means no pixels, so the call succeeds and changes nothing.
  Rectangle empty{5, 5, 4, 4};
  EXPECT_TRUE(OrRectRegion(r, &empty));
  EXPECT_EQ(area(r), 175);
  DisposeRegion(r);
}

TEST(Regions, ClearAndAnd) {
  Region *r = NewRegion();
  Rectangle all{0, 0, 99, 99}, hole{10, 10, 19, 19}, keep{0, 0, 49, 99};
  OrRectRegion(r, &all);
  EXPECT_TRUE(ClearRectRegion(r, &hole));
  EXPECT_EQ(area(r), 10000 - 100);
  AndRectRegion(r, &keep);
  // The kept half is 50 * 100 pixels, and the hole lies wholly inside it.
  EXPECT_EQ(area(r), 5000 - 100);
  ClearRegion(r);
  EXPECT_EQ(area(r), 0);
  DisposeRegion(r);
}

}  // namespace
