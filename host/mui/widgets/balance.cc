// Balance.mui: neighbour lookup, the drag and the new weights.
#include "host/mui/widgets/balance.h"

#include "host/graphics.h"
#include "host/mui/group.h"
#include "host/mui/handler.h"
#include "host/mui/window.h"

#include <algorithm>

namespace host::mui {

namespace {

// Turns a drag on the bar into new weights for its two shown neighbours. A press inside the bar
// records the neighbours with their sizes and weights and asks for mouse moves; each move works
// out weights from those recorded values and has the parent lay itself out again; the release
// stops the moves. The event handler is added when the bar is shown and removed at cleanup.
constexpr LONG kThickness = 6;

// prev, next and the sizes and weights are filled in at the press and are meaningful only while
// dragging is set. horiz is true when the neighbours lie side by side, so the bar itself stands
// upright and the X coordinate counts.
struct Data {
  MUI_EventHandlerNode ehn;
  BOOL added, dragging, horiz;
  Object *prev, *next;
  LONG start;               // pointer position at the press
  LONG sizePrev, sizeNext;  // neighbours' sizes along the group at the press
  LONG weightPrev, weightNext;
};

Data *data(IClass *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

// The shown siblings just before and after the bar.
void neighbours(Object *obj, Object **prev, Object **next) {
  *prev = *next = nullptr;
  Object *parent = reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
  auto *list = reinterpret_cast<MinList *>(xget(parent, MUIA_Group_ChildList));
  if (!list)
    return;
  APTR cstate = list->mlh_Head;
  bool seen = false;
  while (Object *child = NextObject(&cstate)) {
    if (child == obj) {
      seen = true;
      continue;
    }
    // Hidden siblings take no part, so the neighbour may lie further away in the child list.
    if (!(_flags(child) & MADF_SHOWN))
      continue;
    // Before the bar each shown child replaces the last, leaving the nearest one; after it only
    // the first is taken.
    if (!seen)
      *prev = child;
    else if (!*next)
      *next = child;
  }
}

// Written in place: a set on a group neighbour would be passed on to all its children.
LONG &weight(Object *o, bool horiz) {
  return horiz ? muiAreaData(o)->mad_HorizWeight : muiAreaData(o)->mad_VertWeight;
}

LONG size(Object *o, bool horiz) {
  return horiz ? _width(o) : _height(o);
}
LONG minSize(Object *o, bool horiz) {
  return horiz ? _minwidth(o) : _minheight(o);
}

// Mouse moves are requested only during a drag, while button events stay on so that the next press
// arrives.
void setTracking(Object *obj, Data *d, bool on) {
  ChangeHandlerEvents(obj, &d->ehn, IDCMP_MOUSEBUTTONS | (on ? IDCMP_MOUSEMOVE : 0));
  d->dragging = on;
}

// Groups give each member its minimum and share the rest by weight: the new weights share
// the neighbours' joint weight as the drag shares their room above the minimums.
void dragTo(Object *obj, Data *d, LONG pos) {
  const LONG minPrev = minSize(d->prev, d->horiz), minNext = minSize(d->next, d->horiz);
  const LONG room = d->sizePrev + d->sizeNext - minPrev - minNext;
  // Both neighbours are at their minimum, so there is nothing to share, and room is used as a
  // divisor below.
  if (room <= 0)
    return;
  // Computed from the press, not from the last move, so rounding does not add up. With sizes 100
  // and 200, minimums 20 and 30 and a move of +50, room is 250 and first is 130; a joint weight of
  // 200 then splits into 104 and 96.
  const LONG first = std::clamp(d->sizePrev + pos - d->start - minPrev, 0, room);
  // At least 2, so that each neighbour can keep a weight of 1 or more even if both started at 0.
  // The 64-bit type keeps total * first from overflowing.
  const int64_t total = std::max<int64_t>(int64_t(d->weightPrev) + d->weightNext, 2);
  const LONG wp = LONG(std::clamp<int64_t>((total * first + room / 2) / room, 1, total - 1));
  // Many small moves round to the same weights; these skip the layout.
  if (wp == weight(d->prev, d->horiz) && LONG(total - wp) == weight(d->next, d->horiz))
    return;
  weight(d->prev, d->horiz) = wp;
  weight(d->next, d->horiz) = LONG(total - wp);
  Object *parent = reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
  // The weights were written straight into the area data, so the parent has to be told to lay out
  // again.
  DoMethod(parent, MUIM_Group_InitChange);
  DoMethod(parent, MUIM_Group_ExitChange2, 1);
}

IPTR handleEvent(Object *obj, Data *d, MUIP_HandleEvent *msg) {
  const IntuiMessage *im = msg->imsg;
  if (!im)
    return 0;
  const LONG pos = d->horiz ? im->MouseX : im->MouseY;
  if (im->Class == IDCMP_MOUSEMOVE && d->dragging) {
    dragTo(obj, d, pos);
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class != IDCMP_MOUSEBUTTONS)
    return 0;
  // No position test here: the drag must end wherever the button is released.
  if (im->Code == SELECTUP && d->dragging) {
    setTracking(obj, d, false);
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Code != SELECTDOWN || !Inside(obj, im))
    return 0;
  neighbours(obj, &d->prev, &d->next);
  // A bar at the edge of its group has nothing to resize, but the press on it is still consumed.
  if (!d->prev || !d->next)
    return MUI_EventHandlerRC_Eat;
  d->start = pos;
  d->sizePrev = size(d->prev, d->horiz);
  d->sizeNext = size(d->next, d->horiz);
  d->weightPrev = weight(d->prev, d->horiz);
  d->weightNext = weight(d->next, d->horiz);
  setTracking(obj, d, true);
  return MUI_EventHandlerRC_Eat;
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  MUI_MinMax *mm = msg->MinMaxInfo;
  // The thickness goes to both axes because the direction is known only from the final size. The
  // unlimited maximum lets the bar stretch along the group.
  mm->MinWidth += kThickness;
  mm->DefWidth += kThickness;
  mm->MinHeight += kThickness;
  mm->DefHeight += kThickness;
  mm->MaxWidth = MUI_MAXMAX;
  mm->MaxHeight = MUI_MAXMAX;
  return 0;
}

// A grip of two lines along the bar.
IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return 0;
  RastPort *rp = _rp(obj);
  // Taller than wide means an upright bar. This repeats the test in MUIM_Show, so a changed shape
  // is picked up at the next draw.
  const bool horiz = _height(obj) >= _width(obj);
  data(cl, obj)->horiz = horiz;
  if (horiz) {
    // Places the pair of lines in the middle: an inner width of 6 gives columns 2 and 3.
    const LONG x = _mleft(obj) + _mwidth(obj) / 2 - 1;
    SetAPen(rp, MPEN_SHINE);
    RectFill(rp, x, _mtop(obj), x, _mbottom(obj));
    SetAPen(rp, MPEN_SHADOW);
    RectFill(rp, x + 1, _mtop(obj), x + 1, _mbottom(obj));
  } else {
    const LONG y = _mtop(obj) + _mheight(obj) / 2 - 1;
    SetAPen(rp, MPEN_SHINE);
    RectFill(rp, _mleft(obj), y, _mright(obj), y);
    SetAPen(rp, MPEN_SHADOW);
    RectFill(rp, _mleft(obj), y + 1, _mright(obj), y + 1);
  }
  return 0;
}

}  // namespace

const ULONG BalanceDataSize = sizeof(Data);

DISPATCHER(BalanceDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      auto *ops = reinterpret_cast<opSet *>(msg);
      // Weight 0 gives the bar no share of the spare room, so it stays at its minimum thickness.
      Object *o = DoSuperNew(cl, obj, MUIA_Weight, 0, TAG_MORE, ops->ops_AttrList);
      if (!o)
        return 0;
      Data *d = data(cl, o);
      InitHandler(&d->ehn, o, cl);
      return reinterpret_cast<IPTR>(o);
    }
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
    case MUIM_HandleEvent:
      return handleEvent(obj, data(cl, obj), reinterpret_cast<MUIP_HandleEvent *>(msg));
    case MUIM_Show: {
      Data *d = data(cl, obj);
      // Set here as well as in draw, so that a press is read along the right axis even before the
      // first draw.
      d->horiz = _height(obj) >= _width(obj);
      AddHandler(obj, &d->ehn, &d->added);
      return DoSuperMethodA(cl, obj, msg);
    }
    case MUIM_Cleanup: {
      Data *d = data(cl, obj);
      RemHandler(obj, &d->ehn, &d->added);
      // A drag cut off by cleanup must not go on when the object is set up again, as the recorded
      // neighbours may be gone.
      d->dragging = FALSE;
      return DoSuperMethodA(cl, obj, msg);
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
