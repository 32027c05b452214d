// Title.mui: switching pages by click, marking the title of the page shown, close boxes and
// dragging titles. Closable titles are laid out by a hook of our own that shares the bar's
// width out among them, keeping a square beside each for its box; their texts are cut to fit,
// so that the bar never needs more than a few titles' room, however many there are.
#include "host/mui/widgets/title.h"

#include <algorithm>
#include <cstdlib>

#include "host/graphics.h"
#include "host/mui/data.h"
#include "host/mui/handler.h"
#include "host/mui/widgets/text.h"
#include "host/mui/window.h"

namespace host::mui {

namespace {

constexpr LONG kDragDistance = 4;  // pixels the pointer moves before a press becomes a drag
constexpr LONG kMinTitles = 3;     // titles the bar's minimum width has room for
constexpr const char *kFewCharacters = "abcd";  // what a title shows at the least

// A non-null pressed means that a title is held, and handleEvent then treats moves and the release
// as its own. box is set by layoutTitles, which is installed for closable titles only.
struct Data {
  MUI_EventHandlerNode ehn;
  BOOL added;
  Object *watched;  // the page group whose active page we follow
  bool closable, draggable;
  LONG box;         // side of the close box, from the last layout
  Object *pressed;  // the title the button went down on, while it is held
  LONG pressX, pressY;
  bool dragging;
};

IClass *titleClass() {
  static IClass *cl = MUI_GetClass(MUIC_Title);
  return cl;
}

Data *data(Object *obj) {
  return static_cast<Data *>(INST_DATA(titleClass(), obj));
}

Object *parentOf(Object *obj) {
  return reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
}

bool contains(LONG x1, LONG y1, LONG x2, LONG y2, LONG x, LONG y) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

bool contains(Object *o, LONG x, LONG y) {
  return contains(_left(o), _top(o), _right(o), _bottom(o), x, y);
}

// The title's close box, right of the title (inclusive corners).
void closeBox(Object *t, LONG box, LONG &x1, LONG &y1, LONG &x2, LONG &y2) {
  x1 = _right(t) + 1, x2 = _right(t) + box;
  y1 = _top(t), y2 = _bottom(t);
}

// Answers -1 for an object that is not a title here. Title i belongs to the group's child i + 1,
// as child 0 is this row.
LONG indexOf(Object *obj, Object *title) {
  const std::vector<Object *> &kids = Children(obj);
  auto it = std::find(kids.begin(), kids.end(), title);
  return it == kids.end() ? -1 : static_cast<LONG>(it - kids.begin());
}

// Equal cells side by side, each a title and its close box; a cell narrower than a box is all
// box.
IPTR layoutTitles(Hook *, APTR object, APTR message) {
  auto *obj = static_cast<Object *>(object);
  auto *lm = static_cast<MUI_LayoutMsg *>(message);
  const std::vector<Object *> &kids = Children(obj);
  const LONG n = static_cast<LONG>(kids.size()), spacing = 4;
  LONG minw = 0, defw = 0, minh = 0, defh = 0;
  for (Object *k : kids) {
    const MUI_MinMax &mm = AreaData(k)->mad_MinMax;
    minw = std::max(minw, mm.MinWidth), defw = std::max(defw, mm.DefWidth);
    minh = std::max(minh, mm.MinHeight), defh = std::max(defh, mm.DefHeight);
  }
  const LONG box = std::max<LONG>(defh, 8), gaps = std::max<LONG>(n - 1, 0) * spacing;
  if (lm->lm_Type == MUILM_MINMAX) {
    const LONG few = std::min(n, kMinTitles);
    const LONG cell = minw + FontTextLength(_font(obj), kFewCharacters) + box;
    lm->lm_MinMax = {few * cell + std::max<LONG>(few - 1, 0) * spacing,
                     minh,
                     MUI_MAXMAX,
                     std::max(defh, minh) * 2,
                     n * (defw + box) + gaps,
                     defh};
    return 0;
  }
  if (lm->lm_Type != MUILM_LAYOUT || n == 0)
    return 0;
  const LONG cell = std::max<LONG>((lm->lm_Layout.Width - gaps) / n, 1);
  data(obj)->box = std::min(box, cell);
  for (LONG i = 0; i < n; ++i)
    MUI_Layout(kids[i], i * (cell + spacing), 0, cell - data(obj)->box, lm->lm_Layout.Height, 0);
  return 0;
}

// A closable bar's titles show as much of their texts as their cells hold.
void shortenTitles(Object *obj) {
  if (data(obj)->closable)
    for (Object *t : Children(obj))
      set(t, MUIA_Text_Shorten, TRUE);
}

Hook kLayoutHook = {{}, layoutTitles, nullptr, nullptr};

// The page of title i shown after title `closed` went: the same one, or the one after it
// when the closed one was shown, or the last.
LONG pageAfterClose(LONG active, LONG closed, LONG left) {
  // Pages behind the closed one move down by one: with page 3 shown and 1 closed, the same page is
  // now 2.
  if (active > closed)
    return active - 1;
  // Closing page 1 while it is shown leaves index 1, now the page after it. Closing the last of
  // three, page 2, gives min(2, 1) = 1.
  return std::min(active, left - 1);
}

IPTR close(Object *obj, MUIP_Title_Close *msg) {
  Object *group = parentOf(obj);
  const LONG i = indexOf(obj, msg->tito);
  if (i < 0 || !IsGroup(group))
    return 0;
  const std::vector<Object *> &kids = Children(group);
  // Looked up before anything is removed, since i + 1 is right only while both lists are complete.
  // The same goes for the active page read next.
  Object *page = static_cast<size_t>(i + 1) < kids.size() ? kids[i + 1] : nullptr;
  const LONG active = static_cast<LONG>(xget(group, MUIA_Group_ActivePage));
  // Both groups are held in a change while title and page leave, so neither is laid out with just
  // one of the two gone.
  DoMethod(group, MUIM_Group_InitChange);
  DoMethod(obj, MUIM_Group_InitChange);
  DoMethod(obj, OM_REMMEMBER, msg->tito);
  if (page)
    DoMethod(group, OM_REMMEMBER, page);
  DoMethod(obj, MUIM_Group_ExitChange);
  DoMethod(group, MUIM_Group_ExitChange);
  // Disposal waits until both objects are out of their groups and the changes have ended.
  DisposeObject(msg->tito);
  DisposeObject(page);
  const LONG left = static_cast<LONG>(Children(obj).size());
  if (left > 0)
    set(group, MUIA_Group_ActivePage, pageAfterClose(active, i, left));
  return 0;
}

IPTR press(Object *obj, Data *d, const IntuiMessage *im) {
  Object *hit = nullptr;
  bool onBox = false;
  for (Object *t : std::vector<Object *>(Children(obj))) {
    LONG x1, y1, x2, y2;
    closeBox(t, d->box, x1, y1, x2, y2);
    if (contains(t, im->MouseX, im->MouseY))
      hit = t;
    else if (d->closable && contains(x1, y1, x2, y2, im->MouseX, im->MouseY))
      hit = t, onBox = true;
  }
  // A press between titles is eaten too, so later handlers do not see it.
  if (!hit)
    return MUI_EventHandlerRC_Eat;
  if (onBox) {  // may take the whole window with it: touch nothing afterwards
    DoMethod(obj, MUIM_Title_Close, hit);
    return MUI_EventHandlerRC_Eat;
  }
  Object *group = parentOf(obj);
  const LONG page = indexOf(obj, hit);
  if (LONG(xget(group, MUIA_Group_ActivePage)) != page)
    set(group, MUIA_Group_ActivePage, page);
  // Setting the page may have run notifications, so a drag starts only if the row is still shown.
  if (d->draggable && Shown(obj)) {
    d->pressed = hit, d->dragging = false;
    d->pressX = im->MouseX, d->pressY = im->MouseY;
    // Moves are asked for only while a title is held. The release goes back to button events
    // alone.
    ChangeHandlerEvents(obj, &d->ehn, IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE);
  }
  return MUI_EventHandlerRC_Eat;
}

IPTR handleEvent(Object *obj, MUIP_HandleEvent *msg) {
  Data *d = data(obj);
  const IntuiMessage *im = msg->imsg;
  if (!im)
    return 0;
  // A held title is dealt with before the test for the row's box, so moves and the release count
  // anywhere.
  if (d->pressed && im->Class == IDCMP_MOUSEMOVE) {
    // Once set, dragging stays set even if the pointer comes back. A move of 4 pixels on an axis
    // is still a click, 5 is a drag.
    d->dragging = d->dragging || std::abs(im->MouseX - d->pressX) > kDragDistance ||
                  std::abs(im->MouseY - d->pressY) > kDragDistance;
    return MUI_EventHandlerRC_Eat;
  }
  if (d->pressed && im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTUP) {
    Object *dragged = d->pressed;
    const bool drop = d->dragging;
    // The drag state is cleared before FinishDrag, because the drop runs other objects' methods.
    // Nothing of d is touched after it.
    d->pressed = nullptr, d->dragging = false;
    ChangeHandlerEvents(obj, &d->ehn, IDCMP_MOUSEBUTTONS);
    if (drop)
      FinishDrag(_win(obj), dragged, im->MouseX, im->MouseY);
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class != IDCMP_MOUSEBUTTONS || im->Code != SELECTDOWN)
    return 0;
  if (!contains(obj, im->MouseX, im->MouseY))
    return 0;
  return press(obj, d, im);
}

// The title of the page shown gets a bar under it; a close box gets a cross.
IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  const IPTR r = DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return r;
  Data *d = data(obj);
  const LONG active = LONG(xget(parentOf(obj), MUIA_Group_ActivePage));
  RastPort *rp = _rp(obj);
  LONG i = 0;
  for (Object *t : Children(obj)) {
    LONG x1, y1, x2, y2;
    // With a box of 0, x2 is the title's own right edge. For closable titles the bar runs on under
    // the box.
    closeBox(t, d->closable ? d->box : 0, x1, y1, x2, y2);
    SetAPen(rp, i == active ? MPEN_FILL : MPEN_HALFSHADOW);
    const LONG h = i == active ? 2 : 1;
    RectFill(rp, _left(t), _bottom(t) - h + 1, x2, _bottom(t));
    if (d->closable) {
      // In a box 12 wide and at least as high, side is 11 / 3 = 3, so the cross spans 7 pixels
      // around the centre.
      const LONG side = std::min(x2 - x1, y2 - y1) / 3, cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
      SetAPen(rp, MPEN_TEXT);
      Move(rp, cx - side, cy - side);
      Draw(rp, cx + side, cy + side);
      Move(rp, cx - side, cy + side);
      Draw(rp, cx + side, cy - side);
    }
    ++i;
  }
  return r;
}

}  // namespace

