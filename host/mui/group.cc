// Group.mui: children in tree order, set forwarding, changes, page mode and the layout that
// a virtual group shares. The group owns its children and disposes of them with itself.
#include <algorithm>
#include <new>

#include "host/mui/data.h"
#include "host/graphics.h"
#include "host/mui/layout.h"

namespace host::mui {

namespace {

// Keeps a group's children in an Exec list for hooks and in a parallel vector for quick access,
// and passes the area methods down to them. Sizes are asked bottom-up through askMinMax, then
// layoutChildren places the children by hook, as pages or as a grid, and show, hide and draw
// follow. Adding or removing a child in a set-up group lays it out again at once, or at the
// outermost ExitChange when changes are bracketed. A virtual group places its children in a space
// of its own that moves when it scrolls.
constexpr LONG kSpacing = 4;

IClass *groupClass() {
  static IClass *cl = MUI_GetClass(MUIC_Group);
  return cl;
}

// Columns win over rows, and rows over the direction. With rows 3 and 7 children there are (7 + 3
// - 1) / 3 = 3 columns, rounded up so that no child is left over.
GridSpec gridSpec(GroupData *g, size_t n) {
  LONG cols = g->columns > 0 ? g->columns
              : g->rows > 0  ? (static_cast<LONG>(n) + g->rows - 1) / g->rows
              : g->horiz     ? static_cast<LONG>(std::max<size_t>(n, 1))
                             : 1;
  return {cols, g->hspacing, g->vspacing, g->sameWidth, g->sameHeight, g->pageMode};
}

// A page group's first child may be its row of titles: always shown, above the pages.
Object *titleOf(Object *obj, GroupData *g) {
  static IClass *title = MUI_GetClass("Title.mui");
  const std::vector<Object *> &kids = Children(obj);
  return g->pageMode && !kids.empty() && IsInstanceOf(kids[0], title) ? kids[0] : nullptr;
}

std::vector<Object *> wantedKids(Object *obj, Object *except = nullptr) {
  std::vector<Object *> v;
  for (Object *k : Children(obj))
    if (Wanted(k) && k != except)
      v.push_back(k);
  return v;
}

// Reads the title's stored sizes, so AskMinMax must have run on the children before. The title
// counts with its default height in minimum, default and maximum alike, because layoutPages gives
// it just that: pages at least 50 high under a title of 20 with spacing 4 need 74.
MUI_MinMax pagesMinMax(Object *obj, GroupData *g) {
  Object *title = titleOf(obj, g);
  std::vector<Object *> pages = wantedKids(obj, title);
  MUI_MinMax c = GridMinMax(pages, gridSpec(g, pages.size()));
  if (!title || !Wanted(title))
    return c;
  const MUI_MinMax &t = AreaData(title)->mad_MinMax;
  c.MinWidth = std::max(c.MinWidth, t.MinWidth), c.DefWidth = std::max(c.DefWidth, t.DefWidth);
  c.MaxWidth = std::max(c.MaxWidth, t.MinWidth);
  c.MinHeight += t.DefHeight + g->vspacing, c.DefHeight += t.DefHeight + g->vspacing;
  // The cap keeps an unlimited page height from growing past MUI_MAXMAX when the title is added.
  c.MaxHeight = std::min<LONG>(c.MaxHeight + t.DefHeight + g->vspacing, MUI_MAXMAX);
  return c;
}

void layoutPages(Object *obj, GroupData *g) {
  Object *title = titleOf(obj, g);
  std::vector<Object *> pages = wantedKids(obj, title);
  LONG x = _mleft(obj), y = _mtop(obj), w = _mwidth(obj), h = _mheight(obj);
  if (title && Wanted(title)) {
    LONG th = AreaData(title)->mad_MinMax.DefHeight;
    Place(title, x, y, w, th);
    y += th + g->vspacing, h -= th + g->vspacing;
  }
  // An inner height of 100 with a title of 20 and spacing 4 leaves the pages 76. The clamp covers
  // a group lower than its title, where h has gone negative.
  GridLayout(pages, gridSpec(g, pages.size()), x, y, w, std::max<LONG>(h, 0));
}

// Appending keeps the index as it is plus one: a group of many children is built in linear time.
void addChild(Object *obj, GroupData *g, Object *child) {
  if (!child)
    return;
  AddTail(&g->children, ObjectNode(child));
  SetParent(child, obj);
  std::lock_guard<std::mutex> l(g->kidsLock);
  g->kids.push_back(child);
}

// The parent pointer answers this without a search; addChild and remMember keep it in step with
// the lists.
bool isMember(Object *obj, Object *child) {
  return Parent(child) == obj;
}

IPTR groupNew(IClass *cl, Object *obj, opSet *m) {
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m)));
  if (!o) {  // children given to a group that cannot be made are not left behind
    TagItem *state = m->ops_AttrList;
    while (TagItem *t = NextTagItem(&state))
      if (t->ti_Tag == MUIA_Group_Child)
        DisposeObject(reinterpret_cast<Object *>(t->ti_Data));
    return 0;
  }
  // The instance memory is raw, so the C++ members are constructed in place here and destroyed by
  // hand in groupDispose. The braces also zero the plain fields.
  auto *g = new (INST_DATA(cl, o)) GroupData{};
  NewList(&g->children);
  g->hspacing = g->vspacing = kSpacing;
  TagItem *state = m->ops_AttrList;
  // Tags apply in list order and a later one wins: horizontal spacing 2 followed by Spacing 8 ends
  // as 8 both ways. Children are only linked here; setup and layout come later.
  while (TagItem *t = NextTagItem(&state)) {
    IPTR v = t->ti_Data;
    switch (t->ti_Tag) {
      case MUIA_Group_Child:
        addChild(o, g, reinterpret_cast<Object *>(v));
        break;
      case MUIA_Group_Horiz:
        g->horiz = v;
        break;
      case MUIA_Group_Columns:
        g->columns = static_cast<LONG>(v);
        break;
      case MUIA_Group_Rows:
        g->rows = static_cast<LONG>(v);
        break;
      case MUIA_Group_PageMode:
        g->pageMode = v;
        break;
      case MUIA_Group_ActivePage:
        g->activePage = static_cast<LONG>(v);
        break;
      case MUIA_Group_LayoutHook:
        g->layoutHook = reinterpret_cast<Hook *>(v);
        break;
      case MUIA_Group_SameSize:
        g->sameWidth = g->sameHeight = v;
        break;
      case MUIA_Group_SameWidth:
        g->sameWidth = v;
        break;
      case MUIA_Group_SameHeight:
        g->sameHeight = v;
        break;
      case MUIA_Group_Spacing:
        g->hspacing = g->vspacing = static_cast<LONG>(v);
        break;
      case MUIA_Group_HorizSpacing:
        g->hspacing = static_cast<LONG>(v);
        break;
      case MUIA_Group_VertSpacing:
        g->vspacing = static_cast<LONG>(v);
        break;
    }
  }
  return reinterpret_cast<IPTR>(o);
}

