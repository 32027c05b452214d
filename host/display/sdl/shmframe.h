// A window's pixels in memory shared with a local X server (MIT-SHM): cairo draws into it and a
// present has the server copy a rectangle from it to the window, so the pixels exist once. SDL's
// own window surface would hold a second copy of the window. Main task only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace qiro::display {

class ShmFrame {
 public:
  // A frame of width × height for the window, all black; nullptr unless the window is on an X
  // server that shares memory with us and shows 32-bit pixels laid out as cairo's.
  static std::unique_ptr<ShmFrame> open(SDL_Window *window, int32_t width, int32_t height);
  ~ShmFrame();  // finishes the surface: drawing through a reference kept since goes nowhere
  ShmFrame(const ShmFrame &) = delete;
  ShmFrame &operator=(const ShmFrame &) = delete;

  cairo_surface_t *surface() const { return surface_; }  // the frame's; valid while it lives
  // Shows the rectangle (within the frame) and returns once the server has read it.
  void present(int32_t x, int32_t y, int32_t w, int32_t h);

 private:
  struct X;
  explicit ShmFrame(std::unique_ptr<X> x);
  std::unique_ptr<X> x_;
  cairo_surface_t *surface_ = nullptr;
};

}  // namespace qiro::display
