// Regions over cairo_region_t, which keeps its rectangles merged and non-overlapping;
// the platform-shaped chain is rebuilt from it after each change.
#include "host/graphics/region.h"

#include <new>
#include <vector>

namespace {

// A cairo region holds the real set of pixels, and the public bounds and rectangle chain are a
// copy derived from it. Callers hold only the Region base, which impl casts back, so a Region
// passed in must come from NewRegion. Rectangle operations go through applyRect, which changes the
// cairo region and then calls rebuild.
struct RegionImpl : Region {
  cairo_region_t *pixels = nullptr;
  std::vector<::RegionRectangle> chain;
};

RegionImpl *impl(Region *r) {
  return static_cast<RegionImpl *>(r);
}
const RegionImpl *impl(const Region *r) {
  return static_cast<const RegionImpl *>(r);
}

// Corners are inclusive, so Max equal to Min is still one pixel wide or high.
bool isEmpty(const Rectangle *r) {
  return r->MaxX < r->MinX || r->MaxY < r->MinY;
}

cairo_rectangle_int_t toCairo(const Rectangle *r) {
  return {r->MinX, r->MinY, r->MaxX - r->MinX + 1, r->MaxY - r->MinY + 1};
}

BOOL rebuild(RegionImpl *r) {
  // On failure the old bounds and chain stay as they were.
  if (cairo_region_status(r->pixels) != CAIRO_STATUS_SUCCESS)
    return FALSE;
  int n = cairo_region_num_rectangles(r->pixels);
  // Resizing may move the elements, so links are set only afterwards, and chain pointers a caller
  // kept from before a change must not be used.
  r->chain.resize(n);
  r->bounds = Rectangle{0, 0, 0, 0};
  r->RegionRectangle = nullptr;
  if (n == 0)
    return TRUE;
  cairo_rectangle_int_t ext;
  cairo_region_get_extents(r->pixels, &ext);
  // Far edges turn from exclusive to inclusive: x 10 with width 5 gives MaxX 14.
  r->bounds = Rectangle{WORD(ext.x), WORD(ext.y), WORD(ext.x + ext.width - 1),
                        WORD(ext.y + ext.height - 1)};
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r->pixels, i, &c);
    RegionRectangle &rr = r->chain[i];
    // With ext.x 10, a rectangle at x 12 of width 3 is stored as 2 to 4.
    rr.bounds = Rectangle{WORD(c.x - ext.x), WORD(c.y - ext.y), WORD(c.x - ext.x + c.width - 1),
                          WORD(c.y - ext.y + c.height - 1)};
    rr.Prev = i ? &r->chain[i - 1] : nullptr;
    rr.Next = i + 1 < n ? &r->chain[i + 1] : nullptr;
  }
  r->RegionRectangle = &r->chain[0];
  return TRUE;
}

using RectOp = cairo_status_t (*)(cairo_region_t *, const cairo_rectangle_int_t *);

BOOL applyRect(Region *region, const Rectangle *rect, RectOp op) {
  if (!region || !rect)
    return FALSE;
  // Doing nothing is right for union and subtraction only; AndRectRegion handles empty rectangles
  // before it gets here.
  if (isEmpty(rect))
    return TRUE;
  cairo_rectangle_int_t c = toCairo(rect);
  if (op(impl(region)->pixels, &c) != CAIRO_STATUS_SUCCESS)
    return FALSE;
  return rebuild(impl(region));
}

}  // namespace

Region *NewRegion(void) {
  auto *r = new (std::nothrow) RegionImpl;
  if (!r)
    return nullptr;
  r->pixels = cairo_region_create();
  // cairo reports a failed allocation through the status of the returned region, not through a
  // null pointer.
  if (cairo_region_status(r->pixels) != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(r->pixels);
    delete r;
    return nullptr;
  }
  // The base fields have no initialisers; this gives them their empty values.
  rebuild(r);
  return r;
}

void DisposeRegion(Region *region) {
  if (!region)
    return;
  cairo_region_destroy(impl(region)->pixels);
  delete impl(region);
}

void ClearRegion(Region *region) {
  if (!region)
    return;
  cairo_region_destroy(impl(region)->pixels);
  impl(region)->pixels = cairo_region_create();
  rebuild(impl(region));
}

BOOL OrRectRegion(Region *region, const Rectangle *rect) {
  return applyRect(region, rect, cairo_region_union_rectangle);
}

void AndRectRegion(Region *region, const Rectangle *rect) {
  if (!region || !rect)
    return;
  if (isEmpty(rect)) {
    ClearRegion(region);
    return;
  }
  applyRect(region, rect, cairo_region_intersect_rectangle);
}

BOOL ClearRectRegion(Region *region, const Rectangle *rect) {
  return applyRect(region, rect, cairo_region_subtract_rectangle);
}

namespace host {
// The pointer is good only until ClearRegion or DisposeRegion, since both destroy this cairo
// region.
const cairo_region_t *RegionCairo(const Region *region) {
  return impl(region)->pixels;
}
}  // namespace host