void groupDispose(GroupData *g) {
  while (MinNode *n = RemHead(&g->children)) {
    Object *child = NodeObject(n);
    {
      // The list and the vector hold the same order, so the front of each is the same child. The
      // lock ends before DisposeObject, whose code may do anything.
      std::lock_guard<std::mutex> l(g->kidsLock);
      g->kids.erase(g->kids.begin());
    }
    // Cleared first, so that the child being disposed of no longer refers to a group that is going
    // away.
    SetParent(child, nullptr);
    DisposeObject(child);
  }
  g->~GroupData();
}

// The relative values wrap around: with 3 pages, Next from page 2 gives (2 + 1) % 3 = 0 and Prev
// from page 0 gives 2. Plain numbers are clamped to the existing pages.
LONG resolvePage(GroupData *g, LONG page, LONG count) {
  switch (page) {
    case MUIV_Group_ActivePage_Last:
      return count - 1;
    case MUIV_Group_ActivePage_Prev:
      return g->activePage > 0 ? g->activePage - 1 : count - 1;
    case MUIV_Group_ActivePage_Next:
    case MUIV_Group_ActivePage_Advance:
      return count ? (g->activePage + 1) % count : 0;
  }
  return std::clamp<LONG>(page, 0, std::max<LONG>(count - 1, 0));
}

// Tags a set on a group keeps to itself: forwarding them would only cost time.
bool onlyOwnTags(GroupData *g, TagItem *tags) {
  TagItem *state = tags;
  while (TagItem *t = NextTagItem(&state)) {
    switch (t->ti_Tag) {
      case MUIA_NoNotify:
      case MUIA_Group_Forward:
        continue;
      case MUIA_Virtgroup_Left:
      case MUIA_Virtgroup_Top:
        // An ordinary group hands the scroll position on, so that a virtual group further down can
        // get it.
        if (g->isVirtual)
          continue;
        return false;
      default:
        return false;
    }
  }
  return true;
}

