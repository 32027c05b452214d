// The menu pop-up's popups, their placement and the modal loop. Pointer input is taken in
// screen coordinates: while a button is held the desktop may report it to the window the press
// went to, whichever popup the pointer is over.
#include "host/mui/widgets/menupopup.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "host/display/display.h"
#include "host/exec.h"
#include "host/graphics.h"
#include "host/mui/widgets/bevel.h"

namespace host::mui {

namespace {

using qiro::display::Display;
using qiro::display::Event;
using Kind = MenuPopupRow::Kind;
namespace rawkey = qiro::display::rawkey;

constexpr LONG kBorder = 2;  // frame line and gap
constexpr LONG kPadX = 10;   // text inset
constexpr LONG kPadY = 2;    // above and below a row's text
constexpr LONG kArrow = 14;  // room for a submenu's arrow
constexpr LONG kSlop = 4;    // pointer travel that still counts as not moved

std::function<void(const MenuPopupView &)> &idleHook() {
  static std::function<void(const MenuPopupView &)> hook;
  return hook;
}

bool highlightable(const MenuPopupRow &r) {
  return r.kind == Kind::Item || r.kind == Kind::Submenu;
}

// Where a popup of size starts on a screen of that extent: at want, else ending at
// otherEnd (the other side of the point or of the parent), else moved inside.
LONG fit(LONG want, LONG otherEnd, LONG size, LONG screen) {
  if (want >= 0 && want + size <= screen)
    return want;
  if (otherEnd - size >= 0 && otherEnd <= screen)
    return otherEnd - size;
  return std::clamp<LONG>(want, 0, std::max<LONG>(screen - size, 0));
}

// One open menu: its rows in a popup window.
class Level {
 public:
  Level(TextFont *font, const std::vector<MenuPopupRow> &rows, LONG level, LONG opener)
      : font_(font), rows_(rows), opener_(opener) {
    view_.level = level;
    view_.highlight = -1;
  }

  // Measures, places and shows the popup; false when no window could be made.
  bool open(LONG x, LONG y, LONG otherX, LONG otherY);
  void draw();
  bool contains(LONG sx, LONG sy) const {
    return sx >= view_.left && sx < view_.left + view_.width && sy >= view_.top &&
           sy < view_.top + view_.height;
  }
  LONG rowAt(LONG sx, LONG sy) const;  // the row at a screen point, -1 none
  void highlight(LONG row);
  void step(LONG dir);  // keyboard: the next highlightable row up or down
  void scroll(LONG rows);
  void reveal(LONG row);
  const MenuPopupRow *lit() const {
    return view_.highlight < 0 ? nullptr : &rows_[size_t(view_.highlight)];
  }
  LONG firstHighlightable() const;

  const std::vector<MenuPopupRow> &rows() const { return rows_; }
  const MenuPopupView &view() const { return view_; }
  LONG opener() const { return opener_; }
  bool dirty() const { return dirty_; }
  bool owns(const qiro::display::Window *w) const { return w == win_.get(); }

