// Menu.mui and Menuitem.mui: a title and an enabled flag each.
#include "host/mui/widgets/menuitem.h"

#include <string>

namespace host::mui {

namespace {

// Keeps the state of a menu or item in a heap-allocated Entry, with just its pointer in the
// instance data. One dispatch serves both classes and is told which title and enabled ids apply.
// Creation and OM_SET both go through apply, which copies title text, so callers may free theirs.
struct Entry {
  std::string title;
  bool bar = false, enabled = true;
};

struct Data {
  Entry *e;
};

Entry &entry(IClass *cl, Object *obj) { return *static_cast<Data *>(INST_DATA(cl, obj))->e; }

void apply(Entry &e, TagItem *tags, ULONG titleTag, ULONG enabledTag) {
  TagItem *ts = tags;
  while (TagItem *t = NextTagItem(&ts)) {
    if (t->ti_Tag == titleTag) {
      // The separator marker is no readable string, so it becomes a flag; a later ordinary title
      // clears it again.
      e.bar = t->ti_Data == IPTR(NM_BARLABEL);
      e.title = t->ti_Data && !e.bar ? reinterpret_cast<const char *>(t->ti_Data) : "";
    } else if (t->ti_Tag == enabledTag) {
      e.enabled = t->ti_Data != 0;
    }
  }
}

IPTR dispatch(IClass *cl, Object *obj, Msg msg, ULONG titleTag, ULONG enabledTag) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o) return 0;
      auto *e = new Entry;
      static_cast<Data *>(INST_DATA(cl, o))->e = e;
      apply(*e, reinterpret_cast<opSet *>(msg)->ops_AttrList, titleTag, enabledTag);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      // Freed before the superclass call, since the pointer lives in the instance data.
      delete static_cast<Data *>(INST_DATA(cl, obj))->e;
      break;
    case OM_SET: apply(entry(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, titleTag, enabledTag); break;
    case OM_GET: {
      auto *g = reinterpret_cast<opGet *>(msg);
      Entry &e = entry(cl, obj);
      // A separator reads back as the marker; other titles point into the Entry and last until the
      // next title change or disposal.
      if (g->opg_AttrID == titleTag) {
        *g->opg_Storage = e.bar ? IPTR(NM_BARLABEL) : reinterpret_cast<IPTR>(e.title.c_str());
        return TRUE;
      }
      if (g->opg_AttrID == enabledTag) {
        *g->opg_Storage = e.enabled;
        return TRUE;
      }
      break;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

const ULONG MenuDataSize = sizeof(Data), MenuitemDataSize = sizeof(Data);

DISPATCHER(MenuDispatcher) { return dispatch(cl, obj, msg, MUIA_Menu_Title, MUIA_Menu_Enabled); }
DISPATCHER(MenuitemDispatcher) { return dispatch(cl, obj, msg, MUIA_Menuitem_Title, MUIA_Menuitem_Enabled); }

}  // namespace host::mui
