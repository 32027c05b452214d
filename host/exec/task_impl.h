// Exec internals shared by its sources: the inside of a task and port helpers.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "host/exec/tasks.h"

namespace host {

struct TaskImpl : Process {
  std::mutex lock;  // guards the fields below
  std::condition_variable woken;
  ULONG sigAlloc = 0xffff;  // bits 0..15 belong to the system
  ULONG sigRecvd = 0;
  WakeSource *wakeSource = nullptr;
  std::string name;
};

inline TaskImpl *impl(Task *t) {
  return static_cast<TaskImpl *>(reinterpret_cast<Process *>(t));
}

// Clears the allocation of a bit in any live task (ports may be deleted by another thread).
void FreeTaskSignal(Task *task, BYTE signalNum);

}  // namespace host
