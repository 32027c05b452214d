// Menustrip.mui: the modal pop-up drawn into the window's own surface. The pixels under the
// pop-up are kept and put back when it closes. Input for other windows meanwhile is dropped.
#include "host/mui/widgets/menustrip.h"

#include "host/display/display.h"
#include "host/graphics.h"
#include "host/mui/widgets/bevel.h"
#include "host/mui/widgets/textlayout.h"
#include "host/mui/window.h"

#include <algorithm>

namespace host::mui {

namespace {

using qiro::display::Display;
using qiro::display::Event;

constexpr LONG kPad = 8, kBarHeight = 6, kMinWidth = 80;

std::function<void(const std::vector<PopupRow> &)> g_hook;

struct Row {
  std::string text;
  Object *item = nullptr;  // selectable when set
  bool bar = false, title = false;
};

void collect(Object *menu, bool withTitle, std::vector<Row> &rows) {
  if (withTitle) {
    const auto *t = reinterpret_cast<const char *>(xget(menu, MUIA_Menu_Title));
    if (t && *t) rows.push_back({t, nullptr, false, true});
  }
  for (Object *item : FamilyChildren(menu)) {
    const IPTR title = xget(item, MUIA_Menuitem_Title);
    if (title == IPTR(NM_BARLABEL)) {
      rows.push_back({"", nullptr, true, false});
      continue;
    }
    const bool enabled = xget(item, MUIA_Menuitem_Enabled) != 0;
    rows.push_back({title ? reinterpret_cast<const char *>(title) : "", enabled ? item : nullptr, false, false});
    for (Object *sub : FamilyChildren(item)) collect(sub, false, rows);  // items of a sub-item follow it
  }
}

class Popup {
 public:
  Popup(Object *strip, Object *parent, LONG x, LONG y)
      : parent_(parent), rp_(_rp(parent)), font_(_font(parent)),
        win_(reinterpret_cast<qiro::display::Window *>(xget(_win(parent), MUIA_Window_Window))) {
    const auto &menus = FamilyChildren(strip);
    for (Object *m : menus) collect(m, true, rows_);
    LONG w = kMinWidth, h = 2;
    for (const Row &r : rows_) {
      w = std::max(w, FontTextLength(font_, Latin1ToUtf8(r.text)) + 2 * kPad);
      h += r.bar ? kBarHeight : rowHeight();
    }
    const LONG ww = win_ ? win_->width() : w, wh = win_ ? win_->height() : h;
    w_ = std::min(w, ww);
    h_ = std::min(h, wh);
    x_ = std::clamp(x, 0, std::max(0, ww - w_));
    y_ = std::clamp(y, 0, std::max(0, wh - h_));
    LONG top = y_ + 1;
    for (const Row &r : rows_) {
      const LONG rh = r.bar ? kBarHeight : rowHeight();
      layout_.push_back({x_ + 1, top, w_ - 2, rh, r.item});
      top += rh;
    }
  }

  IPTR run() {
    if (!win_ || !rp_ || rows_.empty()) return 0;
    save();
    draw();
    IPTR result = loop();
    restore();
    return result;
  }

 private:
  LONG rowHeight() const { return font_->tf_YSize + 4; }

