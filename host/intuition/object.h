// Inside of an object: a hidden header in front of the instance data of its classes.
#pragma once

#include <atomic>

#include "host/intuition.h"

namespace host {

struct alignas(std::max_align_t) ObjectHeader {
  MinNode node;  // a group's list of children links objects here
  IClass *cl;
  std::atomic<bool> disposeDue;  // a disposal waits for the holds of the disposing thread
};

inline ObjectHeader *Header(Object *obj) {
  return reinterpret_cast<ObjectHeader *>(obj) - 1;
}

// Zeroed memory for an object of class cl; NULL when memory runs out.
Object *AllocateObject(IClass *cl);
void FreeObject(Object *obj);

// Keeps obj alive while the holder lives: a DisposeObject on the same thread meanwhile is
// carried out when that thread's last hold on it ends. Every method call holds its object;
// code that works on an object outside a method of it (the window's event handling) holds it
// itself. Holds of other threads (a process running its object's method) do not delay a
// disposal: that object's OM_DISPOSE ends them.
class ObjectHold {
 public:
  explicit ObjectHold(Object *obj);
  ~ObjectHold();
  ObjectHold(const ObjectHold &) = delete;
  ObjectHold &operator=(const ObjectHold &) = delete;

 private:
  Object *obj_;
};
void DisposeNowOrWhenReleased(Object *obj);  // DisposeObject after OM_DETACH

}  // namespace host
