// Class records and the root class. Classes are plain records made here and freed by
// FreeClass; public classes are found by identifier through a registry guarded by a mutex.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "host/intuition/object.h"

namespace host {
namespace {

// Class records are linked to their superclass and laid out so that instance data follows that of
// the superclass. MakeClass only creates a record; AddClass makes it findable by FindClass. The
// lock guards the registry list, while the subclass counts are changed atomically.
std::mutex g_registryLock;
std::vector<IClass *> &registry() {
  static auto *classes = new std::vector<IClass *>;  // lives as long as the classes in it
  return *classes;
}

constexpr ULONG kAlign = alignof(std::max_align_t);
// With an alignment of 16, 20 becomes 32 and 32 stays 32.
ULONG roundUp(ULONG n) {
  return (n + kAlign - 1) / kAlign * kAlign;
}

IPTR rootDispatcher(IClass *, Object *obj, Msg msg) {
  switch (msg->MethodID) {
    case OM_NEW:
      // No object exists yet during OM_NEW, so obj carries the class to instantiate.
      return reinterpret_cast<IPTR>(AllocateObject(reinterpret_cast<IClass *>(obj)));
    case OM_DISPOSE:
      FreeObject(obj);
      return 0;
    default:
      return 0;  // OM_GET: FALSE, nobody answered
  }
}

IClass *rootClass() {
  static IClass *root = [] {
    auto *cl = static_cast<IClass *>(std::calloc(1, sizeof(IClass)));
    cl->cl_Dispatcher = rootDispatcher;
    cl->cl_ID = ROOTCLASS;
    return cl;
  }();
  return root;
}

}  // namespace
}  // namespace host

struct IClass *MakeClass(CONST_STRPTR classID, CONST_STRPTR superClassID,
                         struct IClass *superClassPtr, ULONG instanceSize, ULONG) {
  // With neither a pointer nor an identifier the root class is used; an unknown identifier makes
  // the call fail.
  IClass *super =
      superClassPtr ? superClassPtr : FindClass(superClassID ? superClassID : ROOTCLASS);
  if (!super)
    return nullptr;
  auto *cl = static_cast<IClass *>(std::calloc(1, sizeof(IClass)));
  if (!cl)
    return nullptr;
  cl->cl_Super = super;
  cl->cl_ID = classID;
  // A superclass with offset 0 and size 20 puts this class's data at 32, given an alignment of 16.
  cl->cl_InstOffset = super->cl_InstOffset + host::roundUp(super->cl_InstSize);
  cl->cl_InstSize = instanceSize;
  __atomic_add_fetch(&super->cl_SubclassCount, 1, __ATOMIC_RELAXED);
  return cl;
}

BOOL FreeClass(struct IClass *cl) {
  if (!cl || cl->cl_ObjectCount || cl->cl_SubclassCount)
    return FALSE;
  // Must come before the free, or FindClass could still reach the record. It changes nothing for a
  // class that was never added.
  RemoveClass(cl);
  if (cl->cl_Super)
    __atomic_sub_fetch(&cl->cl_Super->cl_SubclassCount, 1, __ATOMIC_RELAXED);
  std::free(cl);
  return TRUE;
}

void AddClass(struct IClass *cl) {
  std::lock_guard<std::mutex> l(host::g_registryLock);
  // New classes go to the end and FindClass takes the first match, so a duplicate identifier stays
  // hidden behind the earlier class.
  host::registry().push_back(cl);
}

void RemoveClass(struct IClass *cl) {
  std::lock_guard<std::mutex> l(host::g_registryLock);
  auto &r = host::registry();
  r.erase(std::remove(r.begin(), r.end(), cl), r.end());
}

struct IClass *FindClass(CONST_STRPTR classID) {
  if (!classID)
    return nullptr;
  // The root class is not in the registry, so it is answered before the lock is taken.
  if (std::strcmp(classID, ROOTCLASS) == 0)
    return host::rootClass();
  std::lock_guard<std::mutex> l(host::g_registryLock);
  for (IClass *cl : host::registry())
    if (cl->cl_ID && std::strcmp(cl->cl_ID, classID) == 0)
      return cl;
  return nullptr;
}
