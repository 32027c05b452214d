// Rast port drawing: pens, modes, filled rectangles, lines, pixels and the clip stack.
#include "host/graphics/rastport.h"

#include "host/graphics/pens.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Shapes are drawn by building a cairo path in the rast port's context and handing it to fillPath,
// which applies the draw mode and the colour chosen by foreground. The pen position is shared by
// Move and Draw. Clip regions are kept as a stack of owned copies, and the top one is put into the
// context again after a push, a pop or a change of surface.
void setSource(cairo_t *cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

// Fills the current path the way the draw mode asks, in `argb` unless the mode inverts.
void fillPath(RastPort *rp, uint32_t argb) {
  cairo_t *cr = rp->cairo();
  cairo_save(cr);
  // DIFFERENCE with white turns each colour channel c into 255 - c, so 0x30 becomes 0xCF and a
  // second identical fill brings 0x30 back.
  if (rp->DrawMode & COMPLEMENT) {
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
  } else {
    // SOURCE replaces the pixel, alpha included, where cairo's default operator would blend.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, argb);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

uint32_t foreground(const RastPort *rp) {
  return (rp->DrawMode & INVERSVID) ? rp->BgColor : rp->FgColor;
}

}  // namespace

// PenColor replaces the colours given by the member initialisers. setSurface then creates the
// context, so cr_ exists even without a surface.
RastPort::RastPort(cairo_surface_t *surface) {
  FgColor = PenColor(FgPen);
  BgColor = PenColor(BgPen);
  setSurface(surface);
}

RastPort::~RastPort() {
  for (cairo_region_t *r : clips_)
    cairo_region_destroy(r);
  if (cr_)
    cairo_destroy(cr_);
  if (surface_)
    cairo_surface_destroy(surface_);
}

void RastPort::setSurface(cairo_surface_t *surface) {
  if (cr_)
    cairo_destroy(cr_);
  if (surface_)
    cairo_surface_destroy(surface_);
  surface_ = surface ? cairo_surface_reference(surface) : nullptr;
  // Without a surface, drawing goes nowhere: a 1×1 scratch surface keeps every call valid.
  cairo_surface_t *target =
      surface_ ? surface_ : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cr_ = cairo_create(target);
  // The context holds its own reference on the scratch surface. surface_ stays null, which is how
  // ReadRGBPixel knows there is nothing to read.
  if (!surface_)
    cairo_surface_destroy(target);
  // A new context starts with cairo's defaults and no clip, so both settings must be made again
  // here.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  applyClip();
}

void RastPort::applyClip() {
  // cairo_clip can only narrow the current clip; without this reset a pop could not widen it
  // again.
  cairo_reset_clip(cr_);
  if (clips_.empty())
    return;
  cairo_region_t *r = clips_.back();
  const int n = cairo_region_num_rectangles(r);
  cairo_new_path(cr_);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t b;
    cairo_region_get_rectangle(r, i, &b);
    cairo_rectangle(cr_, b.x, b.y, b.width, b.height);
  }
  // An empty region must block all drawing, so the path gets a rectangle that encloses nothing.
  if (n == 0)
    cairo_rectangle(cr_, 0, 0, 0, 0);
  cairo_clip(cr_);
}

void PushClip(RastPort *rp, const cairo_region_t *region) {
  cairo_region_t *r = cairo_region_copy(region);
  // Each entry is already cut down to the one below it, so applyClip needs only the top and
  // PopClip can simply drop it.
  if (!rp->clips_.empty())
    cairo_region_intersect(r, rp->clips_.back());
  rp->clips_.push_back(r);
  rp->applyClip();
}

void PushClipRect(RastPort *rp, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Inclusive corners 10 to 19 give a width of 10. Reversed corners give 0, hence an empty region
  // that hides everything until the pop.
  const cairo_rectangle_int_t b = {x1, y1, std::max(0, x2 - x1 + 1), std::max(0, y2 - y1 + 1)};
  cairo_region_t *r = cairo_region_create_rectangle(&b);
  PushClip(rp, r);
  cairo_region_destroy(r);
}

void PopClip(RastPort *rp) {
  if (rp->clips_.empty())
    return;
  cairo_region_destroy(rp->clips_.back());
  rp->clips_.pop_back();
  rp->applyClip();
}

void SetAPen(RastPort *rp, int32_t pen) {
  rp->FgPen = pen;
  rp->FgColor = PenColor(pen);
}

void SetAPenColor(RastPort *rp, uint32_t argb) {
  rp->FgPen = -1;
  rp->FgColor = argb;
}

void SetBPenColor(RastPort *rp, uint32_t argb) {
  rp->BgPen = -1;
  rp->BgColor = argb;
}

void SetDrMd(RastPort *rp, uint8_t mode) {
  rp->DrawMode = mode;
}

void RectFill(RastPort *rp, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1 || y2 < y1)
    return;
  cairo_new_path(rp->cairo());
  // The subtraction is done in double so that far-apart corners cannot overflow int32_t.
  cairo_rectangle(rp->cairo(), x1, y1, double(x2) - x1 + 1, double(y2) - y1 + 1);
  fillPath(rp, foreground(rp));
}

void Move(RastPort *rp, int32_t x, int32_t y) {
  rp->cp_x = x;
  rp->cp_y = y;
}

// Bresenham's line as one path of pixel squares, so that COMPLEMENT touches each pixel once.
void Draw(RastPort *rp, int32_t x, int32_t y) {
  cairo_t *cr = rp->cairo();
  cairo_new_path(cr);
  int32_t x0 = rp->cp_x, y0 = rp->cp_y;
  if (x0 == x || y0 == y) {
    cairo_rectangle(cr, std::min(x0, x), std::min(y0, y), std::abs(x - x0) + 1,
                    std::abs(y - y0) + 1);
  } else {
    const int32_t dx = std::abs(x - x0), dy = -std::abs(y - y0), sx = x0 < x ? 1 : -1,
                  sy = y0 < y ? 1 : -1;
    int64_t err = int64_t(dx) + dy;
    // From 0,0 to 3,1: dx = 3, dy = -1 and err starts at 2. The squares are (0,0), (1,0), (2,1)
    // and (3,1).
    for (;;) {
      cairo_rectangle(cr, x0, y0, 1, 1);
      if (x0 == x && y0 == y)
        break;
      // Taken once for both tests, because the x step changes err before the y test runs.
      const int64_t e2 = 2 * err;
      if (e2 >= dy)
        err += dy, x0 += sx;
      if (e2 <= dx)
        err += dx, y0 += sy;
    }
  }
  fillPath(rp, foreground(rp));
  Move(rp, x, y);
}

uint32_t ReadRGBPixel(RastPort *rp, int32_t x, int32_t y) {
  cairo_surface_t *s = rp->surface();
  if (!s || x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) ||
      y >= cairo_image_surface_get_height(s))
    return 0;
  // Pending cairo drawing must reach the image memory before it is read directly.
  cairo_surface_flush(s);
  uint32_t v;
  std::memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x,
              4);
  return v;
}
