// Scrollgroup.mui: a virtual group with a scroll bar on the right and below, and wheel
// scrolling. The scroll group owns its contents and bars.
#include <algorithm>
#include <new>

#include "host/mui/data.h"
#include "host/mui/handler.h"

namespace host::mui {

namespace {

// Puts a virtual group into a grid with optional scroll bars and keeps view and bars in step. A
// bar's new position reaches the contents through a notification, and the wheel handler sets the
// contents' top directly. In the other direction, scrolling code calls ScrollgroupSync, which
// copies extent and position back into the bars without notifying. The window handler for the
// wheel lives from setup to cleanup.
constexpr LONG kBarSize = 14;
constexpr LONG kWheelStep = 40;

// Looked up once and kept, so that data() can find the instance from an object alone, as
// ScrollgroupSync has no class pointer at hand.
IClass *scrollgroupClass() {
  static IClass *cl = MUI_GetClass(MUIC_Scrollgroup);
  return cl;
}

ScrollgroupData *data(Object *obj) {
  return static_cast<ScrollgroupData *>(INST_DATA(scrollgroupClass(), obj));
}

IPTR sgNew(IClass *cl, Object *obj, opSet *m) {
  Object *contents =
      reinterpret_cast<Object *>(GetTagData(MUIA_Scrollgroup_Contents, 0, m->ops_AttrList));
  // Anything but a virtual group is refused, because the rest of the class reads virtual sizes and
  // positions from the contents. The refused contents are disposed of here, since the caller has
  // already handed them over.
  if (!contents || !IsGroup(contents) || !Group(contents)->isVirtual) {
    DisposeObject(contents);
    return 0;
  }
  bool horiz = GetTagData(MUIA_Scrollgroup_FreeHoriz, TRUE, m->ops_AttrList);
  bool vert = GetTagData(MUIA_Scrollgroup_FreeVert, TRUE, m->ops_AttrList);
  Object *vbar = vert ? MUI_NewObject(MUIC_Scrollbar, MUIA_FixWidth, kBarSize, TAG_DONE) : nullptr;
  Object *hbar = horiz ? MUI_NewObject(MUIC_Scrollbar, MUIA_Scrollbar_Horiz, TRUE, MUIA_FixHeight,
                                       kBarSize, TAG_DONE)
                       : nullptr;
  Object *corner = vbar && hbar ? MUI_NewObject(MUIC_Area, MUIA_FixWidth, kBarSize, MUIA_FixHeight,
                                                kBarSize, TAG_DONE)
                                : nullptr;
  // The grid fills row by row: contents and vertical bar, then horizontal bar and corner. Without
  // a vertical bar a single column puts the horizontal bar straight below the contents, and no
  // corner is needed.
  LONG columns = vbar ? 2 : 1;
  TagItem tags[] = {
      {MUIA_Group_Columns, static_cast<IPTR>(columns)},
      {MUIA_Group_Spacing, 0},
      {MUIA_Group_Child, reinterpret_cast<IPTR>(contents)},
      {static_cast<Tag>(vbar ? MUIA_Group_Child : TAG_IGNORE), reinterpret_cast<IPTR>(vbar)},
      {static_cast<Tag>(hbar ? MUIA_Group_Child : TAG_IGNORE), reinterpret_cast<IPTR>(hbar)},
      {static_cast<Tag>(corner ? MUIA_Group_Child : TAG_IGNORE), reinterpret_cast<IPTR>(corner)},
      {TAG_MORE, reinterpret_cast<IPTR>(m->ops_AttrList)}};
  opSet msg{OM_NEW, tags, nullptr};
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(&msg)));
  if (!o)
    return 0;
  auto *d = new (INST_DATA(cl, o)) ScrollgroupData{};
  d->contents = contents, d->vbar = vbar, d->hbar = hbar, d->corner = corner;
  // This back pointer is how the contents reach ScrollgroupSync after they move.
  Group(contents)->scroller = o;
  if (vbar)
    DoMethod(vbar, MUIM_Notify, MUIA_Prop_First, MUIV_EveryTime, contents, 3, MUIM_Set,
             MUIA_Virtgroup_Top, MUIV_TriggerValue);
  if (hbar)
    DoMethod(hbar, MUIM_Notify, MUIA_Prop_First, MUIV_EveryTime, contents, 3, MUIM_Set,
             MUIA_Virtgroup_Left, MUIV_TriggerValue);
  InitHandler(&d->wheel, o, cl, IDCMP_RAWKEY);
  return reinterpret_cast<IPTR>(o);
}

