// SDL2 back end: desktop windows, event translation, the main task's wait and the break self-pipe.
#include "host/display/sdl/sdl.h"

#include "host/display/sdl/keymap.h"
#include "host/display/sdl/shmframe.h"
#include "host/display/sdl/xconnection.h"
#include "host/dos/assigns.h"
#include "host/graphics/text.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace qiro::display {

namespace {

// SIGINT and SIGTERM only write a byte here; the watcher thread turns it into the break hook.
int g_breakPipe[2] = {-1, -1};

void onBreakSignal(int) {
  // The signal can land between a failed call and the check of errno in the interrupted code, so
  // the value is restored after write().
  const int saved = errno;
  const char b = 1;
  // The pipe is non-blocking, so the handler cannot hang; if the pipe is full, the bytes already
  // in it still wake the watcher.
  [[maybe_unused]] ssize_t n = write(g_breakPipe[1], &b, 1);
  errno = saved;
}

void makePipe(int fds[2]) {
  // O_NONBLOCK is what lets drain() stop at an empty pipe; O_CLOEXEC keeps the descriptors out of
  // programs started with exec.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("display: cannot make a pipe");
}

void drain(int fd) {
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

// The X library compiles the locale's compose table (half a megabyte of text) whenever an
// input method opens, unless a cache directory of the user's own is named: ours, in T:.
void cacheComposeTable() {
  if (std::getenv("XCOMPOSECACHE"))
    return;
  const std::string dir = host::AssignDir("T") + "/compose";
  std::error_code ec;
  if (std::filesystem::create_directories(dir, ec))
    chmod(dir.c_str(), 0700);
  if (!ec && host::PrivateDir(dir))
    setenv("XCOMPOSECACHE", dir.c_str(), 0);
}

// A monotonic clock, so changes to the system time do not move wake times. Its zero point is
// arbitrary; only differences mean something.
uint64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint16_t buttonCode(uint8_t sdlButton, bool down) {
  // Buttons other than right and middle count as the select button. buttonQualifier() must group
  // them the same way, or a press and its held bit would disagree.
  uint16_t c = sdlButton == SDL_BUTTON_RIGHT    ? kMenuDown
               : sdlButton == SDL_BUTTON_MIDDLE ? kMiddleDown
                                                : kSelectDown;
  return down ? c : uint16_t(c | kKeyUp);
}

uint16_t buttonQualifier(uint8_t sdlButton) {
  return sdlButton == SDL_BUTTON_RIGHT    ? qualifier::RButton
         : sdlButton == SDL_BUTTON_MIDDLE ? qualifier::MidButton
                                          : qualifier::LeftButton;
}

}  // namespace

SdlDisplay::SdlDisplay() : mainThread_(std::this_thread::get_id()) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The click that activates a window acts in it too; else one that comes right after the window
  // got the focus (just opened, or given back by a menu) is lost.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window surface through the window system's own image transfer: no GL for a blit.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A document viewer leaves the screen saver to the desktop (SDL's default, made for games,
  // would hold it off for as long as the program runs).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  cacheComposeTable();
  PrepareFonts();  // the display's start-up hides it
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("display: ") + SDL_GetError());
  // Without a desktop SDL falls back to drivers that show nothing; only a caller that asks for
  // one by name gets it.
  const char *driver = SDL_GetCurrentVideoDriver();
  if (!SDL_getenv("SDL_VIDEODRIVER") && driver &&
      (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy") || !strcmp(driver, "evdev"))) {
    SDL_Quit();
    const bool named = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
    throw std::runtime_error(named ? "display: the desktop named by DISPLAY or WAYLAND_DISPLAY "
                                     "cannot be reached"
                                   : "display: no desktop to show windows on (DISPLAY and "
                                     "WAYLAND_DISPLAY are unset)");
  }
  if (driver && !strcmp(driver, "x11")) {
    WatchXConnection([](const char *why) { Display::lost(why); });
    TolerateVanishedWindows();
  }
  wakeEvent_ = SDL_RegisterEvents(1);
  SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
  SDL_StartTextInput();
  makePipe(stopPipe_);
  if (g_breakPipe[0] < 0)
    makePipe(g_breakPipe);
  struct sigaction sa = {};
  sa.sa_handler = onBreakSignal;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  breaks_ = std::thread([this] { watchBreaks(); });
  host::SetWakeSource(main_, this);
}

