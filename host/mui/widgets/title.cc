// Title.mui: switching pages by click and marking the title of the page shown.
#include "host/mui/widgets/title.h"

#include "host/graphics.h"
#include "host/mui/handler.h"
#include "host/mui/window.h"

namespace host::mui {

namespace {

struct Data {
  MUI_EventHandlerNode ehn;
  BOOL added;
  Object *watched;  // the page group whose active page we follow
};

Data *data(IClass *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

Object *parentOf(Object *obj) {
  return reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
}

bool contains(Object *o, LONG x, LONG y) {
  return x >= _left(o) && x <= _right(o) && y >= _top(o) && y <= _bottom(o);
}

template <class F>
void eachTitle(Object *obj, F f) {
  auto *list = reinterpret_cast<MinList *>(xget(obj, MUIA_Group_ChildList));
  if (!list)
    return;
  APTR cstate = list->mlh_Head;
  LONG i = 0;
  while (Object *child = NextObject(&cstate))
    f(child, i++);
}

IPTR handleEvent(Object *obj, MUIP_HandleEvent *msg) {
  const IntuiMessage *im = msg->imsg;
  if (!im || im->Class != IDCMP_MOUSEBUTTONS || im->Code != SELECTDOWN ||
      !contains(obj, im->MouseX, im->MouseY))
    return 0;
  LONG page = -1;
  eachTitle(obj, [&](Object *t, LONG i) {
    if (contains(t, im->MouseX, im->MouseY))
      page = i;
  });
  Object *group = parentOf(obj);
  if (page >= 0 && LONG(xget(group, MUIA_Group_ActivePage)) != page)
    set(group, MUIA_Group_ActivePage, page);
  return MUI_EventHandlerRC_Eat;
}

// The title of the page shown gets a bar under it.
IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  const IPTR r = DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return r;
  const LONG active = LONG(xget(parentOf(obj), MUIA_Group_ActivePage));
  RastPort *rp = _rp(obj);
  eachTitle(obj, [&](Object *t, LONG i) {
    SetAPen(rp, i == active ? MPEN_FILL : MPEN_HALFSHADOW);
    const LONG h = i == active ? 2 : 1;
    RectFill(rp, _left(t), _bottom(t) - h + 1, _right(t), _bottom(t));
  });
  return r;
}

}  // namespace

const ULONG TitleDataSize = sizeof(Data);

DISPATCHER(TitleDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      auto *ops = reinterpret_cast<opSet *>(msg);
      Object *o = DoSuperNew(cl, obj, MUIA_Group_Horiz, TRUE, MUIA_Group_SameWidth, TRUE, TAG_MORE,
                             ops->ops_AttrList);
      if (!o)
        return 0;
      Data *d = data(cl, o);
      InitHandler(&d->ehn, o, cl);
      return reinterpret_cast<IPTR>(o);
    }
    case MUIM_Setup: {
      if (!DoSuperMethodA(cl, obj, msg))
        return FALSE;
      Data *d = data(cl, obj);
      d->watched = parentOf(obj);
      DoMethod(d->watched, MUIM_Notify, MUIA_Group_ActivePage, MUIV_EveryTime, obj, 1,
               MUIM_Title_Refresh);
      AddHandler(obj, &d->ehn, &d->added);
      return TRUE;
    }
    case MUIM_Cleanup: {
      Data *d = data(cl, obj);
      RemHandler(obj, &d->ehn, &d->added);
      DoMethod(d->watched, MUIM_KillNotifyObj, MUIA_Group_ActivePage, obj);
      d->watched = nullptr;
      return DoSuperMethodA(cl, obj, msg);
    }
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
