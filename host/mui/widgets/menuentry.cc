// Menu.mui and Menuitem.mui share one dispatcher; only their attribute ids differ.
#include "host/mui/widgets/menuentry.h"

#include <new>
#include <string>

namespace host::mui {

namespace {

struct Ids {
  ULONG title, copyStrings;
};

struct Data {
  CONST_STRPTR title;  // the caller's text, or copy.c_str()
  std::string copy;
  bool copyStrings;
};

void setTitle(Data *d, CONST_STRPTR s) {
  if (d->copyStrings && s) {
    d->copy = s;
    d->title = d->copy.c_str();
  } else {
    d->title = s;
  }
}

void setTags(Data *d, Ids ids, TagItem *tags) {
  TagItem *state = tags;
  while (TagItem *t = NextTagItem(&state))
    if (t->ti_Tag == ids.title) setTitle(d, reinterpret_cast<CONST_STRPTR>(t->ti_Data));
}

IPTR dispatch(IClass *cl, Object *obj, Msg msg, Ids ids) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o) return 0;
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      auto *d = new (INST_DATA(cl, o)) Data{};
      d->copyStrings = GetTagData(ids.copyStrings, FALSE, tags);
      setTags(d, ids, tags);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      static_cast<Data *>(INST_DATA(cl, obj))->~Data();
      break;
    case OM_SET:
      setTags(static_cast<Data *>(INST_DATA(cl, obj)), ids, reinterpret_cast<opSet *>(msg)->ops_AttrList);
      break;
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      if (m->opg_AttrID != ids.title) break;
      *m->opg_Storage = reinterpret_cast<IPTR>(static_cast<Data *>(INST_DATA(cl, obj))->title);
      return TRUE;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

const ULONG MenuEntryDataSize = sizeof(Data);

IPTR MenuDispatcher(IClass *cl, Object *obj, Msg msg) {
  return dispatch(cl, obj, msg, {MUIA_Menu_Title, MUIA_Menu_CopyStrings});
}

IPTR MenuitemDispatcher(IClass *cl, Object *obj, Msg msg) {
  return dispatch(cl, obj, msg, {MUIA_Menuitem_Title, MUIA_Menuitem_CopyStrings});
}

}  // namespace host::mui
