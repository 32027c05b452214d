// Inside of an object: a hidden header in front of the instance data of its classes.
#pragma once

#include "host/intuition.h"

namespace host {

struct alignas(std::max_align_t) ObjectHeader {
  MinNode node;  // a group's list of children links objects here
  IClass *cl;
};

inline ObjectHeader *Header(Object *obj) {
  return reinterpret_cast<ObjectHeader *>(obj) - 1;
}

// Zeroed memory for an object of class cl; NULL when memory runs out.
Object *AllocateObject(IClass *cl);
void FreeObject(Object *obj);

}  // namespace host
