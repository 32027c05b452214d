// The Listtree's rows: drawing from the scroll position down, clicks on a node's opener or its
// row, and the wheel. A private class over Area, made on first use.
#include "host/mui/widgets/listtreeview.h"

#include <algorithm>
#include <cstring>

#include "host/graphics.h"
#include "host/mui/handler.h"
#include "host/mui/window.h"

namespace host::mui {

namespace {

// Drawing and hit testing work from one shared ListtreeState: top is the first row shown, and rows
// are all one font-based rowHeight tall. Wheel and scroll bar requests meet in scrollTo, which
// lets sync clamp the position and update the bar. Clicks leave the model alone and are passed to
// the tree object as open, close or active requests. The tree's owner reports changed rows through
// ListtreeChanged, which syncs and redraws.
constexpr ULONG kStateTag = 0x804721f2;  // I: the ListtreeState
constexpr LONG kWheelRows = 3;
constexpr LONG kInset = 2;

struct Data {
  ListtreeState *s;
  MUI_EventHandlerNode ehn;
};

bool shown(Object *view) {
  return _flags(view) & MADF_SHOWN;
}
TextFont *font(Object *view) {
  // The default font stands in while the view has no render info or no font of its own.
  return muiRenderInfo(view) && _font(view) ? _font(view) : DefaultFont();
}
LONG rowHeight(Object *view) {
  return font(view)->tf_YSize + 2;
}
LONG shownRows(Object *view) {
  // Counts whole rows only: 105 pixels at a row height of 10 give 10, though draw also paints the
  // cut-off eleventh. The minimum of 1 covers a view lower than one row.
  return std::max<LONG>(_mheight(view) / rowHeight(view), 1);
}

// Keeps the scroll position in range and the bar in step with it.
void sync(ListtreeState *s) {
  const LONG rows = LONG(s->model.rows().size()), visible = shownRows(s->view);
  // With 25 rows and 10 visible, top ends at 15 at most. The inner max keeps the upper bound from
  // going negative when all rows fit.
  s->top = std::clamp<LONG>(s->top, 0, std::max<LONG>(rows - visible, 0));
  // MUIA_NoNotify keeps the bar from reporting this update back as a scroll request.
  SetAttrs(s->bar, MUIA_NoNotify, TRUE, MUIA_Prop_Entries, rows, MUIA_Prop_Visible, visible,
           MUIA_Prop_First, s->top, TAG_DONE);
}

void scrollTo(ListtreeState *s, LONG top) {
  const LONG old = s->top;
  s->top = top;
  sync(s);
  // Compared after the clamp, so turning the wheel at either end of the list causes no redraw.
  if (s->top != old)
    MUI_Redraw(s->view, MADF_DRAWOBJECT);
}

bool validUtf8(const unsigned char *p) {
  while (*p) {
    // n is the number of continuation bytes the lead byte calls for: 0xC3 gives 1, while a stray
    // 0x80 gives -1 and fails.
    const int n = *p < 0x80             ? 0
                  : (*p & 0xE0) == 0xC0 ? 1
                  : (*p & 0xF0) == 0xE0 ? 2
                  : (*p & 0xF8) == 0xF0 ? 3
                                        : -1;
    if (n < 0)
      return false;
    ++p;
    // A string that ends inside a sequence fails here on its terminating zero, so p never runs
    // past the end.
    for (int i = 0; i < n; ++i, ++p)
      if ((*p & 0xC0) != 0x80)
        return false;
  }
  return true;
}

void text(RastPort *rp, const char *s) {
  if (validUtf8(reinterpret_cast<const unsigned char *>(s)))
    TextUtf8(rp, s, std::strlen(s));
  else
    Text(rp, s, std::strlen(s));
}

void opener(RastPort *rp, LONG x, LONG y, LONG size, bool open, int32_t pen) {
  cairo_t *cr = rp->cairo();
  const uint32_t c = PenColor(pen);
  cairo_save(cr);
  cairo_set_source_rgb(cr, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0);
  // For size 10, s is 6 and the centre is 5 pixels in, so the open triangle reaches from y + 3.5
  // down to its tip at y + 7.
  const double s = size * 0.6, cx = x + size / 2.0, cy = y + size / 2.0;
  if (open) {
    cairo_move_to(cr, cx - s / 2, cy - s / 4);
    cairo_line_to(cr, cx + s / 2, cy - s / 4);
    cairo_line_to(cr, cx, cy + s / 3);
  } else {
    cairo_move_to(cr, cx - s / 4, cy - s / 2);
    cairo_line_to(cr, cx + s / 3, cy);
    cairo_line_to(cr, cx - s / 4, cy + s / 2);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Used for both drawing and hit testing, so the two agree. Depth 2 at a row height of 10 starts 22
// pixels from the left edge.
LONG openerLeft(Object *view, LONG depth) {
  return _mleft(view) + kInset + depth * rowHeight(view);
}

void drawRow(ListtreeState *s, RastPort *rp, LONG pos, LONG y) {
  const ListtreeModel::Row &row = s->model.rows()[pos];
  Object *view = s->view;
  const LONG rh = rowHeight(view);
  // The hook's words: [0] the row's background, [8] its position, [9] the column text.
  STRPTR words[10] = {};
  // The hook is handed &words[9], so it finds the position at array[-1] and can set the background
  // at array[-9].
  words[8] = reinterpret_cast<STRPTR>(static_cast<IPTR>(pos));
  STRPTR *array = &words[9];
  // The node's name is the default text; the hook may replace it.
  array[0] = row.node->tn_Name;
  if (s->displayHook)
    CallHookPkt(s->displayHook, array, static_cast<MUIS_Listtree_TreeNode *>(row.node));
  const bool active = row.node == s->active;
  // The hook's background word only counts as set or not set; its value picks no colour, and the
  // active row's fill wins over it.
  if (active || words[0]) {
    SetAPen(rp, active ? MPEN_FILL : MPEN_HALFSHINE);
    RectFill(rp, _mleft(view), y, _mright(view), y + rh - 1);
  }
  const LONG x = openerLeft(view, row.depth);
  if (row.node->tn_Flags & TNF_LIST)
    opener(rp, x, y, rh, row.node->tn_Flags & TNF_OPEN, active ? MPEN_SHINE : MPEN_SHADOW);
  SetAPen(rp, active ? MPEN_SHINE : MPEN_TEXT);
  // One row height is left free for the opener even on leaves, so names of equal depth line up.
  Move(rp, x + rh, y + 1 + font(view)->tf_Baseline);
  text(rp, array[0] ? array[0] : "");
}

void draw(ListtreeState *s) {
  Object *view = s->view;
  RastPort *rp = _rp(view);
  SetFont(rp, font(view));
  // The clip cuts off long names and a last row that fits only in part.
  PushClipRect(rp, _mleft(view), _mtop(view), _mright(view), _mbottom(view));
  const LONG rows = LONG(s->model.rows().size()), rh = rowHeight(view);
  for (LONG pos = s->top, y = _mtop(view); pos < rows && y <= _mbottom(view); ++pos, y += rh)
    drawRow(s, rp, pos, y);
  PopClip(rp);
}

IPTR handleEvent(ListtreeState *s, const IntuiMessage *im) {
  Object *view = s->view;
  if (!im || im->MouseX < _mleft(view) || im->MouseX > _mright(view) || im->MouseY < _mtop(view) ||
      im->MouseY > _mbottom(view))
    return 0;
  if (im->Class == IDCMP_RAWKEY && (im->Code == NM_WHEEL_UP || im->Code == NM_WHEEL_DOWN)) {
    scrollTo(s, s->top + (im->Code == NM_WHEEL_UP ? -kWheelRows : kWheelRows));
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class != IDCMP_MOUSEBUTTONS || im->Code != SELECTDOWN)
    return 0;
  const auto &rows = s->model.rows();
  // With top 5, a click 23 pixels down at a row height of 10 lands on row 7.
  const size_t pos = size_t(s->top + (im->MouseY - _mtop(view)) / rowHeight(view));
  // A click below the last row is eaten and leaves the active node as it is.
  if (pos >= rows.size())
    return MUI_EventHandlerRC_Eat;
  ListtreeModel::Node *node = rows[pos].node;
  const LONG x = openerLeft(view, rows[pos].depth);
  // Only list nodes have an opener; on a leaf the same spot selects the row.
  if ((node->tn_Flags & TNF_LIST) && im->MouseX >= x && im->MouseX < x + rowHeight(view))
    DoMethod(s->tree, node->tn_Flags & TNF_OPEN ? MUIM_Listtree_Close : MUIM_Listtree_Open, 0,
             static_cast<MUIS_Listtree_TreeNode *>(node), 0);
  else
    set(s->tree, MUIA_Listtree_Active, static_cast<MUIS_Listtree_TreeNode *>(node));
  return MUI_EventHandlerRC_Eat;
}

IPTR create(IClass *cl, Object *obj, Msg msg) {
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
  if (!o)
    return 0;
  auto *d = static_cast<Data *>(INST_DATA(cl, o));
  // The state is borrowed, not copied, and later methods use it without a null check, so the tag
  // must be given.
  d->s = reinterpret_cast<ListtreeState *>(
      GetTagData(kStateTag, 0, reinterpret_cast<opSet *>(msg)->ops_AttrList));
  InitHandler(&d->ehn, o, cl, IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
  return reinterpret_cast<IPTR>(o);
}

void askMinMax(Object *obj, MUI_MinMax *mm) {
  const LONG rh = rowHeight(obj);
  // Added to what the superclass has already filled in, which is why the dispatcher calls it
  // first.
  mm->MinWidth += 4 * rh;
  mm->MinHeight += 2 * rh;
  mm->DefWidth += 12 * rh;
  mm->DefHeight += 10 * rh;
  mm->MaxWidth += MUI_MAXMAX;
  mm->MaxHeight += MUI_MAXMAX;
}

IPTR dispatcher(IClass *cl, Object *obj, Msg msg) {
  if (msg->MethodID == OM_NEW)
    return create(cl, obj, msg);
  auto *d = static_cast<Data *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case MUIM_AskMinMax: {
      IPTR r = DoSuperMethodA(cl, obj, msg);
      askMinMax(obj, reinterpret_cast<MUIP_AskMinMax *>(msg)->MinMaxInfo);
      return r;
    }
    case MUIM_Setup:
      if (!DoSuperMethodA(cl, obj, msg))
        return FALSE;
      // Registered only after the superclass's setup succeeded, as _win needs the render info;
      // Cleanup removes it before the superclass tears that down.
      DoMethod(_win(obj), MUIM_Window_AddEventHandler, &d->ehn);
      return TRUE;
    case MUIM_Cleanup:
      DoMethod(_win(obj), MUIM_Window_RemEventHandler, &d->ehn);
      break;
    case MUIM_Show: {
      IPTR r = DoSuperMethodA(cl, obj, msg);
      // The height may have changed since the last show, and with it the visible count and the
      // highest allowed top.
      sync(d->s);
      return r;
    }
    case MUIM_Draw: {
      IPTR r = DoSuperMethodA(cl, obj, msg);
      if (reinterpret_cast<MUIP_Draw *>(msg)->flags & MADF_DRAWOBJECT)
        draw(d->s);
      return r;
    }
    case MUIM_HandleEvent:
      return handleEvent(d->s, reinterpret_cast<MUIP_HandleEvent *>(msg)->imsg);
    case MUIM_ListtreeView_Scroll:
      scrollTo(d->s, reinterpret_cast<MUIP_ListtreeView_Scroll *>(msg)->first);
      return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

// The caller has to store the result in s->view, which drawing, scrolling and event handling read.
Object *NewListtreeView(ListtreeState *s) {
  static MUI_CustomClass *mcc =
      MUI_CreateCustomClass(nullptr, MUIC_Area, nullptr, sizeof(Data), dispatcher);
  if (!mcc)
    return nullptr;
  return NewObject(mcc->mcc_Class, nullptr, kStateTag, s, MUIA_Background, MUII_ListBack, TAG_DONE);
}

void ListtreeChanged(ListtreeState *s) {
  // Nothing is lost by returning early, since MUIM_Show syncs again.
  if (!shown(s->view))
    return;
  sync(s);
  MUI_Redraw(s->view, MADF_DRAWOBJECT);
}

// Moves top by the least needed and neither redraws nor updates the bar; ListtreeChanged can do
// that afterwards. With 10 rows shown, revealing row 20 from the top of the list sets top to 11.
void ListtreeReveal(ListtreeState *s, LONG row) {
  if (row < 0)
    return;
  if (row < s->top)
    s->top = row;
  else if (shown(s->view) && row >= s->top + shownRows(s->view))
    s->top = row - shownRows(s->view) + 1;
}

}  // namespace host::mui
