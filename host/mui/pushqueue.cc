// Pushed methods. Pushing takes only the queue's own lock, so any thread can push while the
// main thread waits for it; methods run on the main thread outside the lock.
#include "host/mui/pushqueue.h"

#include <algorithm>

#include "host/display/display.h"
#include "host/mui/data.h"

namespace host::mui {

PushQueue &PushQueue::get() {
  static PushQueue queue;
  return queue;
}

void PushQueue::setWaker(Task *task, ULONG signal) {
  std::lock_guard<std::mutex> l(lock_);
  task_ = task, signal_ = signal;
}

ULONG PushQueue::push(Object *dest, ULONG count, const IPTR *words) {
  ULONG n = count & 0xff, delay = count >> 8;
  if (!dest || n == 0)
    return 0;
  uint64_t due = delay ? qiro::display::Display::get().now() + delay : 0;
  Task *task;
  ULONG signal, id;
  {
    std::lock_guard<std::mutex> l(lock_);
    id = nextId_++;
    if (nextId_ == 0)
      nextId_ = 1;
    entries_.push_back(Entry{id, dest, due, std::vector<IPTR>(words, words + n)});
    task = task_, signal = signal_;
  }
  if (task && signal)
    Signal(task, signal);
  return id;
}

void PushQueue::unpush(Object *dest, ULONG id, ULONG method) {
  std::lock_guard<std::mutex> l(lock_);
  std::erase_if(entries_, [&](const Entry &e) {
    if (id)
      return e.id == id && (!dest || e.dest == dest);
    return e.dest == dest && (!method || e.words[0] == method);
  });
}

void PushQueue::forget(Object *dest) {
  std::lock_guard<std::mutex> l(lock_);
  std::erase_if(entries_, [&](const Entry &e) { return e.dest == dest; });
}

uint64_t PushQueue::runDue() {
  uint64_t now = qiro::display::Display::get().now();
  ULONG last;
  {
    std::lock_guard<std::mutex> l(lock_);
    last = nextId_;
  }
  for (;;) {
    Entry e;
    {
      std::lock_guard<std::mutex> l(lock_);
      // Ids grow with pushing; an entry pushed while this round runs waits for the next one.
      auto it = std::find_if(entries_.begin(), entries_.end(),
                             [&](const Entry &x) { return x.due <= now && x.id < last; });
      if (it == entries_.end())
        break;
      e = std::move(*it);
      entries_.erase(it);
    }
    DoMethodA(e.dest, reinterpret_cast<Msg>(e.words.data()));
  }
  std::lock_guard<std::mutex> l(lock_);
  uint64_t next = 0;
  for (const Entry &e : entries_)
    if (e.due && (!next || e.due < next))
      next = e.due;
  return next;
}

void ForgetPushesOf(Object *obj) {
  PushQueue::get().forget(obj);
}

}  // namespace host::mui
