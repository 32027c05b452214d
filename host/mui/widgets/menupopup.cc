// The menu pop-up's drawing and modal loop. It draws straight into the window's surface with
// a rast port of its own, so nothing of the window's toolkit state (clips, damage) is touched;
// the saved pixels are painted back before it returns.
#include "host/mui/widgets/menupopup.h"

#include <algorithm>

#include "host/display/display.h"
#include "host/exec.h"
#include "host/graphics.h"

namespace host::mui {

namespace {

using qiro::display::Display;
using qiro::display::Event;
namespace rawkey = qiro::display::rawkey;

constexpr LONG kBorder = 2;  // frame line and gap
constexpr LONG kPadX = 10;   // text inset
constexpr LONG kPadY = 2;    // above and below a row's text

std::function<void(const MenuPopupView &)> &idleHook() {
  static std::function<void(const MenuPopupView &)> hook;
  return hook;
}

class Popup {
 public:
  Popup(qiro::display::Window *w, TextFont *font, const std::vector<MenuPopupRow> &rows)
      : win_(w), font_(font ? font : DefaultFont()), rows_(rows), rp_(w->surface()) {
    SetFont(&rp_, font_);
  }
  ~Popup() {
    if (saved_)
      cairo_surface_destroy(saved_);
  }

  LONG run(LONG x, LONG y);

 private:
  void place(LONG x, LONG y);
  void save();
  void restore();
  void draw();
  bool choosable(LONG row) const {
    return row >= 0 && row < LONG(rows_.size()) && !rows_[row].header;
  }
  LONG rowAt(LONG x, LONG y) const;
  void step(LONG dir);  // keyboard: next choosable row up or down
  void scroll(LONG rows);
  void reveal(LONG row);
  bool nextEvent(Event &ev);
  bool handle(const Event &ev);  // false when the pop-up ends

