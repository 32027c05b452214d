// Family.mui: members kept in order; each member knows its family so that disposing of a
// member on its own takes it out of the list first.
#include "host/mui/widgets/family.h"

#include <algorithm>
#include <new>
#include <vector>

namespace host::mui {

namespace {

// Keeps an ordered list of members together with a link from each member back to its family. The
// two sides change together in take and add, so an object is in at most one family and at most
// once. Members are themselves families, which lets menus nest. Creation and disposal go through
// the same list, and the family disposes of whatever is still in it.
struct Data {
  std::vector<Object *> members;
  Object *family;  // the family this object is a member of, or NULL
};

IClass *familyClass() {
  static IClass *cl = MUI_GetClass(MUIC_Family);
  return cl;
}

// Works for a member as well as for the family, since both carry this class's data.
Data *data(Object *obj) {
  return static_cast<Data *>(INST_DATA(familyClass(), obj));
}

bool isFamily(Object *obj) {
  return IsInstanceOf(obj, familyClass());
}

// Gives up the member without disposing of it; false means it was not in this family.
bool take(Object *family, Object *member) {
  auto &v = data(family)->members;
  auto it = std::find(v.begin(), v.end(), member);
  if (it == v.end())
    return false;
  v.erase(it);
  data(member)->family = nullptr;
  return true;
}

bool add(Object *family, Object *member, bool atHead) {
  if (!isFamily(member) || member == family)
    return false;
  // Leaving the old family first turns a repeated add into a move: adding B at the head of A, B, C
  // gives B, A, C.
  if (Object *old = data(member)->family)
    take(old, member);
  auto &v = data(family)->members;
  v.insert(atHead ? v.begin() : v.end(), member);
  data(member)->family = family;
  return true;
}

IPTR create(IClass *cl, Object *obj, opSet *msg) {
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg)));
  if (!o)
    return 0;
  // Instance memory is raw, so the vector has to be constructed before the first add.
  new (INST_DATA(cl, o)) Data{};
  TagItem *state = msg->ops_AttrList;
  bool ok = true;
  while (TagItem *t = NextTagItem(&state)) {
    if (t->ti_Tag != MUIA_Family_Child)
      continue;
    auto *child = reinterpret_cast<Object *>(t->ti_Data);
    // A member that failed to be made fails the family, as a group does with its children.
    if (!ok || !add(o, child, false)) {
      ok = false;
      DisposeObject(child);
    }
  }
  if (!ok) {
    DisposeObject(o);
    return 0;
  }
  return reinterpret_cast<IPTR>(o);
}

void dispose(Data *d) {
  std::vector<Object *> members;
  // The list is emptied and each back link cleared before the member is disposed of, so that an
  // OM_DETACH from it finds no family and cannot alter the vector being walked.
  members.swap(d->members);
  for (Object *m : members) {
    data(m)->family = nullptr;
    DisposeObject(m);
  }
  // Pairs with the placement new in create; the memory itself belongs to the superclass, so d must
  // not be used afterwards.
  d->~Data();
}

}  // namespace

const ULONG FamilyDataSize = sizeof(Data);

Object *FamilyMember(Object *family, ULONG index) {
  if (!isFamily(family))
    return nullptr;
  const auto &v = data(family)->members;
  return index < v.size() ? v[index] : nullptr;
}

IPTR FamilyDispatcher(IClass *cl, Object *obj, Msg msg) {
  switch (msg->MethodID) {
    case OM_NEW:
      return create(cl, obj, reinterpret_cast<opSet *>(msg));
    // Unlinks the object from its family, then lets the superclass do its own detaching.
    case OM_DETACH:
      if (Object *f = data(obj)->family)
        take(f, obj);
      break;
    case OM_DISPOSE:
      dispose(data(obj));
      break;
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      if (m->opg_AttrID != MUIA_Family_Count)
        break;
      *m->opg_Storage = data(obj)->members.size();
      return TRUE;
    }
    // Both messages carry the object right after the method ID, so one structure reads either.
    case OM_ADDMEMBER:
    case MUIM_Family_AddTail:
      return add(obj, reinterpret_cast<opMember *>(msg)->opam_Object, false);
    case MUIM_Family_AddHead:
      return add(obj, reinterpret_cast<opMember *>(msg)->opam_Object, true);
    case OM_REMMEMBER:
    case MUIM_Family_Remove:
      return take(obj, reinterpret_cast<opMember *>(msg)->opam_Object);
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