IPTR wheel(Object *obj, ScrollgroupData *d, MUIP_HandleEvent *m) {
  IntuiMessage *im = m->imsg;
  if (!im || im->Class != IDCMP_RAWKEY || (im->Code != NM_WHEEL_UP && im->Code != NM_WHEEL_DOWN))
    return 0;
  // The edges are inclusive, and a wheel event outside them is left for other handlers.
  if (im->MouseX < _left(obj) || im->MouseX > _right(obj) || im->MouseY < _top(obj) ||
      im->MouseY > _bottom(obj))
    return 0;
  // The sum may leave the valid range. Once the contents are laid out, ScrollTo clamps it: a top
  // of 20 with one step up asks for -20 and ends at 0.
  LONG top = static_cast<LONG>(xget(d->contents, MUIA_Virtgroup_Top));
  set(d->contents, MUIA_Virtgroup_Top, top + (im->Code == NM_WHEEL_UP ? -kWheelStep : kWheelStep));
  return MUI_EventHandlerRC_Eat;
}

}  // namespace

void ScrollgroupSync(Object *obj) {
  ScrollgroupData *d = data(obj);
  GroupData *g = Group(d->contents);
  for (Object *bar : {d->hbar, d->vbar}) {
    if (!bar)
      continue;
    bool h = bar == d->hbar;
    LONG visible = h ? _mwidth(d->contents) : _mheight(d->contents);
    // Never less than the visible part: contents 100 high in a view of 200 give 200 entries, all
    // visible, so there is nothing to scroll.
    LONG entries = std::max(h ? g->virtWidth : g->virtHeight, visible);
    // Without MUIA_NoNotify the new MUIA_Prop_First would trigger the bar's notification and set
    // the contents again from inside their own scrolling.
    SetAttrs(bar, MUIA_NoNotify, TRUE, MUIA_Prop_Entries, entries, MUIA_Prop_Visible, visible,
             MUIA_Prop_First, h ? g->virtLeft : g->virtTop, TAG_DONE);
  }
}

IPTR ScrollgroupDispatcher(IClass *cl, Object *obj, Msg msg) {
  // Evaluated only where it is used, because at OM_NEW obj is not yet an instance and has no data.
  auto d = [&] { return static_cast<ScrollgroupData *>(INST_DATA(cl, obj)); };
  switch (msg->MethodID) {
    case OM_NEW:
      return sgNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      if (m->opg_AttrID == MUIA_Scrollgroup_Contents)
        return *m->opg_Storage = reinterpret_cast<IPTR>(d()->contents), TRUE;
      if (m->opg_AttrID == MUIA_Scrollgroup_HorizBar)
        return *m->opg_Storage = reinterpret_cast<IPTR>(d()->hbar), TRUE;
      if (m->opg_AttrID == MUIA_Scrollgroup_VertBar)
        return *m->opg_Storage = reinterpret_cast<IPTR>(d()->vbar), TRUE;
      break;
    }
    case MUIM_Setup:
      // The superclass goes first, and the handler is added only if its setup succeeded.
      if (!DoSuperMethodA(cl, obj, msg))
        return FALSE;
      DoMethod(_win(obj), MUIM_Window_AddEventHandler, &d()->wheel);
      return TRUE;
    case MUIM_Cleanup:
      // Done before the superclass cleans up, while _win(obj) can still be used.
      DoMethod(_win(obj), MUIM_Window_RemEventHandler, &d()->wheel);
      break;
    case MUIM_HandleEvent:
      return wheel(obj, d(), reinterpret_cast<MUIP_HandleEvent *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
