// Menu.mui and Menuitem.mui share one dispatcher; only their attribute ids differ.
#include "host/mui/widgets/menuentry.h"

#include <new>
#include <string>

namespace host::mui {

namespace {

// Runs two menu classes through one dispatch routine, with an Ids value per call naming the
// attributes the class knows. Creation tags and OM_SET share setTags, so both follow the same
// rules. Reads return pointers, either the caller's own title or text held in Data, which lasts
// only until it is changed or the object is disposed of.
struct Ids {
  ULONG title, copyStrings, shortcut, enabled;  // 0: the class has no such attribute
};

struct Data {
  CONST_STRPTR title;  // the caller's text, or copy.c_str()
  std::string copy;
  bool copyStrings;
  std::string shortcut;  // one letter, or empty
  bool enabled;
};

void setTitle(Data *d, CONST_STRPTR s) {
  // NM_BARLABEL is a marker, not an address, so it must be kept as it is and never read as text.
  if (d->copyStrings && s && s != NM_BARLABEL) {
    d->copy = s;
    d->title = d->copy.c_str();
  } else {
    d->title = s;
  }
}

void setTags(Data *d, Ids ids, TagItem *tags) {
  TagItem *state = tags;
  while (TagItem *t = NextTagItem(&state)) {
    if (t->ti_Tag == ids.title)
      setTitle(d, reinterpret_cast<CONST_STRPTR>(t->ti_Data));
    // The test for 0 keeps an attribute the class lacks from matching.
    if (ids.shortcut && t->ti_Tag == ids.shortcut)
      d->shortcut =
          std::string(t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : "").substr(0, 1);
    if (ids.enabled && t->ti_Tag == ids.enabled)
      d->enabled = t->ti_Data != 0;
  }
}

IPTR get(Data *d, Ids ids, opGet *m) {
  const ULONG id = m->opg_AttrID;
  if (id == ids.title)
    *m->opg_Storage = reinterpret_cast<IPTR>(d->title);
  else if (ids.shortcut && id == ids.shortcut)
    *m->opg_Storage = reinterpret_cast<IPTR>(d->shortcut.empty() ? nullptr : d->shortcut.c_str());
  else if (ids.enabled && id == ids.enabled)
    *m->opg_Storage = d->enabled;
  else
    return FALSE;
  return TRUE;
}

IPTR dispatch(IClass *cl, Object *obj, Msg msg, Ids ids) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o)
        return 0;
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      // The instance memory is raw, so the strings in Data must be constructed in place.
      auto *d = new (INST_DATA(cl, o)) Data{};
      d->enabled = true;
      // Read before setTags, because setTitle needs the flag for a title in the same tag list.
      d->copyStrings = GetTagData(ids.copyStrings, FALSE, tags);
      setTags(d, ids, tags);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      // Matches the placement new and must run before the superclass releases the memory.
      static_cast<Data *>(INST_DATA(cl, obj))->~Data();
      break;
    case OM_SET:
      setTags(static_cast<Data *>(INST_DATA(cl, obj)), ids,
              reinterpret_cast<opSet *>(msg)->ops_AttrList);
      break;
    case OM_GET:
      if (get(static_cast<Data *>(INST_DATA(cl, obj)), ids, reinterpret_cast<opGet *>(msg)))
        return TRUE;
      break;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

const ULONG MenuEntryDataSize = sizeof(Data);

IPTR MenuDispatcher(IClass *cl, Object *obj, Msg msg) {
  return dispatch(cl, obj, msg, {MUIA_Menu_Title, MUIA_Menu_CopyStrings, 0, 0});
}

IPTR MenuitemDispatcher(IClass *cl, Object *obj, Msg msg) {
  return dispatch(cl, obj, msg,
                  {MUIA_Menuitem_Title, MUIA_Menuitem_CopyStrings, MUIA_Menuitem_Shortcut,
                   MUIA_Menuitem_Enabled});
}

}  // namespace host::mui
