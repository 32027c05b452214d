// The rast port: drawing state (pens, draw mode, pen position, font, clip stack) over a cairo
// ARGB32 image surface. The window that owns the surface owns the rast port; the rast port keeps
// a reference on the surface and a cairo context, both released when it is destroyed.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

struct TextFont;

// Draw modes.
enum : uint8_t { JAM1 = 0, JAM2 = 1, COMPLEMENT = 2, INVERSVID = 4 };

struct RastPort {
  explicit RastPort(cairo_surface_t *surface = nullptr);
  ~RastPort();
  RastPort(const RastPort &) = delete;
  RastPort &operator=(const RastPort &) = delete;

  // Draws into another surface from now on (a resized window); the clip stack is kept.
  void setSurface(cairo_surface_t *surface);
  cairo_surface_t *surface() const { return surface_; }
  // The context for drawing of one's own; it carries the current clip. Leave its state as found.
  cairo_t *cairo() const { return cr_; }

  int32_t FgPen = 1, BgPen = 0;
  uint32_t FgColor = 0xFF000000, BgColor = 0xFFFFFFFF;  // the colours the pens stand for
  uint8_t DrawMode = JAM1;
  int32_t cp_x = 0, cp_y = 0;  // pen position; text is drawn with its baseline at cp_y
  TextFont *Font = nullptr;    // nullptr: the default font

 private:
  friend void PushClip(RastPort *, const cairo_region_t *);
  friend void PopClip(RastPort *);
  void applyClip();

  cairo_surface_t *surface_ = nullptr;
  cairo_t *cr_ = nullptr;
  std::vector<cairo_region_t *> clips_;  // each entry: the intersection of everything pushed so far
};

void SetAPen(RastPort *rp, int32_t pen);
void SetAPenColor(RastPort *rp, uint32_t argb);  // a colour of one's own instead of a palette pen
void SetBPenColor(RastPort *rp, uint32_t argb);
void SetDrMd(RastPort *rp, uint8_t mode);

// Fills x1..x2 × y1..y2, both corners included, in the foreground pen (COMPLEMENT inverts instead).
// An empty rectangle (x2 < x1 or y2 < y1) draws nothing.
void RectFill(RastPort *rp, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Move(RastPort *rp, int32_t x, int32_t y);
// A one-pixel line from the pen position to x, y, both ends included; the pen moves there.
void Draw(RastPort *rp, int32_t x, int32_t y);
// 0xAARRGGBB at x, y; 0 outside the surface.
uint32_t ReadRGBPixel(RastPort *rp, int32_t x, int32_t y);

// Clipping: a stack of regions in surface pixels; drawing reaches only their intersection.
void PushClip(RastPort *rp, const cairo_region_t *region);
void PushClipRect(RastPort *rp, int32_t x1, int32_t y1, int32_t x2,
                  int32_t y2);  // corners included
void PopClip(RastPort *rp);
