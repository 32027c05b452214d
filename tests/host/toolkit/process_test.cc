// Process.mui: a thread of its own, woken by signals, ended and joined at disposal.
#include <atomic>
#include <thread>

#include "fixture.h"

namespace {

// Written by the process thread and read by the test's thread, hence atomic.
std::atomic<int> wakes, passes;

DISPATCHER(worker) {
  if (msg->MethodID == MUIM_Process_Process) {
    auto *m = reinterpret_cast<MUIP_Process_Process *>(msg);
    while (!*m->kill) {
      // Wait sleeps until a signal arrives, so the kill flag is looked at only after a wake-up.
      // CTRL_C is in the mask just to end the sleep, and only CTRL_D is counted.
      ULONG s = Wait(SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_D);
      if (s & SIGBREAKF_CTRL_D)
        wakes++;
    }
    passes++;
    return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

TEST(Process, RunsInItsOwnTaskWakesOnSignalAndJoinsOnDispose) {
  static MUI_CustomClass *cls = MUI_CreateCustomClass(nullptr, MUIC_Notify, nullptr, 0, worker);
  Object *src = NewObject(cls->mcc_Class, nullptr, TAG_DONE);
  // With AutoLaunch off there is no task until MUIM_Process_Launch, which is why the first query
  // gives 0.
  Object *proc = MUI_NewObject(
      MUIC_Process, MUIA_Process_SourceClass, cls->mcc_Class, MUIA_Process_SourceObject, src,
      MUIA_Process_Name, "[QIRO]: test process", MUIA_Process_Priority, -1, MUIA_Process_AutoLaunch,
      FALSE, MUIA_Process_StackSize, 1000000, TAG_DONE);
  EXPECT_EQ(xget(proc, MUIA_Process_Task), 0u);
  DoMethod(proc, MUIM_Process_Launch);
  Task *t = reinterpret_cast<Task *>(xget(proc, MUIA_Process_Task));
  ASSERT_TRUE(t);
  EXPECT_NE(t, FindTask(nullptr));
  ObtainSemaphore(reinterpret_cast<SignalSemaphore *>(proc));  // the semaphore inside the object
  ReleaseSemaphore(reinterpret_cast<SignalSemaphore *>(proc));
  DoMethod(proc, MUIM_Process_Signal, SIGBREAKF_CTRL_D);
  // Waits until the worker has counted the signal. Without this, disposal could overtake the
  // wake-up being tested.
  while (wakes.load() == 0)
    std::this_thread::yield();
  MUI_DisposeObject(proc);
  EXPECT_EQ(passes.load(), 1);  // the method had returned before disposal did
  // The source object goes last, because the thread runs its method until the process object is
  // gone.
  MUI_DisposeObject(src);
}
