// The SDL2 back end: real desktop windows. SDL is touched only from the main thread, which waits
// in SDL's own event wait (the display is the main task's wake source); other threads wake it
// with a pushed SDL event. A small thread turns SIGINT/SIGTERM from a self-pipe into CTRL_C.
#pragma once

#include "host/display/display.h"
#include "host/exec.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>

struct SDL_Window;
union SDL_Event;

namespace qiro::display {

class SdlWindow;
class ShmFrame;

class SdlDisplay final : public Display, public host::WakeSource {
 public:
  SdlDisplay();  // throws std::runtime_error when SDL's video cannot start
  ~SdlDisplay() override;

  Backend backend() const override { return Backend::Sdl; }
  std::unique_ptr<Window> openWindow(const WindowSpec &spec) override;
  std::unique_ptr<Window> openPopup(const PopupSpec &spec) override;
  bool poll(Event &ev) override;
  void unget(const Event &ev) override;
  uint64_t now() override;
  void wakeAt(uint64_t time) override;
  void setClipboardText(const std::string &utf8) override;
  std::string clipboardText() override;
  bool pointerOnScreen(int32_t &x, int32_t &y) override;
  void screenSize(int32_t &width, int32_t &height) override;

  void block() override;  // the main task's Wait
  void wake() override;   // any thread

 private:
  friend class SdlWindow;
  void translate(const SDL_Event &e);
  Event base(Event::Kind kind, uint32_t windowId);
  void watchBreaks();

  std::map<uint32_t, SdlWindow *> windows_;
  std::map<uint32_t, uint32_t> modalOwners_;  // a requester's window id: its owner's
  std::deque<Event> pending_;
  int32_t lastX_ = 0, lastY_ = 0;
  uint16_t buttons_ = 0;
  bool dropping_ = false;  // between the begin and the end of one drop
  Event drop_;

  uint32_t wakeEvent_ = 0;  // SDL user event type that only wakes
  std::thread::id mainThread_;
  std::atomic<uint64_t> wakeTime_{0};
  std::mutex lock_;
  std::condition_variable woken_;
  bool wakePending_ = false;  // guarded by lock_
  bool notified_ = false;     // main thread: signal() set, events not yet drained
  int stopPipe_[2] = {-1, -1};
  std::thread breaks_;
};

class SdlWindow final : public Window {
 public:
  SdlWindow(SdlDisplay &d, const WindowSpec &spec);
  SdlWindow(SdlDisplay &d, const PopupSpec &spec);
  ~SdlWindow() override;
  cairo_surface_t *surface() override { return surface_; }
  int32_t width() const override { return width_; }
  int32_t height() const override { return height_; }
  void setTitle(const std::string &utf8) override;
  void resize(int32_t width, int32_t height) override;
  void setSizeLimits(int32_t minw, int32_t minh, int32_t maxw, int32_t maxh) override;
  void present(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void position(int32_t &left, int32_t &top) const override;
  void frameInset(int32_t &left, int32_t &top) const override;
  void raise() override;
  void setModalFor(Window *owner) override;

  uint32_t id() const { return id_; }
  void adopt(int32_t width, int32_t height);  // the desktop changed our size

 private:
  SdlWindow(SdlDisplay &d, const WindowSpec &spec, uint32_t flags);
  void makeSurface(int32_t width, int32_t height);
  bool newLimits(const std::array<int32_t, 4> &limits);
  void keepModalsAbove();

  SdlDisplay &display_;
  SDL_Window *window_ = nullptr;
  uint32_t id_ = 0;
  std::unique_ptr<ShmFrame> frame_;     // where the X server reads the pixels itself
  cairo_surface_t *surface_ = nullptr;  // frame_'s surface, or an image of our own
  int32_t width_, height_;
  std::array<int32_t, 4> limits_{};  // the size limits last given
};

}  // namespace qiro::display