SdlDisplay::~SdlDisplay() {
  host::SetWakeSource(main_, nullptr);
  const char b = 1;
  // Ends the watcher's endless poll. The join must come before the stop pipe is closed, because
  // the thread still uses its descriptor until then.
  [[maybe_unused]] ssize_t n = write(stopPipe_[1], &b, 1);
  breaks_.join();
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  close(stopPipe_[0]);
  close(stopPipe_[1]);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlDisplay::watchBreaks() {
  for (;;) {
    pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {g_breakPipe[0], POLLIN, 0}};
    // A poll cut short by a signal leaves revents at 0, so the loop simply goes round again.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR)
      return;
    if (fds[0].revents)
      return;
    if (fds[1].revents) {
      // Emptied before the hook runs: signals that came together give one break, and one arriving
      // during the hook writes a new byte for the next round.
      drain(g_breakPipe[0]);
      breakMain();
    }
  }
}

// Covers both ways block() can sleep: the condition variable for the notified state and a pushed
// event for SDL's own wait.
void SdlDisplay::wake() {
  {
    std::lock_guard<std::mutex> l(lock_);
    // Set under the lock before notifying, so a waiter about to sleep cannot miss it.
    wakePending_ = true;
  }
  woken_.notify_all();
  // The main thread is not waiting while it runs this; its next block() sees the flag and returns
  // at once.
  if (std::this_thread::get_id() == mainThread_)
    return;
  SDL_Event e = {};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

// Looks at the whole queue except SDL's poll sentinel, an internal marker that is not input. Wake
// events would count, so block() flushes them first.
static bool inputPending() {
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) ||
         SDL_HasEvents(SDL_POLLSENTINEL + 1, SDL_LASTEVENT);
}

// Waits for input, a wake from another thread or the wake time. While the signal for pending
// input is set but the task waits for other bits, SDL would return at once: then sleep on the
// condition alone.
void SdlDisplay::block() {
  {
    std::lock_guard<std::mutex> l(lock_);
    if (wakePending_) {
      wakePending_ = false;
      return;
    }
  }
  const uint64_t t = wakeTime_;
  const uint64_t cur = steadyMs();
  // -1 waits without limit and 0 does not wait. Longer waits are cut to a minute, which also keeps
  // the value within int: 90000 ms away returns after 60000 with wakeTime_ still set for the next
  // call.
  const int timeout = t == 0 ? -1 : t <= cur ? 0 : int(std::min<uint64_t>(t - cur, 60000));
  if (notified_) {
    std::unique_lock<std::mutex> l(lock_);
    auto woken = [this] { return wakePending_; };
    if (timeout < 0)
      woken_.wait(l, woken);
    else
      woken_.wait_for(l, std::chrono::milliseconds(timeout), woken);
    wakePending_ = false;
  } else {
    // A null event pointer leaves the event in SDL's queue, where poll() will fetch it.
    if (timeout < 0)
      SDL_WaitEvent(nullptr);
    else
      SDL_WaitEventTimeout(nullptr, timeout);
    SDL_FlushEvent(wakeEvent_);
    {
      std::lock_guard<std::mutex> l(lock_);
      wakePending_ = false;
    }
    if (inputPending()) {
      // Stays set until poll() finds nothing left, so later calls sleep on the condition instead
      // of returning for the same input.
      notified_ = true;
      notify();
    }
  }
  if (const uint64_t w = wakeTime_; w != 0 && w <= steadyMs()) {
    // A wake time fires once; whoever wants another must call wakeAt() again.
    wakeTime_ = 0;
    notify();
  }
}

std::unique_ptr<Window> SdlDisplay::openWindow(const WindowSpec &spec) {
  return std::make_unique<SdlWindow>(*this, spec);
}

std::unique_ptr<Window> SdlDisplay::openPopup(const PopupSpec &spec) {
  return std::make_unique<SdlWindow>(*this, spec);
}