 private:
  TextFont *font_;
  const std::vector<MenuPopupRow> &rows_;
  LONG opener_;  // the row of the level above that opened this one, -1 for the menu
  std::unique_ptr<qiro::display::Window> win_;
  std::unique_ptr<RastPort> rp_;
  MenuPopupView view_{};
  bool dirty_ = true;
};

bool Level::open(LONG x, LONG y, LONG otherX, LONG otherY) {
  RastPort measure;
  SetFont(&measure, font_);
  LONG textW = 0;
  bool arrows = false;
  for (const MenuPopupRow &r : rows_) {
    textW = std::max(textW, TextLength(&measure, r.text.data(), r.text.size()));
    arrows |= r.kind == Kind::Submenu;
  }
  int32_t screenW = 0, screenH = 0;
  Display &d = Display::get();
  d.screenSize(screenW, screenH);
  view_.rowHeight = font_->tf_YSize + 2 * kPadY;
  view_.width = std::min(textW + 2 * (kPadX + kBorder) + (arrows ? kArrow : 0), LONG(screenW));
  const LONG fits = std::max<LONG>((screenH - 2 * kBorder) / view_.rowHeight, 1);
  view_.shownRows = std::min<LONG>(LONG(rows_.size()), fits);
  view_.height = view_.shownRows * view_.rowHeight + 2 * kBorder;
  view_.left = fit(x, otherX, view_.width, screenW);
  view_.top = fit(y, otherY, view_.height, screenH);
  try {
    win_ = d.openPopup({view_.left, view_.top, view_.width, view_.height});
  } catch (const std::exception &) {
    return false;  // the desktop refused the window: there is no menu to show
  }
  if (!win_)
    return false;
  view_.window = win_.get();
  rp_ = std::make_unique<RastPort>(win_->surface());
  SetFont(rp_.get(), font_);
  return true;
}

void Level::draw() {
  RastPort *rp = rp_.get();
  const LONG x2 = view_.width - 1, y2 = view_.height - 1;
  SetAPen(rp, MPEN_SHADOW);
  RectFill(rp, 0, 0, x2, y2);
  SetAPen(rp, MPEN_HALFSHINE);
  RectFill(rp, 1, 1, x2 - 1, y2 - 1);
  PushClipRect(rp, 1, kBorder, x2 - 1, y2 - kBorder);
  for (LONG i = 0; i < view_.shownRows; ++i) {
    const LONG row = view_.firstRow + i, top = view_.rowTop(row);
    const MenuPopupRow &r = rows_[size_t(row)];
    const bool on = row == view_.highlight;
    if (on) {
      SetAPen(rp, MPEN_FILL);
      RectFill(rp, kBorder, top, x2 - kBorder, top + view_.rowHeight - 1);
    }
    SetAPen(rp, on ? MPEN_SHINE : highlightable(r) ? MPEN_TEXT : MPEN_SHADOW);
    Move(rp, kBorder + kPadX, top + kPadY + font_->tf_Baseline);
    Text(rp, r.text.data(), r.text.size());
    if (r.kind == Kind::Submenu) {
      const LONG side = view_.rowHeight / 2;
      DrawTriangle(rp, x2 - kBorder - kPadX / 2 - side / 2, top + side / 2, side / 2, side,
                   Pointing::Right);
    }
    if (r.kind == Kind::Title) {
      SetAPen(rp, MPEN_HALFSHADOW);
      RectFill(rp, kBorder, top + view_.rowHeight - 1, x2 - kBorder, top + view_.rowHeight - 1);
    }
  }
  PopClip(rp);
  win_->presentAll();
  dirty_ = false;
}

LONG Level::rowAt(LONG sx, LONG sy) const {
  if (!contains(sx, sy))
    return -1;
  const LONG dy = sy - view_.top - kBorder;
  if (dy < 0 || dy >= view_.shownRows * view_.rowHeight)
    return -1;
  return view_.firstRow + dy / view_.rowHeight;
}

void Level::highlight(LONG row) {
  dirty_ |= row != view_.highlight;
  view_.highlight = row;
}

void Level::scroll(LONG rows) {
  const LONG last = LONG(rows_.size()) - view_.shownRows;
  const LONG first = std::clamp<LONG>(view_.firstRow + rows, 0, last);
  dirty_ |= first != view_.firstRow;
  view_.firstRow = first;
}

void Level::reveal(LONG row) {
  if (row < view_.firstRow)
    scroll(row - view_.firstRow);
  else if (row >= view_.firstRow + view_.shownRows)
    scroll(row - view_.firstRow - view_.shownRows + 1);
}

void Level::step(LONG dir) {
  for (LONG row = view_.highlight + dir; row >= 0 && row < LONG(rows_.size()); row += dir) {
    if (!highlightable(rows_[size_t(row)]))
      continue;
    highlight(row);
    reveal(row);
    return;
  }
}

LONG Level::firstHighlightable() const {
  for (size_t row = 0; row < rows_.size(); ++row)
    if (highlightable(rows_[row]))
      return LONG(row);
  return -1;
}

// The menu and its open submenus, and the loop that reads their input.
class Popup {
 public:
  Popup(qiro::display::Window *w, TextFont *font)
      : parent_(w), font_(font ? font : DefaultFont()) {}

  LONG run(const std::vector<MenuPopupRow> &rows, LONG x, LONG y);