const ULONG TitleDataSize = sizeof(Data);

DISPATCHER(TitleDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      auto *ops = reinterpret_cast<opSet *>(msg);
      const bool closable = GetTagData(MUIA_Title_Closable, FALSE, ops->ops_AttrList);
      Object *o = DoSuperNew(cl, obj, MUIA_Group_Horiz, TRUE, MUIA_Group_SameWidth, TRUE,
                             closable ? MUIA_Group_LayoutHook : TAG_IGNORE, &kLayoutHook, TAG_MORE,
                             ops->ops_AttrList);
      if (!o)
        return 0;
      Data *d = data(o);
      InitHandler(&d->ehn, o, cl);
      d->closable = closable;
      d->draggable = GetTagData(MUIA_Title_Draggable, FALSE, ops->ops_AttrList);
      shortenTitles(o);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      if (m->opg_AttrID != MUIA_Title_Count)
        break;
      *m->opg_Storage = Children(obj).size();
      return TRUE;
    }
    case MUIM_Setup: {
      if (!DoSuperMethodA(cl, obj, msg))
        return FALSE;
      Data *d = data(obj);
      d->watched = parentOf(obj);
      DoMethod(d->watched, MUIM_Notify, MUIA_Group_ActivePage, MUIV_EveryTime, obj, 1,
               MUIM_Title_Refresh);
      AddHandler(obj, &d->ehn, &d->added);
      return TRUE;
    }
    case MUIM_Cleanup: {
      Data *d = data(obj);
      RemHandler(obj, &d->ehn, &d->added);
      d->pressed = nullptr, d->dragging = false;
      DoMethod(d->watched, MUIM_KillNotifyObj, MUIA_Group_ActivePage, obj);
      d->watched = nullptr;
      return DoSuperMethodA(cl, obj, msg);
    }
    case OM_ADDMEMBER:
    case MUIM_Group_AddTail: {
      const IPTR r = DoSuperMethodA(cl, obj, msg);
      shortenTitles(obj);
      return r;
    }
    case OM_REMMEMBER:
      if (reinterpret_cast<opMember *>(msg)->opam_Object == data(obj)->pressed)
        data(obj)->pressed = nullptr;  // a title taken out while held is no longer dragged
      break;
    case MUIM_Title_Close:
      return close(obj, reinterpret_cast<MUIP_Title_Close *>(msg));
    case MUIM_Title_Refresh:
      if (_flags(obj) & MADF_SHOWN)
        MUI_Redraw(obj, MADF_DRAWOBJECT);
      return 0;
    case MUIM_HandleEvent:
      return handleEvent(obj, reinterpret_cast<MUIP_HandleEvent *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