IPTR groupSet(IClass *cl, Object *obj, GroupData *g, opSet *m) {
  TagItem *state = m->ops_AttrList;
  while (TagItem *t = NextTagItem(&state)) {
    if (t->ti_Tag != MUIA_Group_ActivePage)
      continue;
    // Page numbers leave out the title but count hidden pages, just as groupShow counts them.
    LONG pages = static_cast<LONG>(Children(obj).size()) - (titleOf(obj, g) ? 1 : 0);
    const LONG asked = static_cast<LONG>(t->ti_Data);
    if (asked >= pages || asked < MUIV_Group_ActivePage_Advance) {
      t->ti_Tag = TAG_IGNORE;  // no such page: nothing changes, nothing is notified
      continue;
    }
    LONG page = resolvePage(g, asked, pages);
    // The resolved number replaces the relative one in the caller's list, so the superclass call
    // below sees the real page: Next from page 0 becomes 1.
    t->ti_Data = static_cast<IPTR>(page);
    if (page == g->activePage)
      continue;
    g->activePage = page;
    if (g->pageMode)
      Relayout(obj);
  }
  IPTR r = DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
  if (!GetTagData(MUIA_Group_Forward, TRUE, m->ops_AttrList) || onlyOwnTags(g, m->ops_AttrList))
    return r;
  opSet fwd{OM_SET, m->ops_AttrList, kForwardedSet};
  std::vector<Object *> kids;
  {
    std::lock_guard<std::mutex> l(g->kidsLock);  // the set may come from another thread
    // A copy, because a child's reaction may add or remove children. That would invalidate the
    // loop's iterators, and it would deadlock if the lock were still held.
    kids = g->kids;
  }
  for (Object *k : kids)
    DoMethodA(k, reinterpret_cast<Msg>(&fwd));
  return r;
}