 private:
  bool openSubmenu(size_t level);
  void closeFrom(size_t level) { levels_.resize(std::min(level, levels_.size())); }
  Level *levelAt(LONG sx, LONG sy, size_t &index) const;
  void hover(LONG sx, LONG sy);
  bool ours(const qiro::display::Window *w) const;
  bool nextEvent(Event &ev);
  bool handle(const Event &ev);    // false when the menu ends
  bool handOver(const Event &ev);  // puts it back for the application; ends the menu
  bool button(const Event &ev, LONG sx, LONG sy);
  bool key(uint16_t code);
  bool choose(const MenuPopupRow &r);

  qiro::display::Window *parent_;
  TextFont *font_;
  std::vector<std::unique_ptr<Level>> levels_;
  LONG startX_ = 0, startY_ = 0;  // the screen point the menu opened at
  bool opening_ = true;      // no press since the menu opened: the opening press may still be held
  bool moved_ = false;       // the pointer left the opening point
  bool dismissing_ = false;  // pressed outside: ends at the release
  bool elsewhere_ = false;   // ended by input for another window, which keeps the focus
  bool focusAway_ = false;   // the last focus change took it from the menu's windows
  LONG result_ = -1;
};

bool Popup::openSubmenu(size_t level) {
  closeFrom(level + 1);
  const Level &p = *levels_[level];
  const MenuPopupView &v = p.view();
  const LONG row = v.highlight, top = v.top + v.rowTop(row);
  auto sub = std::make_unique<Level>(font_, p.rows()[size_t(row)].submenu, LONG(level + 1), row);
  if (!sub->open(v.left + v.width, top - kBorder, v.left, top + v.rowHeight + kBorder))
    return false;
  levels_.push_back(std::move(sub));
  return true;
}

Level *Popup::levelAt(LONG sx, LONG sy, size_t &index) const {
  for (size_t i = levels_.size(); i-- > 0;)
    if (levels_[i]->contains(sx, sy)) {
      index = i;
      return levels_[i].get();
    }
  return nullptr;
}

// The pointer at a screen point: the row under it lights up; a submenu's row opens it, any
// other row closes what was open below its popup. Outside every popup all stays as it is.
void Popup::hover(LONG sx, LONG sy) {
  size_t i = 0;
  Level *l = levelAt(sx, sy, i);
  const LONG row = l ? l->rowAt(sx, sy) : -1;
  if (!l || row < 0 || !highlightable(l->rows()[size_t(row)]))
    return;
  l->highlight(row);
  const bool sub = l->rows()[size_t(row)].kind == Kind::Submenu;
  if (!sub)
    closeFrom(i + 1);
  else if (levels_.size() <= i + 1 || levels_[i + 1]->opener() != row)
    openSubmenu(i);
}

bool Popup::ours(const qiro::display::Window *w) const {
  return w == parent_ ||
         std::any_of(levels_.begin(), levels_.end(), [w](const auto &l) { return l->owns(w); });
}

// The next input; false on a break, when the focus went to another program (the user clicked
// there), or on the headless display when no more is given.
bool Popup::nextEvent(Event &ev) {
  Display &d = Display::get();
  if (d.poll(ev))
    return true;
  if (focusAway_) {  // no focus change came after it: it went beyond the menu's windows
    elsewhere_ = true;
    return false;
  }
  if (d.backend() == Display::Backend::Headless) {
    if (idleHook())
      idleHook()(levels_.back()->view());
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

bool Popup::choose(const MenuPopupRow &r) {
  if (r.kind == Kind::Item) {
    result_ = r.id;
    return false;
  }
  return true;
}

bool Popup::button(const Event &ev, LONG sx, LONG sy) {
  const bool up = ev.code & qiro::display::kKeyUp;
  size_t i = 0;
  Level *l = levelAt(sx, sy, i);
  if (!up) {
    opening_ = false;
    if (l) {
      hover(sx, sy);
      return true;
    }
    if (!ours(ev.window))  // a press in another window is that window's
      return handOver(ev);
    dismissing_ = true;
    return true;
  }
  if (dismissing_)
    return false;
  if (opening_ && !moved_) {  // the opening click: the menu stays for a choice
    opening_ = false;
    return true;
  }
  opening_ = false;
  if (!l)
    return false;
  const LONG row = l->rowAt(sx, sy);
  return row < 0 || choose(l->rows()[size_t(row)]);
}

bool Popup::key(uint16_t code) {
  Level &l = *levels_.back();
  switch (code) {
    case rawkey::Escape:
      return false;
    case rawkey::Up:
      l.step(-1);
      return true;
    case rawkey::Down:
      l.step(1);
      return true;
    case rawkey::WheelUp:
      l.scroll(-1);
      return true;
    case rawkey::WheelDown:
      l.scroll(1);
      return true;
    case rawkey::Left:
      if (levels_.size() > 1)
        closeFrom(levels_.size() - 1);
      return true;
    case rawkey::Right:
    case rawkey::Return:
    case rawkey::KeypadEnter:
    case rawkey::Space: {
      const MenuPopupRow *r = l.lit();
      if (r && r->kind == Kind::Submenu) {
        if (openSubmenu(levels_.size() - 1))
          levels_.back()->highlight(levels_.back()->firstHighlightable());
        return true;
      }
      return !r || code == rawkey::Right || choose(*r);
    }
  }
  return true;
}

// Pointer input of every window counts; activation changes of the menu's own windows (a popup
// takes the focus on some desktops, passing it on to a submenu's) are the menu's: a focus that
// left them all for good ends it. Anything else that a window needs ends the menu and is put
// back for the application.
bool Popup::handle(const Event &ev) {
  switch (ev.kind) {
    case Event::Kind::MouseMove:
    case Event::Kind::MouseButton: {
      LONG sx = ev.x, sy = ev.y;  // only pointer events carry their own window's coordinates
      if (ev.window) {
        int32_t left = 0, top = 0;
        ev.window->position(left, top);
        sx += left, sy += top;
      }
      if (std::abs(sx - startX_) > kSlop || std::abs(sy - startY_) > kSlop)
        moved_ = true;
      if (ev.kind == Event::Kind::MouseButton)
        return button(ev, sx, sy);
      hover(sx, sy);
      return true;
    }
    case Event::Kind::RawKey:
      return (ev.code & qiro::display::kKeyUp) || key(ev.code);
    case Event::Kind::Text:
      return true;
    case Event::Kind::Activate:
    case Event::Kind::Deactivate:
      if (ours(ev.window)) {
        focusAway_ = ev.kind == Event::Kind::Deactivate;
        return true;
      }
      if (ev.kind == Event::Kind::Deactivate)
        return true;
      break;
    default:  // close, resize, drop
      break;
  }
  return handOver(ev);
}

bool Popup::handOver(const Event &ev) {
  Display::get().unget(ev);
  elsewhere_ = ev.window != parent_;
  return false;
}

LONG Popup::run(const std::vector<MenuPopupRow> &rows, LONG x, LONG y) {
  int32_t left = 0, top = 0;
  parent_->position(left, top);
  startX_ = left + x, startY_ = top + y;
  auto menu = std::make_unique<Level>(font_, rows, 0, -1);
  if (!menu->open(startX_, startY_, startX_, startY_))
    return -1;
  levels_.push_back(std::move(menu));
  Event ev;
  for (;;) {
    for (auto &l : levels_)
      if (l->dirty())
        l->draw();
    if (!nextEvent(ev) || !handle(ev))
      break;
  }
  levels_.clear();
  if (!elsewhere_)
    parent_->raise();  // the focus back from the popups
  return result_;
}

}  // namespace

LONG MenuPopupView::rowTop(LONG row) const {
  return kBorder + (row - firstRow) * rowHeight;
}

LONG RunMenuPopup(qiro::display::Window *window, TextFont *font,
                  const std::vector<MenuPopupRow> &rows, LONG x, LONG y) {
  if (!window || std::none_of(rows.begin(), rows.end(), highlightable))
    return -1;
  Popup p(window, font);
  return p.run(rows, x, y);
}

void SetMenuPopupIdleHook(std::function<void(const MenuPopupView &)> hook) {
  idleHook() = std::move(hook);
}

}  // namespace host::mui