// Fills the fields common to the events. An unknown window id gives a null window, which makes
// poll() discard the event. Position and buttons come from stored state, so translate() updates
// those before calling this.
Event SdlDisplay::base(Event::Kind kind, uint32_t windowId) {
  Event ev;
  ev.kind = kind;
  auto it = windows_.find(windowId);
  ev.window = it == windows_.end() ? nullptr : it->second;
  ev.x = lastX_;
  ev.y = lastY_;
  ev.qualifier = uint16_t(qualifierFromModifiers(SDL_GetModState()) | buttons_);
  ev.time = now();
  return ev;
}

void SdlDisplay::translate(const SDL_Event &e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      lastX_ = e.motion.x;
      lastY_ = e.motion.y;
      pending_.push_back(base(Event::Kind::MouseMove, e.motion.windowID));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      lastX_ = e.button.x;
      lastY_ = e.button.y;
      if (down)
        buttons_ |= buttonQualifier(e.button.button);
      else
        buttons_ &= ~buttonQualifier(e.button.button);
      Event ev = base(Event::Kind::MouseButton, e.button.windowID);
      ev.code = buttonCode(e.button.button, down);
      pending_.push_back(std::move(ev));
      break;
    }
    case SDL_MOUSEWHEEL: {
      int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      const uint16_t code = steps > 0 ? rawkey::WheelUp : rawkey::WheelDown;
      for (int i = 0; i < std::abs(steps); ++i)
        for (uint16_t up : {uint16_t(0), kKeyUp}) {
          Event ev = base(Event::Kind::RawKey, e.wheel.windowID);
          ev.code = code | up;
          pending_.push_back(std::move(ev));
        }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int raw = rawKeyFromScancode(e.key.keysym.scancode);
      if (raw < 0)
        break;
      Event ev = base(Event::Kind::RawKey, e.key.windowID);
      ev.code = uint16_t(raw | (e.type == SDL_KEYUP ? kKeyUp : 0));
      // The modifiers as they were at this key: SDL's present state is already past the
      // releases that a busy program reads in the same batch (Ctrl+P would arrive as P).
      ev.qualifier = uint16_t(qualifierFromModifiers(e.key.keysym.mod) | buttons_);
      if (e.key.repeat)
        ev.qualifier |= qualifier::Repeat;
      pending_.push_back(std::move(ev));
      break;
    }
    case SDL_TEXTINPUT: {
      Event ev = base(Event::Kind::Text, e.text.windowID);
      ev.text = e.text.text;
      pending_.push_back(std::move(ev));
      break;
    }
    // The files of one drop come between its begin and its end; a file outside them
    // (a desktop that sends no begin) is a drop of its own.
    case SDL_DROPBEGIN:
      dropping_ = true;
      drop_ = base(Event::Kind::Drop, e.drop.windowID);
      break;
    case SDL_DROPFILE: {
      if (!dropping_)
        drop_ = base(Event::Kind::Drop, e.drop.windowID);
      if (e.drop.file)
        drop_.files.emplace_back(e.drop.file);
      SDL_free(e.drop.file);
      if (!dropping_ && !drop_.files.empty())
        pending_.push_back(std::exchange(drop_, Event{}));
      break;
    }
    case SDL_DROPTEXT:
      SDL_free(e.drop.file);
      break;
    case SDL_DROPCOMPLETE:
      dropping_ = false;
      if (!drop_.files.empty())
        pending_.push_back(std::exchange(drop_, Event{}));
      break;
    case SDL_WINDOWEVENT: {
      auto it = windows_.find(e.window.windowID);
      if (it == windows_.end())
        break;
      SdlWindow *w = it->second;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          if (e.window.data1 == w->width() && e.window.data2 == w->height())
            break;
          w->adopt(e.window.data1, e.window.data2);
          Event ev = base(Event::Kind::Resize, e.window.windowID);
          ev.width = w->width();
          ev.height = w->height();
          pending_.push_back(std::move(ev));
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          w->presentAll();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          pending_.push_back(base(Event::Kind::Close, e.window.windowID));
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          pending_.push_back(base(Event::Kind::Activate, e.window.windowID));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          pending_.push_back(base(Event::Kind::Deactivate, e.window.windowID));
          break;
      }
      break;
    }
  }
}