IPTR groupGet(IClass *cl, Object *obj, GroupData *g, opGet *m) {
  switch (m->opg_AttrID) {
    case MUIA_Group_ActivePage:
      *m->opg_Storage = static_cast<IPTR>(g->activePage);
      return TRUE;
    case MUIA_Group_ChildList:
      *m->opg_Storage = reinterpret_cast<IPTR>(&g->children);
      // This is the live list, not a copy; it changes as children come and go.
      return TRUE;
    case MUIA_Group_ChildCount:
      *m->opg_Storage = Children(obj).size();
      return TRUE;
    case MUIA_Group_Horiz:
      *m->opg_Storage = g->horiz;
      return TRUE;
    case MUIA_Group_Columns:
      *m->opg_Storage = static_cast<IPTR>(g->columns);
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

IPTR addMember(Object *obj, GroupData *g, Object *child) {
  if (!child || isMember(obj, child))
    return FALSE;
  // From here the group owns the child and disposes of it with itself.
  addChild(obj, g, child);
  MUI_AreaData *d = AreaData(obj);
  // Without a setup there is no window to prepare the child for; MUIM_Setup reaches it later with
  // the others.
  if (!(d->mad_Flags & MADF_SETUP))
    return TRUE;
  SetupTree(child, d->mad_RenderInfo.load());
  // Between InitChange and ExitChange the layout is only noted as due, so adding ten children
  // costs one Relayout instead of ten.
  if (g->changeDepth > 0)
    g->changed = true;
  else
    Relayout(obj);
  return TRUE;
}

IPTR remMember(Object *obj, GroupData *g, Object *child) {
  if (!child || !isMember(obj, child))
    return FALSE;
  // Hiding and cleanup come first, while the child still has its parent and its place in the
  // window. The child is not disposed of: it belongs to the caller afterwards.
  HideIfShown(child);
  if (AreaData(child)->mad_Flags & MADF_SETUP)
    DoMethod(child, MUIM_Cleanup);
  Remove(ObjectNode(child));
  SetParent(child, nullptr);
  // The frame may lie inside this group's data, and the child can outlive the group.
  AreaData(child)->mad_Frame.store(nullptr, std::memory_order_relaxed);
  // Otherwise a virtual group would go on drawing and hiding an object it no longer holds.
  std::erase(g->shownKids, child);
  {
    std::lock_guard<std::mutex> l(g->kidsLock);
    std::erase(g->kids, child);
  }
  if (!(AreaData(obj)->mad_Flags & MADF_SETUP))
    return TRUE;
  if (g->changeDepth > 0)
    g->changed = true;
  else
    Relayout(obj);
  return TRUE;
}

// Brackets nest and only the outermost exit lays out. An exit without an InitChange leaves the
// depth at 0.
IPTR exitChange(Object *obj, GroupData *g, bool force) {
  if (g->changeDepth > 0)
    --g->changeDepth;
  if (g->changeDepth > 0)
    return TRUE;
  bool changed = g->changed || force;
  // Cleared before Relayout, so a change noted while that runs is not lost.
  g->changed = false;
  if (changed)
    Relayout(obj);
  return TRUE;
}

IPTR askMinMax(IClass *cl, Object *obj, GroupData *g, MUIP_AskMinMax *m) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
  MUI_MinMax *mm = m->MinMaxInfo;
  // Children go first: the size calculations below work from the sizes stored in them.
  for (Object *k : Children(obj))
    if (g->layoutHook || Wanted(k))  // only a hook sees the sizes of hidden children
      AskMinMax(k);
  MUI_MinMax c{};
  if (g->layoutHook) {
    MUI_LayoutMsg lm{};
    lm.lm_Type = MUILM_MINMAX;
    lm.lm_Children = &g->children;
    CallHookPkt(g->layoutHook, obj, &lm);
    c = lm.lm_MinMax;
  } else if (g->pageMode) {
    c = pagesMinMax(obj, g);
  } else {
    std::vector<Object *> wanted = wantedKids(obj);
    c = GridMinMax(wanted, gridSpec(g, wanted.size()));
  }
  if (g->isVirtual) {  // a virtual group can be smaller than its contents
    c.MinWidth = c.MinHeight = 0;
    c.MaxWidth = c.MaxHeight = MUI_MAXMAX;
    c.DefWidth = std::min<LONG>(c.DefWidth, MUI_MAXMAX);
    c.DefHeight = std::min<LONG>(c.DefHeight, MUI_MAXMAX);
  }
  // Added rather than assigned, to keep what the superclass call put there.
  mm->MinWidth += c.MinWidth, mm->MinHeight += c.MinHeight;
  mm->DefWidth += c.DefWidth, mm->DefHeight += c.DefHeight;
  mm->MaxWidth = c.MaxWidth, mm->MaxHeight = c.MaxHeight;
  return 0;
}

// Places the children in the group's inner area; a virtual group places them in its
// virtual area, which is never smaller than the inner area.
void layoutChildren(Object *obj, GroupData *g) {
  const std::vector<Object *> &kids = Children(obj);
  const MUI_Frame *own = AreaData(obj)->mad_Frame.load(std::memory_order_relaxed);
  const MUI_Frame *space = own;
  if (g->isVirtual) {
    g->frame.outer.store(own, std::memory_order_relaxed);
    // The origin is relative to the enclosing space and includes the scroll offset: inner left
    // edge 110, enclosing space at 100 and virtLeft 30 give 110 - 100 - 30 = -20. Moving this one
    // frame moves all the contents.
    g->frame.x.store(_mleft(obj) - (own ? own->windowX() : 0) - g->virtLeft,
                     std::memory_order_relaxed);
    g->frame.y.store(_mtop(obj) - (own ? own->windowY() : 0) - g->virtTop,
                     std::memory_order_relaxed);
    space = &g->frame;
    g->inLayout = true;
  }
  // Hidden children get the space too, since a layout hook may place them.
  for (Object *k : kids)
    AreaData(k)->mad_Frame.store(space, std::memory_order_relaxed);
  LONG w = _mwidth(obj), h = _mheight(obj), vw = w, vh = h;
  if (g->layoutHook) {
    MUI_LayoutMsg lm{};
    lm.lm_Type = MUILM_LAYOUT;
    lm.lm_Children = &g->children;
    lm.lm_Layout.Width = w;
    lm.lm_Layout.Height = h;
    CallHookPkt(g->layoutHook, obj, &lm);
    // The hook receives the inner size and may write back a larger one for a virtual group; an
    // ordinary group ignores the answer.
    vw = lm.lm_Layout.Width, vh = lm.lm_Layout.Height;
  } else if (g->pageMode && !g->isVirtual) {
    layoutPages(obj, g);
  } else {
    std::vector<Object *> wanted = wantedKids(obj);
    GridSpec spec = gridSpec(g, wanted.size());
    if (g->isVirtual) {
      MUI_MinMax c = GridMinMax(wanted, spec);
      // The contents take their minimum size but at least fill the view: a minimum of 150 x 400 in
      // an inner area of 200 x 100 is laid out as 200 x 400.
      vw = c.MinWidth, vh = c.MinHeight;
    }
    LONG lw = std::max(vw, w), lh = std::max(vh, h);
    LONG x0 = g->isVirtual ? g->frame.windowX() : _mleft(obj);
    LONG y0 = g->isVirtual ? g->frame.windowY() : _mtop(obj);
    GridLayout(wanted, spec, x0, y0, g->isVirtual ? lw : w, g->isVirtual ? lh : h);
  }
  if (!g->isVirtual)
    return;
  g->inLayout = false;
  g->virtWidth = std::max(vw, w);
  g->virtHeight = std::max(vh, h);
  // The entries hold child indices, so they fit only the order of this layout. The greatest height
  // bounds a search by position: with tallest 40, a child whose top is below 260 cannot reach down
  // to 300.
  g->byTop.clear();
  g->tallest = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    MUI_AreaData *d = AreaData(kids[i]);
    g->byTop.emplace_back(d->mad_Top.load(std::memory_order_relaxed), i);
    g->tallest = std::max(g->tallest, d->mad_Height.load(std::memory_order_relaxed));
  }
  // Stable, so children side by side with the same top stay in child order.
  std::stable_sort(g->byTop.begin(), g->byTop.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  // The contents may have shrunk, so the old scroll position has to be clamped again. This needs
  // the virtual size and byTop from above.
  ScrollTo(obj, g->virtLeft, g->virtTop);
}

IPTR groupLayout(IClass *cl, Object *obj, GroupData *g, Msg msg) {
  DoSuperMethodA(cl, obj, msg);
  layoutChildren(obj, g);
  // The bars are synchronised last because layoutChildren has just set the virtual size and
  // position they follow.
  if (g->isVirtual && g->scroller)
    ScrollgroupSync(g->scroller);
  return TRUE;
}

IPTR groupShow(IClass *cl, Object *obj, GroupData *g, Msg msg) {
  IPTR r = DoSuperMethodA(cl, obj, msg);
  if (g->isVirtual) {
    // Only the children in view are shown, not every child.
    UpdateShownKids(obj);
    return r;
  }
  const std::vector<Object *> &kids = Children(obj);
  Object *title = titleOf(obj, g);
  LONG page = 0;
  for (Object *k : kids) {
    if (!g->pageMode || k == title)
      ShowIfWanted(k);
    else if (page++ == g->activePage)
      ShowIfWanted(k);
  }
  return r;
}

IPTR groupHide(IClass *cl, Object *obj, GroupData *g, Msg msg) {
  if (g->isVirtual) {
    std::vector<Object *> shown;
    // Emptied before the loop, so nothing run by hiding a child can change the list being walked.
    shown.swap(g->shownKids);
    for (Object *k : shown)
      HideIfShown(k);
  } else {
    for (Object *k : Children(obj))
      HideIfShown(k);
  }
  // The group itself hides after its children, the reverse of groupShow.
  return DoSuperMethodA(cl, obj, msg);
}

IPTR groupDraw(IClass *cl, Object *obj, GroupData *g, MUIP_Draw *m) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
  // Without this flag the draw concerns the group alone and the children are left as they are.
  if (!(m->flags & MADF_DRAWOBJECT))
    return 0;
  if (g->isVirtual) {
    RastPort *rp = _rp(obj);
    // Children partly scrolled out reach beyond the inner area, so drawing is clipped to it. The
    // matching PopClip must run before returning, or later drawing would stay clipped.
    PushClipRect(rp, _mleft(obj), _mtop(obj), _mright(obj), _mbottom(obj));
    std::vector<Object *> shown = g->shownKids;
    for (Object *k : shown)
      DrawObject(k, MADF_DRAWOBJECT);
    PopClip(rp);
    return 0;
  }
  for (Object *k : Children(obj))
    DrawObject(k, MADF_DRAWOBJECT);
  return 0;
}

}  // namespace

