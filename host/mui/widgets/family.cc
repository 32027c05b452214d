// Family.mui: adding, removing and disposing of children.
#include "host/mui/widgets/family.h"

#include "host/mui/group.h"

#include <algorithm>

namespace host::mui {

namespace {

struct Data {
  std::vector<Object *> *children;
};

IClass *familyClass() { return MUI_GetClass(MUIC_Family); }

}  // namespace

const ULONG FamilyDataSize = sizeof(Data);

const std::vector<Object *> &FamilyChildren(Object *obj) {
  static const std::vector<Object *> none;
  IClass *cl = familyClass();
  if (!obj || !cl || !host::IsInstanceOf(obj, cl)) return none;
  return *static_cast<Data *>(INST_DATA(cl, obj))->children;
}

DISPATCHER(FamilyDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o) return 0;
      auto *kids = new std::vector<Object *>;
      static_cast<Data *>(INST_DATA(cl, o))->children = kids;
      TagItem *ts = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      while (TagItem *t = NextTagItem(&ts))
        if ((t->ti_Tag == MUIA_Family_Child || t->ti_Tag == MUIA_Group_Child) && t->ti_Data)
          kids->push_back(reinterpret_cast<Object *>(t->ti_Data));
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE: {
      auto *kids = static_cast<Data *>(INST_DATA(cl, obj))->children;
      for (Object *c : *kids) DisposeObject(c);
      delete kids;
      return DoSuperMethodA(cl, obj, msg);
    }
    case OM_ADDMEMBER:
    case OM_REMMEMBER: {
      auto *kids = static_cast<Data *>(INST_DATA(cl, obj))->children;
      Object *child = reinterpret_cast<opMember *>(msg)->opam_Object;
      auto it = std::find(kids->begin(), kids->end(), child);
      if (msg->MethodID == OM_ADDMEMBER && child && it == kids->end()) kids->push_back(child);
      if (msg->MethodID == OM_REMMEMBER && it != kids->end()) kids->erase(it);
      return TRUE;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