bool SdlDisplay::poll(Event &ev) {
  SDL_Event e;
  // Loops because an SDL event may translate to nothing, and stops at the first that queues
  // something.
  while (pending_.empty() && SDL_PollEvent(&e))
    translate(e);
  // Events for windows that went away meanwhile are dropped.
  while (!pending_.empty() && !pending_.front().window)
    pending_.pop_front();
  if (pending_.empty()) {
    // Only a poll that returns false lets block() wait in SDL again, so callers should poll until
    // then.
    notified_ = false;
    return false;
  }
  ev = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

void SdlDisplay::unget(const Event &ev) {
  // Goes to the front so that the next poll() returns it ahead of newer events.
  pending_.push_front(ev);
  notified_ = true;
  notify();
}

uint64_t SdlDisplay::now() {
  return steadyMs();
}

void SdlDisplay::wakeAt(uint64_t time) {
  uint64_t cur = wakeTime_;
  // Keeps the earliest request, and 0 cancels: with 500 set, 800 changes nothing, 300 replaces it.
  // A failed exchange reloads cur and the test is repeated.
  while ((time == 0 || cur == 0 || time < cur) && !wakeTime_.compare_exchange_weak(cur, time)) {
  }
  // A block() already asleep has to work out its timeout again.
  wake();
}

void SdlDisplay::setClipboardText(const std::string &utf8) {
  SDL_SetClipboardText(utf8.c_str());
}

std::string SdlDisplay::clipboardText() {
  char *t = SDL_GetClipboardText();
  std::string s = t ? t : "";
  SDL_free(t);
  return s;
}

SdlWindow::SdlWindow(SdlDisplay &d, const WindowSpec &spec)
    : SdlWindow(d, spec, spec.resizable ? SDL_WINDOW_RESIZABLE : 0) {}

// On X11 a popup menu window is override-redirect: no window manager frames, moves or
// restacks it, and it maps above every other window.
SdlWindow::SdlWindow(SdlDisplay &d, const PopupSpec &spec)
    : SdlWindow(d, WindowSpec{"", spec.width, spec.height, spec.left, spec.top, false},
                SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR) {}

SdlWindow::SdlWindow(SdlDisplay &d, const WindowSpec &spec, uint32_t flags)
    : display_(d), width_(std::max(spec.width, 1)), height_(std::max(spec.height, 1)) {
  const int x = spec.left < 0 ? int(SDL_WINDOWPOS_UNDEFINED) : spec.left;
  const int y = spec.top < 0 ? int(SDL_WINDOWPOS_UNDEFINED) : spec.top;
  window_ = SDL_CreateWindow(spec.title.c_str(), x, y, width_, height_, flags);
  if (!window_)
    throw std::runtime_error(std::string("display: ") + SDL_GetError());
  id_ = SDL_GetWindowID(window_);
  makeSurface(width_, height_);
  display_.windows_[id_] = this;
}

SdlWindow::~SdlWindow() {
  display_.windows_.erase(id_);
  display_.modalOwners_.erase(id_);
  for (Event &e : display_.pending_)
    if (e.window == this)
      e.window = nullptr;
  if (display_.drop_.window == this)
    display_.drop_.window = nullptr;
  frame_.reset();
  SDL_DestroyWindow(window_);
  cairo_surface_destroy(surface_);
}

// The window's pixels: a frame the X server reads itself where there can be one, else an image
// of our own that present copies into SDL's window surface. Black, with the old pixels kept.
void SdlWindow::makeSurface(int32_t width, int32_t height) {
  std::unique_ptr<ShmFrame> frame = ShmFrame::open(window_, width, height);
  cairo_surface_t *s = frame ? cairo_surface_reference(frame->surface())
                             : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  if (surface_) {
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface_);
  }
  cairo_destroy(cr);
  surface_ = s;
  frame_ = std::move(frame);  // the old frame goes once its pixels are copied
}

void SdlWindow::position(int32_t &left, int32_t &top) const {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  left = x, top = y;
}