GroupData *Group(Object *obj) {
  // Goes by the group class rather than the object's own, so it also works for subclasses. The
  // object must be a group: nothing is checked here.
  return static_cast<GroupData *>(INST_DATA(groupClass(), obj));
}
bool IsGroup(Object *obj) {
  return IsInstanceOf(obj, groupClass());
}

// A reference to the live vector: copy it before running code that may add or remove children. It
// takes no lock, so other threads must copy kids under kidsLock instead.
const std::vector<Object *> &Children(Object *obj) {
  return Group(obj)->kids;
}

IPTR GroupDispatcher(IClass *cl, Object *obj, Msg msg) {
  // Evaluated only when called, because during OM_NEW obj is not yet an instance with group data.
  auto g = [&] { return static_cast<GroupData *>(INST_DATA(cl, obj)); };
  switch (msg->MethodID) {
    case OM_NEW:
      return groupNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
      groupDispose(g());
      return DoSuperMethodA(cl, obj, msg);
    case OM_SET:
      return groupSet(cl, obj, g(), reinterpret_cast<opSet *>(msg));
    case OM_GET:
      return groupGet(cl, obj, g(), reinterpret_cast<opGet *>(msg));
    case OM_ADDMEMBER:
      return addMember(obj, g(), reinterpret_cast<opMember *>(msg)->opam_Object);
    case OM_REMMEMBER:
      return remMember(obj, g(), reinterpret_cast<opMember *>(msg)->opam_Object);
    case MUIM_Group_AddTail:
      return addMember(obj, g(), reinterpret_cast<MUIP_Group_AddTail *>(msg)->obj);
    case MUIM_Family_GetChild: {
      const LONG nr = reinterpret_cast<MUIP_Family_GetChild *>(msg)->nr;
      const std::vector<Object *> &kids = Children(obj);
      // Numbers count every child from 0, a page group's title included; outside the range the
      // answer is 0.
      return nr >= 0 && static_cast<size_t>(nr) < kids.size() ? reinterpret_cast<IPTR>(kids[nr])
                                                              : 0;
    }
    case MUIM_Group_InitChange:
      ++g()->changeDepth;
      return TRUE;
    case MUIM_Group_ExitChange:
      return exitChange(obj, g(), false);
    case MUIM_Group_ExitChange2:
      return exitChange(obj, g(), reinterpret_cast<MUIP_Group_ExitChange2 *>(msg)->flags & 1);
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, g(), reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Layout:
      return groupLayout(cl, obj, g(), msg);
    case MUIM_Setup: {
      // Children are set up only when the group's own setup succeeded.
      if (!DoSuperMethodA(cl, obj, msg))
        return FALSE;
      for (Object *k : Children(obj))
        SetupTree(k, reinterpret_cast<MUIP_Setup *>(msg)->RenderInfo);
      return TRUE;
    }
    case MUIM_Cleanup: {
      // Children are cleaned up before the group, in reverse of setup; the flag skips those that
      // were never set up.
      for (Object *k : Children(obj))
        if (AreaData(k)->mad_Flags & MADF_SETUP)
          DoMethod(k, MUIM_Cleanup);
      return DoSuperMethodA(cl, obj, msg);
    }
    case MUIM_Show:
      return groupShow(cl, obj, g(), msg);
    case MUIM_Hide:
      return groupHide(cl, obj, g(), msg);
    case MUIM_Draw:
      return groupDraw(cl, obj, g(), reinterpret_cast<MUIP_Draw *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui

// Lets a layout hook place one child. Left and top count from the parent's inner area, or from the
// scrolled origin of a virtual parent: an inner edge at 12 and left 5 put the child at window x
// 17. FALSE means a negative size, an object that is no area or a parent that is no group, and
// nothing has moved then.
BOOL MUI_Layout(Object *obj, LONG left, LONG top, LONG width, LONG height, ULONG) {
  using namespace host::mui;
  Object *parent = Parent(obj);
  if (!IsArea(obj) || !IsGroup(parent) || width < 0 || height < 0)
    return FALSE;
  GroupData *g = Group(parent);
  const MUI_Frame *space =
      g->isVirtual ? &g->frame : AreaData(parent)->mad_Frame.load(std::memory_order_relaxed);
  // Set before Place, so the child is placed in the space its coordinates belong to.
  AreaData(obj)->mad_Frame.store(space, std::memory_order_relaxed);
  LONG x0 = g->isVirtual ? g->frame.windowX() : _mleft(parent);
  LONG y0 = g->isVirtual ? g->frame.windowY() : _mtop(parent);
  Place(obj, x0 + left, y0 + top, width, height);
  return TRUE;
}