  void save() {
    saved_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    cairo_t *cr = cairo_create(saved_);
    cairo_set_source_surface(cr, win_->surface(), -x_, -y_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
  }

  void restore() {
    cairo_t *cr = cairo_create(win_->surface());
    cairo_set_source_surface(cr, saved_, x_, y_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, x_, y_, w_, h_);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(saved_);
    win_->present(x_, y_, w_, h_);
  }

  void draw() {
    PushClipRect(rp_, x_, y_, x_ + w_ - 1, y_ + h_ - 1);
    DrawBevel(rp_, x_, y_, w_, h_, false, MPEN_BACKGROUND);
    for (size_t i = 0; i < rows_.size(); ++i) {
      const Row &r = rows_[i];
      const PopupRow &g = layout_[i];
      if (r.bar) {
        SetAPen(rp_, MPEN_HALFSHADOW);
        RectFill(rp_, g.left + 2, g.top + g.height / 2, g.left + g.width - 3, g.top + g.height / 2);
        continue;
      }
      const bool hot = LONG(i) == hover_ && r.item;
      SetAPen(rp_, hot ? MPEN_FILL : MPEN_BACKGROUND);
      RectFill(rp_, g.left, g.top, g.left + g.width - 1, g.top + g.height - 1);
      SetAPen(rp_, hot ? MPEN_SHINE : r.item || r.title ? MPEN_TEXT : MPEN_HALFSHADOW);
      std::vector<TextLine> line(1);
      line[0].text = r.text;
      line[0].align = r.title ? 1 : 0;
      DrawTextBlock(rp_, font_, line, g.left + kPad, g.top, g.width - 2 * kPad, g.height);
    }
    PopClip(rp_);
    win_->present(x_, y_, w_, h_);
  }

  LONG rowAt(LONG x, LONG y) const {
    for (size_t i = 0; i < layout_.size(); ++i) {
      const PopupRow &g = layout_[i];
      if (x >= g.left && x < g.left + g.width && y >= g.top && y < g.top + g.height) return LONG(i);
    }
    return -1;
  }

  bool inside(LONG x, LONG y) const { return x >= x_ && x < x_ + w_ && y >= y_ && y < y_ + h_; }

  void hoverTo(LONG row) {
    if (row == hover_) return;
    hover_ = row;
    draw();
  }

  void step(int dir) {
    const LONG n = LONG(rows_.size());
    LONG i = hover_ >= 0 ? hover_ : dir > 0 ? -1 : n;
    for (LONG k = 0; k < n; ++k) {
      i = ((i + dir) % n + n) % n;
      if (rows_[size_t(i)].item) {
        hoverTo(i);
        return;
      }
    }
  }

  IPTR choose(LONG row) const {
    if (row < 0 || !rows_[size_t(row)].item) return 0;
    return xget(rows_[size_t(row)].item, MUIA_UserData);
  }

  // Returns true when the pop-up is done; *result is then the answer.
  bool handle(const Event &ev, IPTR *result) {
    if (ev.window != win_) return false;
    switch (ev.kind) {
      case Event::Kind::MouseMove: hoverTo(rowAt(ev.x, ev.y)); return false;
      case Event::Kind::MouseButton:
        if (ev.code == SELECTDOWN) {
          if (!inside(ev.x, ev.y)) return *result = 0, true;
          pressed_ = true;
          hoverTo(rowAt(ev.x, ev.y));
          return false;
        }
        if (ev.code == SELECTUP && inside(ev.x, ev.y) && (pressed_ || rowAt(ev.x, ev.y) >= 0)) {
          const LONG row = rowAt(ev.x, ev.y);
          if (row >= 0 && rows_[size_t(row)].item) return *result = choose(row), true;
        }
        if (ev.code == MENUDOWN) return *result = 0, true;
        return false;
      case Event::Kind::RawKey:
        switch (ev.code) {
          case RAWKEY_ESCAPE: return *result = 0, true;
          case RAWKEY_CRSRUP: step(-1); return false;
          case RAWKEY_CRSRDOWN: step(1); return false;
          case RAWKEY_RETURN:
            if (hover_ >= 0 && rows_[size_t(hover_)].item) return *result = choose(hover_), true;
            return false;
        }
        return false;
      case Event::Kind::Close:
      case Event::Kind::Resize:
      case Event::Kind::Deactivate: return *result = 0, true;
      default: return false;
    }
  }

  IPTR loop() {
    Display &d = Display::get();
    for (;;) {
      if (g_hook) g_hook(layout_);
      Event ev;
      IPTR result = 0;
      bool any = false;
      while (d.poll(ev)) {
        any = true;
        if (handle(ev, &result)) return result;
      }
      // Headless, nobody can give more input than what is queued: give up rather than hang.
      if (!any && d.backend() == Display::Backend::Headless) return 0;
      if (d.backend() == Display::Backend::Headless) continue;
      if (Wait(d.signal() | SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) {
        Signal(FindTask(nullptr), SIGBREAKF_CTRL_C);  // for the main loop
        return 0;
      }
    }
  }

  Object *parent_;
  RastPort *rp_;
  TextFont *font_;
  qiro::display::Window *win_;
  std::vector<Row> rows_;
  std::vector<PopupRow> layout_;
  LONG x_ = 0, y_ = 0, w_ = 0, h_ = 0, hover_ = -1;
  bool pressed_ = false;
  cairo_surface_t *saved_ = nullptr;
};

}  // namespace

const ULONG MenustripDataSize = 0;

void SetMenuPopupHook(std::function<void(const std::vector<PopupRow> &)> hook) { g_hook = std::move(hook); }

DISPATCHER(MenustripDispatcher) {
  if (msg->MethodID == MUIM_Menustrip_Popup) {
    auto *m = reinterpret_cast<MUIP_Menustrip_Popup *>(msg);
    if (!m->parent || !muiRenderInfo(m->parent) || !(_flags(m->parent) & MADF_SHOWN)) return 0;
    return Popup(obj, m->parent, m->x, m->y).run();
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
