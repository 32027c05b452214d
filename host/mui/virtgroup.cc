// Virtgroup.mui: a group laid out in a virtual area of its own and shown through a view that
// moves over it. Only children in view are shown; finding them is a binary search when the
// children lie in rows, as page layouts place them.
#include <algorithm>

#include "host/mui/data.h"

namespace host::mui {

namespace {

// Keeps the position of a view over a larger layout and decides which children are shown through
// it. A set of the left or top position goes to ScrollTo, which limits it, shifts the drawing
// frame, refreshes the shown children, redraws and updates the scroll bars. Child positions are
// compared in virtual coordinates, the same ones virtLeft and virtTop use. While a layout runs or
// the group is hidden, ScrollTo records the position and leaves the rest undone.
bool inView(Object *k, LONG vx1, LONG vy1, LONG vx2, LONG vy2) {
  MUI_AreaData *d = AreaData(k);
  LONG x = d->mad_Left.load(std::memory_order_relaxed),
       y = d->mad_Top.load(std::memory_order_relaxed);
  LONG w = d->mad_Width.load(std::memory_order_relaxed),
       h = d->mad_Height.load(std::memory_order_relaxed);
  return Wanted(k) && w > 0 && h > 0 && x <= vx2 && x + w - 1 >= vx1 && y <= vy2 &&
         y + h - 1 >= vy1;
}

// The children in view, in child order. The index by top edge of the last layout narrows
// the search to the rows that can reach into the view.
std::vector<Object *> kidsInView(Object *obj, GroupData *g) {
  const std::vector<Object *> &kids = Children(obj);
  LONG vx1 = g->virtLeft, vy1 = g->virtTop;
  LONG vx2 = vx1 + _mwidth(obj) - 1, vy2 = vy1 + _mheight(obj) - 1;
  std::vector<Object *> v;
  // An empty view shows nothing. A different count means the index no longer fits the child list,
  // and its stored indices could point past the end.
  if (vx2 < vx1 || vy2 < vy1 || g->byTop.size() != kids.size())
    return v;
  // Relies on byTop being sorted by top edge. With tallest 50 and a view starting at 200, entries
  // with a top up to 150 are skipped, since even the tallest child there ends at 199.
  auto first = std::partition_point(g->byTop.begin(), g->byTop.end(),
                                    [&](const auto &e) { return e.first + g->tallest <= vy1; });
  auto last =
      std::partition_point(first, g->byTop.end(), [&](const auto &e) { return e.first <= vy2; });
  // The hits come in order of top edge, so the indices are sorted to get back to child order.
  std::vector<size_t> hits;
  for (auto it = first; it != last; ++it)
    if (inView(kids[it->second], vx1, vy1, vx2, vy2))
      hits.push_back(it->second);
  std::sort(hits.begin(), hits.end());
  for (size_t i : hits)
    v.push_back(kids[i]);
  return v;
}

IPTR virtNew(IClass *cl, Object *obj, Msg msg) {
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
  if (!o)
    return 0;
  GroupData *g = Group(o);
  g->isVirtual = true;
  TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
  // Only negative values are corrected here; the upper limit depends on sizes that are known after
  // layout.
  g->virtLeft = std::max<LONG>(static_cast<LONG>(GetTagData(MUIA_Virtgroup_Left, 0, tags)), 0);
  g->virtTop = std::max<LONG>(static_cast<LONG>(GetTagData(MUIA_Virtgroup_Top, 0, tags)), 0);
  return reinterpret_cast<IPTR>(o);
}

IPTR virtSet(IClass *cl, Object *obj, opSet *m) {
  GroupData *g = Group(obj);
  // Starts from the current position, so a list naming one axis leaves the other as it is. If a
  // tag is repeated, the last one counts.
  LONG left = g->virtLeft, top = g->virtTop;
  bool moved = false;
  TagItem *state = m->ops_AttrList;
  while (TagItem *t = NextTagItem(&state)) {
    if (t->ti_Tag == MUIA_Virtgroup_Left)
      left = static_cast<LONG>(t->ti_Data), moved = true;
    if (t->ti_Tag == MUIA_Virtgroup_Top)
      top = static_cast<LONG>(t->ti_Data), moved = true;
  }
  if (moved) {
    // Must run before the superclass sees the message, as the tags are then rewritten in the
    // caller's list with the position after clamping.
    ScrollTo(obj, left, top);
    state = m->ops_AttrList;  // notifications carry the position the view took
    while (TagItem *t = NextTagItem(&state)) {
      if (t->ti_Tag == MUIA_Virtgroup_Left)
        t->ti_Data = static_cast<IPTR>(g->virtLeft);
      if (t->ti_Tag == MUIA_Virtgroup_Top)
        t->ti_Data = static_cast<IPTR>(g->virtTop);
    }
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

IPTR virtGet(IClass *cl, Object *obj, opGet *m) {
  GroupData *g = Group(obj);
  switch (m->opg_AttrID) {
    case MUIA_Virtgroup_Left:
      *m->opg_Storage = static_cast<IPTR>(g->virtLeft);
      return TRUE;
    case MUIA_Virtgroup_Top:
      *m->opg_Storage = static_cast<IPTR>(g->virtTop);
      return TRUE;
    // Width and height are reported as at least the inner size, matching the entries
    // ScrollgroupSync gives the bars.
    case MUIA_Virtgroup_Width:
      *m->opg_Storage = static_cast<IPTR>(std::max(g->virtWidth, _mwidth(obj)));
      return TRUE;
    case MUIA_Virtgroup_Height:
      *m->opg_Storage = static_cast<IPTR>(std::max(g->virtHeight, _mheight(obj)));
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

}  // namespace

void UpdateShownKids(Object *obj) {
  GroupData *g = Group(obj);
  if (!Shown(obj))
    return;
  std::vector<Object *> now = kidsInView(obj, g);
  std::vector<Object *> before;
  // The old list is moved out so that shownKids can be rebuilt from nothing. Children that left
  // the view are hidden before new ones are shown.
  before.swap(g->shownKids);
  for (Object *k : before)
    if (std::find(now.begin(), now.end(), k) == now.end())
      HideIfShown(k);
  for (Object *k : now) {
    ShowIfWanted(k);
    // ShowIfWanted need not leave the child shown, so only those that are get recorded for hiding
    // later.
    if (Shown(k))
      g->shownKids.push_back(k);
  }
}

void ScrollTo(Object *obj, LONG left, LONG top) {
  GroupData *g = Group(obj);
  const ULONG placed = MADF_SETUP | MADF_INLAYOUT;  // before the first layout the size is not known
  if (!g->inLayout && (AreaData(obj)->mad_Flags & placed) == placed) {
    // The inner max keeps the upper bound from falling below zero, which std::clamp does not
    // allow. A virtual width of 500 in a view of 200 permits 0 to 300; a virtual width of 150
    // permits only 0.
    left = std::clamp<LONG>(left, 0, std::max<LONG>(g->virtWidth - _mwidth(obj), 0));
    top = std::clamp<LONG>(top, 0, std::max<LONG>(g->virtHeight - _mheight(obj), 0));
  }
  // The deltas are taken after clamping and before the fields are overwritten. The frame moves
  // against the view: going from 0 to 40 takes 40 off frame.x.
  LONG dx = left - g->virtLeft, dy = top - g->virtTop;
  g->virtLeft = left, g->virtTop = top;
  g->frame.x.fetch_sub(dx, std::memory_order_relaxed);
  g->frame.y.fetch_sub(dy, std::memory_order_relaxed);
  if (g->inLayout || !Shown(obj))
    return;
  // Runs even if the position did not change, because the children or their sizes may have; only
  // the redraw depends on movement.
  UpdateShownKids(obj);
  if (dx || dy)
    MUI_Redraw(obj, MADF_DRAWOBJECT);
  if (g->scroller)
    ScrollgroupSync(g->scroller);
}

IPTR VirtgroupDispatcher(IClass *cl, Object *obj, Msg msg) {
  switch (msg->MethodID) {
    case OM_NEW:
      return virtNew(cl, obj, msg);
    case OM_SET:
      return virtSet(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET:
      return virtGet(cl, obj, reinterpret_cast<opGet *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
