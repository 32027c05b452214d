// Headless back end: in-memory windows, a queue of injected events and a virtual clock.
#include "host/display/headless/headless.h"

#include <algorithm>
#include <cstring>

namespace qiro::display {

// Selecting only sets the fallback, so it has effect before the first use and when QIRO_DISPLAY
// does not choose otherwise. If the program's display is already of another back end, the cast to
// a reference throws std::bad_cast.
HeadlessDisplay &HeadlessDisplay::get() {
  Display::select(Backend::Headless);
  return dynamic_cast<HeadlessDisplay &>(Display::get());
}

std::unique_ptr<Window> HeadlessDisplay::openWindow(const WindowSpec &spec) {
  return std::make_unique<HeadlessWindow>(*this, spec);
}

std::unique_ptr<Window> HeadlessDisplay::openPopup(const PopupSpec &spec) {
  return std::make_unique<HeadlessWindow>(*this, spec);
}

HeadlessWindow *HeadlessDisplay::front() const {
  // Popups sit at the end of windows_, so the walk from the back passes them first.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (!(*it)->popup())
      return *it;
  return nullptr;
}

bool HeadlessDisplay::poll(Event &ev) {
  if (queue_.empty())
    return false;
  ev = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

// The event keeps its old time and sets no signal: the caller is already reading the queue.
void HeadlessDisplay::unget(const Event &ev) {
  queue_.push_front(ev);
}

uint64_t HeadlessDisplay::now() {
  return clock_;
}

void HeadlessDisplay::wakeAt(uint64_t time) {
  // The earliest request stays: with 500 pending, 800 changes nothing and 300 replaces it. Zero
  // always gets through, and so cancels.
  if (time == 0 || wakeTime_ == 0 || time < wakeTime_)
    wakeTime_ = time;
  // A time already reached signals at once, since the clock moves only in advance() and might
  // never pass it again.
  if (wakeTime_ != 0 && wakeTime_ <= clock_) {
    wakeTime_ = 0;
    notify();
  }
}

void HeadlessDisplay::advance(uint64_t ms) {
  clock_ += ms;
  if (wakeTime_ != 0 && wakeTime_ <= clock_) {
    // A wake time fires once, however far the clock jumps; the next one needs a new wakeAt().
    wakeTime_ = 0;
    notify();
  }
}

void HeadlessDisplay::setClipboardText(const std::string &utf8) {
  clipboard_ = utf8;
}
std::string HeadlessDisplay::clipboardText() {
  return clipboard_;
}

void HeadlessDisplay::inject(Event ev) {
  // Overwrites any time the caller set, so queued events carry the virtual clock.
  ev.time = clock_;
  queue_.push_back(std::move(ev));
  notify();
}

// Remembers the point for later events that have none of their own, such as keys, and copies the
// buttons held now; callers change buttons_ before they call it.
Event HeadlessDisplay::at(Window *w, Event::Kind kind, int32_t x, int32_t y) {
  Event ev;
  ev.kind = kind;
  ev.window = w;
  ev.x = lastX_ = x;
  ev.y = lastY_ = y;
  ev.qualifier = buttons_;
  return ev;
}

void HeadlessDisplay::move(Window *w, int32_t x, int32_t y) {
  inject(at(w, Event::Kind::MouseMove, x, y));
}

static uint16_t buttonQualifier(uint16_t code) {
  // Dropping the release bit lets both codes share a case: 0xE8 becomes 0x68. An unknown code
  // gives 0 and leaves buttons_ as it was.
  switch (code & ~kKeyUp) {
    case kSelectDown:
      return qualifier::LeftButton;
    case kMenuDown:
      return qualifier::RButton;
    case kMiddleDown:
      return qualifier::MidButton;
  }
  return 0;
}

void HeadlessDisplay::press(Window *w, int32_t x, int32_t y, uint16_t code) {
  if (x != lastX_ || y != lastY_)
    move(w, x, y);
  // Set before at(), so the press event already shows its own button as held.
  buttons_ |= buttonQualifier(code);
  Event ev = at(w, Event::Kind::MouseButton, x, y);
  ev.code = code;
  inject(std::move(ev));
}

void HeadlessDisplay::release(Window *w, int32_t x, int32_t y, uint16_t code) {
  // This move still carries the held button, which makes press and release at different points a
  // drag.
  if (x != lastX_ || y != lastY_)
    move(w, x, y);
  buttons_ &= ~buttonQualifier(code);
  Event ev = at(w, Event::Kind::MouseButton, x, y);
  ev.code = code;
  inject(std::move(ev));
}

void HeadlessDisplay::click(Window *w, int32_t x, int32_t y) {
  press(w, x, y);
  release(w, x, y);
}

void HeadlessDisplay::key(Window *w, uint16_t rawcode, uint16_t qual) {
  // Two events, press then release: Return gives 0x44, then 0xC4. The qualifier goes into these
  // events alone and does not stay held.
  for (uint16_t up : {uint16_t(0), kKeyUp}) {
    Event ev = at(w, Event::Kind::RawKey, lastX_, lastY_);
    ev.code = rawcode | up;
    ev.qualifier |= qual;
    inject(std::move(ev));
  }
}

void HeadlessDisplay::type(Window *w, const std::string &utf8) {
  Event ev = at(w, Event::Kind::Text, lastX_, lastY_);
  ev.text = utf8;
  inject(std::move(ev));
}

void HeadlessDisplay::wheel(Window *w, int steps) {
  const uint16_t code = steps > 0 ? rawkey::WheelDown : rawkey::WheelUp;
  // Each step is a full key press and release, so -2 queues four events and 0 none.
  for (int i = 0; i < std::abs(steps); ++i)
    key(w, code);
}

void HeadlessDisplay::userResize(Window *w, int32_t width, int32_t height) {
  // Resized first, so the surface is already the new one when the event is polled. The event takes
  // its size from the window because the limits may have changed what was asked for.
  w->resize(width, height);
  Event ev = at(w, Event::Kind::Resize, lastX_, lastY_);
  ev.width = w->width();
  ev.height = w->height();
  inject(std::move(ev));
}

void HeadlessDisplay::userClose(Window *w) {
  inject(at(w, Event::Kind::Close, lastX_, lastY_));
}

void HeadlessDisplay::drop(Window *w, const std::vector<std::string> &paths) {
  Event ev = at(w, Event::Kind::Drop, lastX_, lastY_);
  ev.files = paths;
  inject(std::move(ev));
}

uint32_t HeadlessDisplay::pixel(Window *w, int32_t x, int32_t y) {
  cairo_surface_t *s = w->surface();
  cairo_surface_flush(s);
  // Outside the window the result is 0, distinct from the opaque black 0xFF000000 of an undrawn
  // pixel.
  if (x < 0 || y < 0 || x >= w->width() || y >= w->height())
    return 0;
  const unsigned char *row =
      cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  uint32_t v;
  std::memcpy(&v, row + 4 * x, 4);
  return v;
}

bool HeadlessDisplay::savePng(Window *w, const std::string &path) {
  cairo_surface_flush(w->surface());
  return cairo_surface_write_to_png(w->surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// The surface starts as the platform's window background would: opaque black until drawn.
static cairo_surface_t *newSurface(int32_t w, int32_t h) {
  // The caller owns the result. Sizes below 1 become 1, as in the window constructors, so surface
  // and recorded size agree.
  cairo_surface_t *s =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

HeadlessWindow::HeadlessWindow(HeadlessDisplay &d, const WindowSpec &spec)
    : display_(d),
      width_(std::max(spec.width, 1)),
      height_(std::max(spec.height, 1)),
      title_(spec.title) {
  constexpr int32_t kGap = 16;
  if (spec.left >= 0) {
    left_ = spec.left;
  } else {
    // One gap right of the furthest right edge: the first window lands at 0, and after one 320
    // wide there the next lands at 336.
    for (const HeadlessWindow *o : display_.windows_)
      if (!o->popup_)
        left_ = std::max(left_, o->left_ + o->width_ + kGap);
  }
  top_ = std::max(spec.top, 0);
  surface_ = newSurface(width_, height_);
  toTop();
}

// surface_ is declared before width_ and height_ and so is initialised first; it must take its
// size from the spec. The new popup goes on top of earlier ones too.
HeadlessWindow::HeadlessWindow(HeadlessDisplay &d, const PopupSpec &spec)
    : display_(d),
      surface_(newSurface(spec.width, spec.height)),
      left_(spec.left),
      top_(spec.top),
      width_(std::max(spec.width, 1)),
      height_(std::max(spec.height, 1)),
      popup_(true) {
  display_.windows_.push_back(this);
}

void HeadlessWindow::raise() {
  ++raises_;
  if (!popup_)
    toTop();
}

// Above every other window, below the popups.
void HeadlessWindow::toTop() {
  auto &v = display_.windows_;
  // The constructor also comes here to enter the list; then there is nothing to remove. With A, B
  // and popup P listed, raising A gives B, A, P.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.insert(std::find_if(v.begin(), v.end(), [](const HeadlessWindow *o) { return o->popup_; }),
           this);
}

// The display holds plain pointers to its windows, so the window takes itself out here, and the
// display must still exist when it does.
HeadlessWindow::~HeadlessWindow() {
  auto &v = display_.windows_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // Events still queued for this window must not reach a dangling pointer.
  auto &q = display_.queue_;
  q.erase(std::remove_if(q.begin(), q.end(), [this](const Event &e) { return e.window == this; }),
          q.end());
  cairo_surface_destroy(surface_);
}

void HeadlessWindow::resize(int32_t width, int32_t height) {
  width = std::clamp(width, minw_, maxw_);
  height = std::clamp(height, minh_, maxh_);
  // An unchanged size keeps the same surface, so pointers to it stay good; past this point they do
  // not.
  if (width == width_ && height == height_)
    return;
  cairo_surface_t *s = newSurface(width, height);
  cairo_t *cr = cairo_create(s);
  // The old picture stays at the top left: a larger window gains black at the right and bottom, a
  // smaller one is cropped.
  cairo_set_source_surface(cr, surface_, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface_);
  surface_ = s;
  width_ = width;
  height_ = height;
}

void HeadlessWindow::setSizeLimits(int32_t minw, int32_t minh, int32_t maxw, int32_t maxh) {
  minw_ = std::clamp(minw, 1, 32767);
  minh_ = std::clamp(minh, 1, 32767);
  // The maximum never falls below the minimum, which std::clamp in resize() requires: limits of
  // 400 to 300 become 400 to 400. The present size changes only at the next resize().
  maxw_ = std::clamp(maxw, minw_, 32767);
  maxh_ = std::clamp(maxh, minh_, 32767);
}

// Nothing is shown and the rectangle is ignored; the count lets a caller see that drawing was
// presented.
void HeadlessWindow::present(int32_t, int32_t, int32_t, int32_t) {
  cairo_surface_flush(surface_);
  ++presents_;
}

}  // namespace qiro::display
