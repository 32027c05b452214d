// Task registry and signals. Tasks are made lazily per thread and live in one registry,
// so that a signal to a task whose thread has ended is dropped instead of touching freed memory.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/exec/task_impl.h"

namespace host {
namespace {

std::mutex registryLock;
std::vector<TaskImpl *> &registry() {
  static auto *tasks =
      new std::vector<TaskImpl *>;  // never freed: the main task outlives exit handlers
  return *tasks;
}

bool isLive(TaskImpl *t) {
  auto &r = registry();
  return std::find(r.begin(), r.end(), t) != r.end();
}

thread_local TaskImpl *current = nullptr;
thread_local bool reaped = false;  // the thread is ending: its reaper has run

// Frees a thread's task when the thread ends. Not used on the main thread, whose task
// must survive thread-local destruction for the exit handlers.
struct Reaper {
  TaskImpl *task = nullptr;
  ~Reaper() {
    if (!task)
      return;
    {
      std::lock_guard g(registryLock);
      auto &r = registry();
      r.erase(std::find(r.begin(), r.end(), task));
    }
    current = nullptr;
    reaped = true;
    delete task;
  }
};
thread_local Reaper reaper;

TaskImpl *makeTask() {
  auto *t = new TaskImpl;
  char name[32] = "";
  pthread_getname_np(pthread_self(), name, sizeof name);
  t->name = name;
  Node &n = t->pr_Task.tc_Node;
  n = Node{};
  n.ln_Type = NT_PROCESS;
  n.ln_Name = t->name.data();
  t->pr_Task.tc_UserData = nullptr;
  MsgPort &port = t->pr_MsgPort;
  port.mp_Node = Node{};
  port.mp_Node.ln_Type = NT_MSGPORT;
  port.mp_Flags = PA_SIGNAL;
  port.mp_SigBit = SIGB_DOS;
  port.mp_SigTask = &t->pr_Task;
  NewList(&port.mp_MsgList);
  t->pr_WindowPtr = nullptr;
  t->pr_Result2 = 0;
  t->pr_CurrentDir = 0;
  std::lock_guard g(registryLock);
  registry().push_back(t);
  return t;
}

bool isMainThread() {
  return syscall(SYS_gettid) == getpid();
}

TaskImpl *self() {
  if (!current) {
    current = makeTask();
    // A task asked for by a later thread-local destructor stays in the registry unfreed.
    if (!isMainThread() && !reaped)
      reaper.task = current;
  }
  return current;
}

}  // namespace

void FreeTaskSignal(Task *task, BYTE signalNum) {
  if (signalNum < 0 || signalNum > 31)
    return;
  std::lock_guard g(registryLock);
  TaskImpl *t = impl(task);
  if (!isLive(t))
    return;
  std::lock_guard tg(t->lock);
  t->sigAlloc &= ~(1UL << signalNum);
}

void SetWakeSource(Task *task, WakeSource *source) {
  TaskImpl *t = impl(task);
  std::lock_guard g(t->lock);
  t->wakeSource = source;
  t->woken.notify_all();
}

}  // namespace host

using host::impl;
using host::TaskImpl;

Task *FindTask(CONST_STRPTR name) {
  if (!name)
    return &host::self()->pr_Task;
  std::lock_guard g(host::registryLock);
  for (TaskImpl *t : host::registry())
    if (const char *n = t->pr_Task.tc_Node.ln_Name; n && std::strcmp(n, name) == 0)
      return &t->pr_Task;
  return nullptr;
}

BYTE AllocSignal(BYTE signalNum) {
  TaskImpl *t = host::self();
  std::lock_guard g(t->lock);
  int bit = signalNum;
  if (bit < 0) {
    for (bit = 31; bit >= 16 && (t->sigAlloc & (1UL << bit)); --bit) {
    }
    if (bit < 16)
      return -1;
  } else if (bit > 31 || (t->sigAlloc & (1UL << bit))) {
    return -1;
  }
  t->sigAlloc |= 1UL << bit;
  t->sigRecvd &= ~(1UL << bit);
  return static_cast<BYTE>(bit);
}

void FreeSignal(BYTE signalNum) {
  host::FreeTaskSignal(FindTask(nullptr), signalNum);
}

void Signal(Task *task, ULONG signals) {
  if (!task)
    return;
  std::lock_guard g(host::registryLock);
  TaskImpl *t = impl(task);
  if (!host::isLive(t))
    return;
  host::WakeSource *source;
  {
    std::lock_guard tg(t->lock);
    t->sigRecvd |= signals;
    source = t->wakeSource;
    t->woken.notify_all();
  }
  if (source)
    source->wake();
}

ULONG Wait(ULONG signalSet) {
  if (!signalSet)
    return 0;
  TaskImpl *t = host::self();
  std::unique_lock g(t->lock);
  for (;;) {
    if (ULONG got = t->sigRecvd & signalSet) {
      t->sigRecvd &= ~got;
      return got;
    }
    if (host::WakeSource *source = t->wakeSource) {
      g.unlock();
      source->block();
      g.lock();
    } else {
      t->woken.wait(g);
    }
  }
}

ULONG SetSignal(ULONG newSignals, ULONG signalSet) {
  TaskImpl *t = host::self();
  std::lock_guard g(t->lock);
  ULONG old = t->sigRecvd;
  t->sigRecvd = (old & ~signalSet) | (newSignals & signalSet);
  return old;
}

namespace {
std::recursive_mutex forbidLock;
}

void Forbid(void) {
  forbidLock.lock();
}
void Permit(void) {
  forbidLock.unlock();
}
