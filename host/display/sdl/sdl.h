// The SDL2 back end: real desktop windows. SDL is touched only from the main thread; a watcher
// thread waits on the X connection, the break pipe and the wake time, and calls the wake hook.
#pragma once

#include "host/display/display.h"

#include <atomic>
#include <deque>
#include <map>
#include <thread>

struct SDL_Window;
union SDL_Event;

namespace qiro::display {

class SdlWindow;

class SdlDisplay final : public Display {
 public:
  SdlDisplay();  // throws std::runtime_error when SDL's video cannot start
  ~SdlDisplay() override;

  Backend backend() const override { return Backend::Sdl; }
  std::unique_ptr<Window> openWindow(const WindowSpec& spec) override;
  bool poll(Event& ev) override;
  uint64_t now() override;
  void wakeAt(uint64_t time) override;
  void setClipboardText(const std::string& utf8) override;
  std::string clipboardText() override;

  // Events may have been read off the connection while presenting: get them seen.
  void recheck();

 private:
  friend class SdlWindow;
  void translate(const SDL_Event& e);
  Event base(Event::Kind kind, uint32_t windowId);
  void watch();
  void kick();

  std::map<uint32_t, SdlWindow*> windows_;
  std::deque<Event> pending_;
  int32_t lastX_ = 0, lastY_ = 0;
  uint16_t buttons_ = 0;

  int ctl_[2] = {-1, -1};
  std::atomic<int> xfd_{-1}, windowCount_{0};
  std::atomic<bool> armed_{true}, stop_{false};
  std::atomic<uint64_t> wakeTime_{0};
  std::thread watcher_;
};

class SdlWindow final : public Window {
 public:
  SdlWindow(SdlDisplay& d, const WindowSpec& spec);
  ~SdlWindow() override;
  cairo_surface_t* surface() override { return surface_; }
  int32_t width() const override { return width_; }
  int32_t height() const override { return height_; }
  void setTitle(const std::string& utf8) override;
  void resize(int32_t width, int32_t height) override;
  void setSizeLimits(int32_t minw, int32_t minh, int32_t maxw, int32_t maxh) override;
  void present(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void toFront() override;

  uint32_t id() const { return id_; }
  void adopt(int32_t width, int32_t height);  // the desktop changed our size

 private:
  SdlDisplay& display_;
  SDL_Window* window_ = nullptr;
  uint32_t id_ = 0;
  cairo_surface_t* surface_ = nullptr;
  int32_t width_, height_;
};

int x11ConnectionFd(SDL_Window* w);  // -1 when the window is not on X11

}  // namespace qiro::display
