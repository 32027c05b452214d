// The queue of methods pushed for the main loop: safe from any thread, first in first out,
// with an optional delay on the display clock. Entries are dropped when their target is
// disposed of before they run.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "host/intuition.h"

namespace host::mui {

class PushQueue {
 public:
  static PushQueue &get();

  // The task woken by pushes, and its signal; set by the application.
  void setWaker(Task *task, ULONG signal);
  ULONG push(Object *dest, ULONG count, const IPTR *words);
  // By id (when not 0), else every entry of dest whose method matches (0: any).
  void unpush(Object *dest, ULONG id, ULONG method);
  void forget(Object *dest);
  // Runs the entries due by now that were queued before the call; answers the time the next
  // delayed entry is due, 0 when none is waiting.
  uint64_t runDue();

 private:
  struct Entry {
    ULONG id;
    Object *dest;
    uint64_t due;  // 0: at once
    std::vector<IPTR> words;
  };
  std::mutex lock_;
  std::deque<Entry> entries_;
  ULONG nextId_ = 1;
  Task *task_ = nullptr;
  ULONG signal_ = 0;
};

}  // namespace host::mui
