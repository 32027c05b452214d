// Semaphores wait on one of a few shared mutex and condition pairs chosen by address, so
// that the semaphore itself stays plain data without construction or destruction.
#include "host/exec/semaphores.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/exec/tasks.h"

namespace {

struct Bucket {
  std::mutex lock;
  std::condition_variable released;
};

Bucket &bucketOf(const SignalSemaphore *sem) {
  static Bucket buckets[61];
  return buckets[(reinterpret_cast<uintptr_t>(sem) >> 4) % 61];
}

bool takeIfFree(SignalSemaphore *sem, Task *me) {
  if (sem->ss_Owner && sem->ss_Owner != me)
    return false;
  sem->ss_Owner = me;
  ++sem->ss_NestCount;
  return true;
}

}  // namespace

void InitSemaphore(SignalSemaphore *sem) {
  sem->ss_NestCount = 0;
  sem->ss_Owner = nullptr;
}

void ObtainSemaphore(SignalSemaphore *sem) {
  Task *me = FindTask(nullptr);
  Bucket &b = bucketOf(sem);
  std::unique_lock g(b.lock);
  b.released.wait(g, [&] { return takeIfFree(sem, me); });
}

ULONG AttemptSemaphore(SignalSemaphore *sem) {
  Task *me = FindTask(nullptr);
  Bucket &b = bucketOf(sem);
  std::lock_guard g(b.lock);
  return takeIfFree(sem, me);
}

void ReleaseSemaphore(SignalSemaphore *sem) {
  Task *me = FindTask(nullptr);
  Bucket &b = bucketOf(sem);
  std::lock_guard g(b.lock);
  if (sem->ss_Owner != me || sem->ss_NestCount <= 0)
    return;  // not ours to release
  if (--sem->ss_NestCount == 0) {
    sem->ss_Owner = nullptr;
    b.released.notify_all();
  }
}
