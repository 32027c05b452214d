// The headless back end: windows live only in memory, input comes from the test, time is virtual.
// Windows sit on a virtual screen: where the spec puts them, else side by side from the left.
// They are stacked in the order they opened, a raised one on top of the others, and popups
// above them all.
// Tests reach it with HeadlessDisplay::get(), which selects this back end when none exists yet.
#pragma once

#include "host/display/display.h"

#include <deque>
#include <vector>

namespace qiro::display {

class HeadlessWindow;

class HeadlessDisplay final : public Display {
 public:
  static HeadlessDisplay &get();
  HeadlessDisplay() = default;  // one of one's own beside the program's display (comparisons)

  Backend backend() const override { return Backend::Headless; }
  std::unique_ptr<Window> openWindow(const WindowSpec &spec) override;
  std::unique_ptr<Window> openPopup(const PopupSpec &spec) override;
  bool poll(Event &ev) override;
  void unget(const Event &ev) override;
  uint64_t now() override;
  void wakeAt(uint64_t time) override;
  void setClipboardText(const std::string &utf8) override;
  std::string clipboardText() override;
  void screenSize(int32_t &width, int32_t &height) override {
    width = screenWidth_, height = screenHeight_;
  }
  static constexpr int32_t kScreenWidth = 1920, kScreenHeight = 1080;
  // The virtual screen's size, kScreenWidth x kScreenHeight until a test sets another.
  void setScreenSize(int32_t width, int32_t height) {
    screenWidth_ = width, screenHeight_ = height;
  }

  // Input as a user would give it; every call queues events and wakes the main task.
  void inject(Event ev);
  void move(Window *w, int32_t x, int32_t y);
  void press(Window *w, int32_t x, int32_t y, uint16_t code = kSelectDown);
  void release(Window *w, int32_t x, int32_t y, uint16_t code = kSelectUp);
  void click(Window *w, int32_t x, int32_t y);
  void key(Window *w, uint16_t rawcode, uint16_t qual = 0);  // press and release
  void type(Window *w, const std::string &utf8);
  void wheel(Window *w, int steps);  // > 0 scrolls down (raw 0x7b), < 0 up (0x7a)
  void userResize(Window *w, int32_t width, int32_t height);
  void userClose(Window *w);
  void drop(Window *w, const std::vector<std::string> &paths);  // one drop of these files

  // Moves the virtual clock on; a wake time that is reached calls the wake function.
  void advance(uint64_t ms);

  // Bottom to top.
  const std::vector<HeadlessWindow *> &windows() const { return windows_; }
  // The topmost window that is not a popup; NULL when there is none.
  HeadlessWindow *front() const;
  size_t pending() const { return queue_.size(); }

  // Pixels as cairo holds them: 0xAARRGGBB words.
  static uint32_t pixel(Window *w, int32_t x, int32_t y);
  static bool savePng(Window *w, const std::string &path);

 private:
  friend class HeadlessWindow;
  Event at(Window *w, Event::Kind kind, int32_t x, int32_t y);

  std::deque<Event> queue_;
  std::vector<HeadlessWindow *> windows_;
  uint64_t clock_ = 0, wakeTime_ = 0;
  int32_t screenWidth_ = kScreenWidth, screenHeight_ = kScreenHeight;
  int32_t lastX_ = 0, lastY_ = 0;
  uint16_t buttons_ = 0;
  std::string clipboard_;
};

class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(HeadlessDisplay &d, const WindowSpec &spec);
  HeadlessWindow(HeadlessDisplay &d, const PopupSpec &spec);
  ~HeadlessWindow() override;
  cairo_surface_t *surface() override { return surface_; }
  int32_t width() const override { return width_; }
  int32_t height() const override { return height_; }
  void setTitle(const std::string &utf8) override { title_ = utf8; }
  void resize(int32_t width, int32_t height) override;
  void setSizeLimits(int32_t minw, int32_t minh, int32_t maxw, int32_t maxh) override;
  void present(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void position(int32_t &left, int32_t &top) const override { left = left_, top = top_; }
  void raise() override;
  void setModalFor(Window *owner) override { modalFor_ = owner; }

  const std::string &title() const { return title_; }
  int presents() const { return presents_; }
  int raises() const { return raises_; }
  int32_t minWidth() const { return minw_; }
  int32_t minHeight() const { return minh_; }
  bool popup() const { return popup_; }
  Window *modalFor() const { return modalFor_; }  // the last owner given

 private:
  void toTop();

  HeadlessDisplay &display_;
  cairo_surface_t *surface_ = nullptr;
  int32_t left_ = 0, top_ = 0;
  int32_t width_, height_, minw_ = 1, minh_ = 1, maxw_ = 32767, maxh_ = 32767;
  std::string title_;
  int presents_ = 0, raises_ = 0;
  bool popup_ = false;
  Window *modalFor_ = nullptr;
};

}  // namespace qiro::display