void SdlWindow::frameInset(int32_t &left, int32_t &top) const {
  int t = 0, l = 0;
  if (SDL_GetWindowBordersSize(window_, &t, &l, nullptr, nullptr) != 0)
    t = l = 0;
  left = l, top = t;
}

// A window manager gets asked (_NET_ACTIVE_WINDOW) and gives the focus itself; without one
// nobody answers, so the window takes it. A framed window has a manager: frame sizes come from
// it alone.
void SdlWindow::raise() {
  SDL_RaiseWindow(window_);
  int32_t left = 0, top = 0;
  frameInset(left, top);
  const bool framed = left != 0 || top != 0;
  if (!framed && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN))
    SDL_SetWindowInputFocus(window_);
}

void SdlWindow::setModalFor(Window *owner) {
  auto *o = dynamic_cast<SdlWindow *>(owner);
  if (!o)
    return;
  SDL_SetWindowModalFor(window_, o->window_);
  display_.modalOwners_[id_] = o->id_;
}

void SdlDisplay::screenSize(int32_t &width, int32_t &height) {
  // These values stand if SDL cannot report the first display's usable area.
  SDL_Rect r{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &r);
  width = std::max(r.w, 1), height = std::max(r.h, 1);
}

bool SdlDisplay::pointerOnScreen(int32_t &x, int32_t &y) {
  const char *driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0)
    return false;  // other desktops do not tell where windows are
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  x = gx, y = gy;
  return true;
}

void SdlWindow::setTitle(const std::string &utf8) {
  SDL_SetWindowTitle(window_, utf8.c_str());
}

void SdlWindow::adopt(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_)
    return;
  makeSurface(width, height);
  width_ = width;
  height_ = height;
}

void SdlWindow::resize(int32_t width, int32_t height) {
  SDL_SetWindowSize(window_, width, height);
  // Reads back what SDL settled on, since size limits can alter the request.
  int w, h;
  SDL_GetWindowSize(window_, &w, &h);
  adopt(w, h);
}

void SdlWindow::setSizeLimits(int32_t minw, int32_t minh, int32_t maxw, int32_t maxh) {
  if (!newLimits({minw, minh, maxw, maxh}))
    return;
  minw = std::clamp(minw, 1, 32767);
  minh = std::clamp(minh, 1, 32767);
  SDL_SetWindowMinimumSize(window_, minw, minh);
  SDL_SetWindowMaximumSize(window_, std::clamp(maxw, minw, 32767), std::clamp(maxh, minh, 32767));
  keepModalsAbove();
}

// SDL raises a window on X11 whenever it sets its size limits (so that the window manager reads
// them again): set them only when they change.
bool SdlWindow::newLimits(const std::array<int32_t, 4> &limits) {
  if (limits == limits_)
    return false;
  limits_ = limits;
  return true;
}

// The requesters of this window back above it.
void SdlWindow::keepModalsAbove() {
  for (const auto &[child, owner] : display_.modalOwners_)
    if (owner == id_)
      if (auto it = display_.windows_.find(child); it != display_.windows_.end())
        it->second->raise();
}

void SdlWindow::present(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (frame_) {
    SDL_Rect r = {x, y, w, h};
    const SDL_Rect full = {0, 0, width_, height_};
    if (SDL_IntersectRect(&r, &full, &r))
      frame_->present(r.x, r.y, r.w, r.h);
    return;
  }
  SDL_Surface *dst = SDL_GetWindowSurface(window_);
  if (!dst)
    return;
  cairo_surface_flush(surface_);
  SDL_Surface *src = SDL_CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(surface_), width_, height_, 32,
      cairo_image_surface_get_stride(surface_), SDL_PIXELFORMAT_ARGB8888);
  if (!src)
    return;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_Rect r = {x, y, w, h};
  SDL_Rect full = {0, 0, std::min(width_, dst->w), std::min(height_, dst->h)};
  if (SDL_IntersectRect(&r, &full, &r)) {
    SDL_Rect d = r;
    SDL_BlitSurface(src, &r, dst, &d);
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }
  SDL_FreeSurface(src);
}

}  // namespace qiro::display
