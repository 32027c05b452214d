// The scroll bars of a scroll group: a knob over a trough, dragged or clicked to move the
// scroll group's contents.
#include <algorithm>
#include <new>

#include "host/graphics.h"
#include "host/mui/data.h"
#include "host/mui/handler.h"

namespace host::mui {

namespace {

// Pixels along the bar's direction; both starts are in the same coordinates as the mouse position.
struct Knob {
  LONG start, length, trackStart, trackLength;
};

// Length shows the visible share, position the scrolled share. With a track of 200, 1000 entries,
// 250 visible and first 300, the knob is 50 long, leaving room 150 over a range of 750, so it sits
// 60 pixels in. The lower limits of 1 prevent division by zero, and the 64-bit products prevent
// overflow.
Knob knob(Object *obj, ScrollbarData *b) {
  LONG track = b->horiz ? _mwidth(obj) : _mheight(obj);
  LONG start = b->horiz ? _mleft(obj) : _mtop(obj);
  LONG entries = std::max<LONG>(b->entries, 1);
  LONG len = std::clamp<LONG>(static_cast<LONG>(int64_t(track) * b->visible / entries), 8, track);
  LONG room = track - len, range = std::max<LONG>(entries - b->visible, 1);
  // first is clamped again because setProps leaves it alone when just the entry or visible count
  // changes, so it may lie past the new end.
  LONG pos = static_cast<LONG>(int64_t(room) * std::clamp<LONG>(b->first, 0, range) / range);
  return {start + pos, len, start, track};
}

void draw(Object *obj, ScrollbarData *b) {
  RastPort *rp = _rp(obj);
  SetAPen(rp, MPEN_HALFSHADOW);
  RectFill(rp, _mleft(obj), _mtop(obj), _mright(obj), _mbottom(obj));
  Knob k = knob(obj, b);
  LONG x1 = b->horiz ? k.start : _mleft(obj), y1 = b->horiz ? _mtop(obj) : k.start;
  LONG x2 = b->horiz ? k.start + k.length - 1 : _mright(obj),
       y2 = b->horiz ? _mbottom(obj) : k.start + k.length - 1;
  // The bevel comes from overlapping fills: the second, inset by one pixel, leaves a bright top
  // and left edge, and the last two darken the bottom and right.
  SetAPen(rp, MPEN_SHINE);
  RectFill(rp, x1, y1, x2, y2);
  SetAPen(rp, MPEN_HALFSHINE);
  RectFill(rp, x1 + 1, y1 + 1, x2, y2);
  SetAPen(rp, MPEN_SHADOW);
  RectFill(rp, x1 + 1, y2, x2, y2);
  RectFill(rp, x2, y1 + 1, x2, y2);
}

// The user moved the knob: a set on the bar itself, which notifies whoever follows it.
void scrollContents(Object *obj, ScrollbarData *, LONG first) {
  set(obj, MUIA_Prop_First, first);
}

// Takes the counts in a first pass because the limit for MUIA_Prop_First depends on them, wherever
// they stand in the tag list. With 100 entries and 20 visible, a first of 90 becomes 80. The
// superclass call comes last so that it sees the corrected tag.
IPTR setProps(IClass *cl, Object *obj, ScrollbarData *b, opSet *m) {
  LONG first = b->first, visible = b->visible, entries = b->entries;
  TagItem *state = m->ops_AttrList;
  while (TagItem *t = NextTagItem(&state)) {
    if (t->ti_Tag == MUIA_Prop_Visible)
      b->visible = std::max<LONG>(static_cast<LONG>(t->ti_Data), 0);
    if (t->ti_Tag == MUIA_Prop_Entries)
      b->entries = std::max<LONG>(static_cast<LONG>(t->ti_Data), 0);
  }
  state = m->ops_AttrList;
  while (TagItem *t = NextTagItem(&state)) {
    if (t->ti_Tag != MUIA_Prop_First)
      continue;
    b->first = std::clamp<LONG>(static_cast<LONG>(t->ti_Data), 0,
                                std::max<LONG>(b->entries - b->visible, 0));
    t->ti_Data = static_cast<IPTR>(b->first);  // notifications carry the position taken
  }
  if (first != b->first || visible != b->visible || entries != b->entries)
    MUI_Redraw(obj, MADF_DRAWOBJECT);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

// A press on the knob starts a drag, and a press beside it moves by one visible amount. Once
// dragging, moves and the release count even outside the bar.
IPTR handle(Object *obj, ScrollbarData *b, MUIP_HandleEvent *m) {
  IntuiMessage *im = m->imsg;
  if (!im)
    return 0;
  LONG pos = b->horiz ? im->MouseX : im->MouseY;
  Knob k = knob(obj, b);
  if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTDOWN && Inside(obj, im)) {
    if (pos >= k.start && pos < k.start + k.length) {
      b->dragging = true;
      // Remembering where the knob was gripped keeps it from jumping to the pointer on the first
      // move.
      b->grabOffset = pos - k.start;
      // Mouse moves are requested only during a drag.
      ChangeHandlerEvents(obj, &b->ehn, IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE);
    } else {
      scrollContents(obj, b, b->first + (pos < k.start ? -b->visible : b->visible));
    }
    return MUI_EventHandlerRC_Eat;
  }
  if (!b->dragging)
    return 0;
  if (im->Class == IDCMP_MOUSEMOVE) {
    LONG room = std::max<LONG>(k.trackLength - k.length, 1);
    LONG range = std::max<LONG>(b->entries - b->visible, 0);
    // The reverse of knob(): with room 150, range 750 and a knob gripped 10 pixels in, a pointer
    // 85 pixels along the track gives 75 * 750 / 150 = 375. Results beyond either end are clamped
    // in setProps.
    scrollContents(obj, b,
                   static_cast<LONG>(int64_t(pos - b->grabOffset - k.trackStart) * range / room));
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTUP) {
    b->dragging = false;
    ChangeHandlerEvents(obj, &b->ehn, IDCMP_MOUSEBUTTONS);
    return MUI_EventHandlerRC_Eat;
  }
  return 0;
}

}  // namespace

IPTR ScrollbarDispatcher(IClass *cl, Object *obj, Msg msg) {
  // A lambda, so instance data is looked up only in the cases that use it; during OM_NEW obj is
  // not yet an instance.
  auto b = [&] { return static_cast<ScrollbarData *>(INST_DATA(cl, obj)); };
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o)
        return 0;
      // Has to come before InitHandler, as constructing the data afterwards would wipe the handler
      // node.
      auto *d = new (INST_DATA(cl, o)) ScrollbarData{};
      d->horiz =
          GetTagData(MUIA_Scrollbar_Horiz, FALSE, reinterpret_cast<opSet *>(msg)->ops_AttrList);
      InitHandler(&d->ehn, o, cl);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_SET:
      return setProps(cl, obj, b(), reinterpret_cast<opSet *>(msg));
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      if (m->opg_AttrID == MUIA_Prop_First)
        return *m->opg_Storage = static_cast<IPTR>(b()->first), TRUE;
      if (m->opg_AttrID == MUIA_Prop_Visible)
        return *m->opg_Storage = static_cast<IPTR>(b()->visible), TRUE;
      if (m->opg_AttrID == MUIA_Prop_Entries)
        return *m->opg_Storage = static_cast<IPTR>(b()->entries), TRUE;
      break;
    }
    case MUIM_Setup:
      if (!DoSuperMethodA(cl, obj, msg))
        return FALSE;
      // Added only after the superclass has set up successfully.
      DoMethod(_win(obj), MUIM_Window_AddEventHandler, &b()->ehn);
      return TRUE;
    case MUIM_Cleanup:
      b()->dragging = false;
      // Removed before the superclass cleans up, while the window can still be reached.
      DoMethod(_win(obj), MUIM_Window_RemEventHandler, &b()->ehn);
      // Cleanup can interrupt a drag, so the mask goes back to buttons alone for the next setup.
      b()->ehn.ehn_Events = IDCMP_MOUSEBUTTONS;
      break;
    case MUIM_Draw: {
      DoSuperMethodA(cl, obj, msg);
      if (reinterpret_cast<MUIP_Draw *>(msg)->flags & MADF_DRAWOBJECT)
        draw(obj, b());
      return 0;
    }
    case MUIM_HandleEvent:
      return handle(obj, b(), reinterpret_cast<MUIP_HandleEvent *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
