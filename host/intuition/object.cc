// Objects: allocation, dispatch, attributes. An object is one zeroed block: the header,
// then the instance data of each class from the root down; DisposeObject frees it.
#include "host/intuition/object.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace host {

Object *AllocateObject(IClass *cl) {
  size_t size = sizeof(ObjectHeader) + cl->cl_InstOffset + cl->cl_InstSize;
  auto *h = static_cast<ObjectHeader *>(std::calloc(1, size));
  if (!h)
    return nullptr;
  h->cl = cl;
  __atomic_add_fetch(&cl->cl_ObjectCount, 1, __ATOMIC_RELAXED);
  return reinterpret_cast<Object *>(h + 1);
}

void FreeObject(Object *obj) {
  ObjectHeader *h = Header(obj);
  __atomic_sub_fetch(&h->cl->cl_ObjectCount, 1, __ATOMIC_RELAXED);
  std::free(h);
}

struct IClass *ObjectClass(Object *obj) {
  return obj ? Header(obj)->cl : nullptr;
}
struct MinNode *ObjectNode(Object *obj) {
  return &Header(obj)->node;
}
Object *NodeObject(struct MinNode *node) {
  return reinterpret_cast<Object *>(reinterpret_cast<ObjectHeader *>(node) + 1);
}

bool IsInstanceOf(Object *obj, struct IClass *cl) {
  if (!obj || !cl)
    return false;
  for (IClass *c = ObjectClass(obj); c; c = c->cl_Super)
    if (c == cl)
      return true;
  return false;
}

namespace {
IPTR dispatch(IClass *cl, Object *obj, Msg msg) {
  while (cl && !cl->cl_Dispatcher)
    cl = cl->cl_Super;  // a class made without a dispatcher passes on
  return cl ? cl->cl_Dispatcher(cl, obj, msg) : 0;
}

thread_local std::vector<Object *> t_held;  // this thread's holds, innermost last

bool heldHere(Object *obj) {
  return std::find(t_held.begin(), t_held.end(), obj) != t_held.end();
}

void dispose(Object *obj) {
  _Msg msg{OM_DISPOSE};
  dispatch(ObjectClass(obj), obj, &msg);
}

// A method running on an object keeps it alive: a disposal asked for meanwhile (a window
// whose close notification disposes of it) waits until the method has returned.
// OM_DISPOSE itself frees the object and so holds nothing.
IPTR heldDispatch(IClass *cl, Object *obj, Msg msg) {
  if (msg->MethodID == OM_DISPOSE)
    return dispatch(cl, obj, msg);
  ObjectHold hold(obj);
  return dispatch(cl, obj, msg);
}
}  // namespace

ObjectHold::ObjectHold(Object *obj) : obj_(obj) {
  if (obj_)
    t_held.push_back(obj_);
}

ObjectHold::~ObjectHold() {
  if (!obj_)
    return;
  t_held.pop_back();
  if (Header(obj_)->disposeDue.load(std::memory_order_relaxed) && !heldHere(obj_))
    dispose(obj_);
}

// Disposes of obj now, or marks it for the end of this thread's last hold on it.
void DisposeNowOrWhenReleased(Object *obj) {
  ObjectHeader *h = Header(obj);
  if (h->disposeDue.load(std::memory_order_relaxed))
    return;  // already due
  if (heldHere(obj))
    h->disposeDue.store(true, std::memory_order_relaxed);
  else
    dispose(obj);
}

}  // namespace host

Object *NewObjectA(struct IClass *classPtr, CONST_STRPTR classID, struct TagItem *tagList) {
  IClass *cl = classPtr ? classPtr : FindClass(classID);
  if (!cl)
    return nullptr;
  opSet msg{OM_NEW, tagList, nullptr};
  return reinterpret_cast<Object *>(
      host::dispatch(cl, reinterpret_cast<Object *>(cl), reinterpret_cast<Msg>(&msg)));
}

void DisposeObject(Object *obj) {
  if (!obj)
    return;
  _Msg detach{OM_DETACH};
  DoMethodA(obj, &detach);
  host::DisposeNowOrWhenReleased(obj);
}

ULONG SetAttrsA(Object *obj, struct TagItem *tagList) {
  opSet msg{OM_SET, tagList, nullptr};
  return static_cast<ULONG>(DoMethodA(obj, reinterpret_cast<Msg>(&msg)));
}

ULONG GetAttr(ULONG attrID, Object *obj, IPTR *storagePtr) {
  IPTR dummy = 0;
  opGet msg{OM_GET, attrID, storagePtr ? storagePtr : &dummy};
  return DoMethodA(obj, reinterpret_cast<Msg>(&msg)) ? TRUE : FALSE;
}

IPTR DoMethodA(Object *obj, Msg msg) {
  if (!obj || !msg)
    return 0;
  return host::heldDispatch(host::ObjectClass(obj), obj, msg);
}

IPTR DoSuperMethodA(struct IClass *cl, Object *obj, Msg msg) {
  if (!cl || !obj || !msg)
    return 0;
  return host::dispatch(cl->cl_Super, obj, msg);
}

IPTR CoerceMethodA(struct IClass *cl, Object *obj, Msg msg) {
  if (!cl || !obj || !msg)
    return 0;
  return host::heldDispatch(cl, obj, msg);
}

Object *NextObject(APTR cstate) {
  auto **node = static_cast<MinNode **>(cstate);
  if (!*node || !(*node)->mln_Succ)
    return nullptr;
  Object *obj = host::NodeObject(*node);
  *node = (*node)->mln_Succ;
  return obj;
}