  qiro::display::Window *win_;
  TextFont *font_;
  const std::vector<MenuPopupRow> &rows_;
  RastPort rp_;
  cairo_surface_t *saved_ = nullptr;
  MenuPopupView view_{};
  LONG result_ = -1;
  bool dirty_ = true;
  bool dismissing_ = false;  // pressed outside: ends at the release
};

void Popup::place(LONG x, LONG y) {
  const LONG winW = win_->width(), winH = win_->height();
  LONG textW = 0;
  for (const MenuPopupRow &r : rows_)
    textW = std::max(textW, TextLength(&rp_, r.text.data(), r.text.size()));
  view_.window = win_;
  view_.rowHeight = font_->tf_YSize + 2 * kPadY;
  view_.width = std::min(textW + 2 * (kPadX + kBorder), winW);
  const LONG fit = std::max<LONG>((winH - 2 * kBorder) / view_.rowHeight, 1);
  view_.shownRows = std::min<LONG>(LONG(rows_.size()), fit);
  view_.height = std::min(view_.shownRows * view_.rowHeight + 2 * kBorder, winH);
  view_.left = std::clamp<LONG>(x, 0, winW - view_.width);
  view_.top = std::clamp<LONG>(y, 0, winH - view_.height);
  view_.firstRow = 0;
  view_.highlight = -1;
}

void Popup::save() {
  saved_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, view_.width, view_.height);
  cairo_t *cr = cairo_create(saved_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, win_->surface(), -view_.left, -view_.top);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void Popup::restore() {
  cairo_t *cr = cairo_create(win_->surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, saved_, view_.left, view_.top);
  cairo_rectangle(cr, view_.left, view_.top, view_.width, view_.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  win_->present(view_.left, view_.top, view_.width, view_.height);
}

void Popup::draw() {
  const LONG x1 = view_.left, y1 = view_.top, x2 = x1 + view_.width - 1, y2 = y1 + view_.height - 1;
  PushClipRect(&rp_, x1, y1, x2, y2);
  SetAPen(&rp_, MPEN_SHADOW);
  RectFill(&rp_, x1, y1, x2, y2);
  SetAPen(&rp_, MPEN_HALFSHINE);
  RectFill(&rp_, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  PushClipRect(&rp_, x1 + 1, y1 + kBorder, x2 - 1, y2 - kBorder);
  for (LONG i = 0; i < view_.shownRows; ++i) {
    const LONG row = view_.firstRow + i, top = view_.rowTop(row);
    const MenuPopupRow &r = rows_[row];
    const bool lit = row == view_.highlight;
    if (lit) {
      SetAPen(&rp_, MPEN_FILL);
      RectFill(&rp_, x1 + kBorder, top, x2 - kBorder, top + view_.rowHeight - 1);
    }
    SetAPen(&rp_, lit ? MPEN_SHINE : r.header ? MPEN_SHADOW : MPEN_TEXT);
    Move(&rp_, x1 + kBorder + kPadX, top + kPadY + font_->tf_Baseline);
    Text(&rp_, r.text.data(), r.text.size());
    if (r.header) {  // a rule under a menu's title
      SetAPen(&rp_, MPEN_HALFSHADOW);
      RectFill(&rp_, x1 + kBorder, top + view_.rowHeight - 1, x2 - kBorder,
               top + view_.rowHeight - 1);
    }
  }
  PopClip(&rp_);
  PopClip(&rp_);
  win_->present(view_.left, view_.top, view_.width, view_.height);
  dirty_ = false;
}

LONG Popup::rowAt(LONG x, LONG y) const {
  if (x < view_.left || x >= view_.left + view_.width)
    return -1;
  const LONG dy = y - view_.top - kBorder;
  if (dy < 0 || dy >= view_.shownRows * view_.rowHeight)
    return -1;
  return view_.firstRow + dy / view_.rowHeight;
}

void Popup::scroll(LONG rows) {
  const LONG last = LONG(rows_.size()) - view_.shownRows;
  const LONG first = std::clamp<LONG>(view_.firstRow + rows, 0, last);
  dirty_ |= first != view_.firstRow;
  view_.firstRow = first;
}

void Popup::reveal(LONG row) {
  if (row < view_.firstRow)
    scroll(row - view_.firstRow);
  else if (row >= view_.firstRow + view_.shownRows)
    scroll(row - view_.firstRow - view_.shownRows + 1);
}

void Popup::step(LONG dir) {
  for (LONG row = view_.highlight + dir; row >= 0 && row < LONG(rows_.size()); row += dir) {
    if (!choosable(row))
      continue;
    view_.highlight = row;
    reveal(row);
    dirty_ = true;
    return;
  }
}

// The next input; false on a break, or on the headless display when no more is given.
bool Popup::nextEvent(Event &ev) {
  Display &d = Display::get();
  if (d.poll(ev))
    return true;
  if (d.backend() == Display::Backend::Headless) {
    if (idleHook())
      idleHook()(view_);
    return d.poll(ev);  // no one else can give input to a headless display
  }
  for (;;) {
    const ULONG sigs = Wait(d.signal() | SIGBREAKF_CTRL_C);
    if (sigs & SIGBREAKF_CTRL_C) {
      SetSignal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);  // the main loop must still see the break
      return false;
    }
    if (d.poll(ev))
      return true;
  }
}

// Input for the pop-up's window; anything else ends the pop-up and is put back for the
// application.
bool Popup::handle(const Event &ev) {
  if (ev.window != win_) {
    Display::get().unget(ev);
    return false;
  }
  switch (ev.kind) {
    case Event::Kind::MouseMove: {
      const LONG row = rowAt(ev.x, ev.y);
      if (choosable(row) && row != view_.highlight) {
        view_.highlight = row;
        dirty_ = true;
      }
      return true;
    }
    case Event::Kind::MouseButton: {
      const LONG row = rowAt(ev.x, ev.y);
      const bool up = ev.code & qiro::display::kKeyUp;
      if (row < 0 || dismissing_) {  // a click outside cancels; its release is taken too
        dismissing_ = !up;
        return !up;
      }
      if (up && choosable(row)) {
        result_ = row;
        return false;
      }
      if (choosable(row) && row != view_.highlight) {
        view_.highlight = row;
        dirty_ = true;
      }
      return true;
    }
    case Event::Kind::RawKey:
      switch (ev.code) {
        case rawkey::Escape:
          return false;
        case rawkey::Up:
          step(-1);
          return true;
        case rawkey::Down:
          step(1);
          return true;
        case rawkey::WheelUp:
          scroll(-1);
          return true;
        case rawkey::WheelDown:
          scroll(1);
          return true;
        case rawkey::Return:
        case rawkey::KeypadEnter:
        case rawkey::Space:
          if (!choosable(view_.highlight))
            return true;
          result_ = view_.highlight;
          return false;
      }
      return true;
    case Event::Kind::Text:
    case Event::Kind::Activate:
      return true;
    default:  // close, resize, drop, deactivation: the window needs them
      Display::get().unget(ev);
      return false;
  }
}

LONG Popup::run(LONG x, LONG y) {
  place(x, y);
  save();
  Event ev;
  for (;;) {
    if (dirty_)
      draw();
    if (!nextEvent(ev) || !handle(ev))
      break;
  }
  // A resized window has a new surface that the toolkit redraws in full.
  if (ev.kind != Event::Kind::Resize || ev.window != win_)
    restore();
  return result_;
}

}  // namespace

LONG MenuPopupView::rowTop(LONG row) const {
  return top + kBorder + (row - firstRow) * rowHeight;
}

LONG RunMenuPopup(qiro::display::Window *window, TextFont *font,
                  const std::vector<MenuPopupRow> &rows, LONG x, LONG y) {
  if (!window || rows.empty())
    return -1;
  if (std::none_of(rows.begin(), rows.end(), [](const MenuPopupRow &r) { return !r.header; }))
    return -1;
  Popup p(window, font, rows);
  return p.run(x, y);
}

void SetMenuPopupIdleHook(std::function<void(const MenuPopupView &)> hook) {
  idleHook() = std::move(hook);
}

}  // namespace host::mui
