// Process.mui: a thread of its own with its own task, running the source object's
// MUIM_Process_Process until the kill flag is set. The thread belongs to the process object:
// disposal sets the flag, sends Ctrl-C and joins it.
#include <pthread.h>

#include <algorithm>
#include <new>

#include "host/mui/data.h"

namespace host::mui {

namespace {

// Runs a method of a source object on a separate thread. Launching waits until the new thread has
// published its task, so signals have a receiver once the call returns. Stopping raises the kill
// flag, signals the task and joins the thread; it has to come before the instance data is
// destroyed, because the thread works on that data.
constexpr size_t kMinStack = 1000000;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kStackFactor = 4;  // sanitizers need far more stack per frame
#else
constexpr size_t kStackFactor = 1;
#endif

// Allocated by launch and freed by the new thread once copied; launch frees it only when no thread
// was created.
struct Start {
  Object *proc;
  ProcessData *d;
};

void *run(void *arg) {
  Start s = *static_cast<Start *>(arg);
  delete static_cast<Start *>(arg);
  ProcessData *d = s.d;
  pthread_setname_np(pthread_self(), d->name.substr(0, 15).c_str());
  {
    // Storing under the lock keeps the wake-up from falling between the waiter's check and its
    // sleep.
    std::lock_guard<std::mutex> l(d->lock);
    d->task.store(FindTask(nullptr));
  }
  d->started.notify_all();
  CoerceMethod(d->sourceClass, d->sourceObject, MUIM_Process_Process, &d->kill, s.proc);
  return nullptr;
}

IPTR launch(Object *obj, ProcessData *d) {
  // The running flag stays set after the method has returned by itself, so another launch gives
  // FALSE until kill has joined the thread.
  if (d->running || !d->sourceObject)
    return FALSE;
  if (!d->sourceClass)
    d->sourceClass = OCLASS(d->sourceObject);
  d->kill = 0;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // A request for 4096 bytes is raised to 1000000; 2000000 is kept, or becomes 8000000 under a
  // sanitizer.
  pthread_attr_setstacksize(&attr, std::max<size_t>(d->stackSize, kMinStack) * kStackFactor);
  auto *start = new Start{obj, d};
  int rc = pthread_create(&d->thread, &attr, run, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    return FALSE;
  }
  d->running = true;
  std::unique_lock<std::mutex> l(d->lock);
  d->started.wait(l,
                  [&] { return d->task.load() != nullptr; });  // signals sent from now on reach it
  return TRUE;
}

void kill(ProcessData *d) {
  if (!d->running)
    return;
  // The flag goes first, so a thread woken by Ctrl-C already finds it set.
  d->kill = 1;
  Signal(d->task.load(), SIGBREAKF_CTRL_C);
  pthread_join(d->thread, nullptr);
  d->running = false;
  d->task = nullptr;
}

IPTR processNew(IClass *cl, Object *obj, opSet *m) {
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m)));
  if (!o)
    return 0;
  auto *d = new (INST_DATA(cl, o)) ProcessData{};
  TagItem *tags = m->ops_AttrList;
  d->sourceClass = reinterpret_cast<IClass *>(GetTagData(MUIA_Process_SourceClass, 0, tags));
  d->sourceObject = reinterpret_cast<Object *>(GetTagData(MUIA_Process_SourceObject, 0, tags));
  if (auto *name = reinterpret_cast<const char *>(GetTagData(MUIA_Process_Name, 0, tags)))
    d->name = name;
  d->stackSize = static_cast<ULONG>(GetTagData(MUIA_Process_StackSize, 0, tags));
  // Comes last because the thread uses the fields filled above. The object is returned even when
  // the launch fails.
  if (GetTagData(MUIA_Process_AutoLaunch, TRUE, tags))
    launch(o, d);
  return reinterpret_cast<IPTR>(o);
}

}  // namespace

IPTR ProcessDispatcher(IClass *cl, Object *obj, Msg msg) {
  // Evaluated on demand, since at OM_NEW obj is not yet an instance with data.
  auto d = [&] { return static_cast<ProcessData *>(INST_DATA(cl, obj)); };
  switch (msg->MethodID) {
    case OM_NEW:
      return processNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
      kill(d());
      d()->~ProcessData();
      return DoSuperMethodA(cl, obj, msg);
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      if (m->opg_AttrID != MUIA_Process_Task)
        break;
      *m->opg_Storage = reinterpret_cast<IPTR>(d()->task.load());
      return TRUE;
    }
    case MUIM_Process_Launch:
      return launch(obj, d());
    case MUIM_Process_Signal: {
      Task *t = d()->task.load();
      if (t)
        Signal(t, reinterpret_cast<MUIP_Process_Signal *>(msg)->sigs);
      return 0;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
