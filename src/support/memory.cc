// The guarded pool. Every block carries the head word, its size and a tail word:
//   [0] 0xDEADBEEF, [4] size (int32), [8..16) unused, [16..16+n) caller's bytes, [16+n] 0xDEADBEEF.
// The pool also keeps a table of the blocks it handed out and a short memory of those it
// took back, so that mfree never reads freed memory and never trusts a damaged size word.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "support/system.h"

APTR memoryPool = nullptr;

namespace {

constexpr uint32_t kLive = 0xDEADBEEF;
constexpr uint32_t kFreed = 0xABADCAFE;
constexpr size_t kHeader = 16;
constexpr size_t kExtra = 20;  // header and tail
constexpr size_t kMaxSize = static_cast<size_t>(INT32_MAX) - kExtra;
constexpr size_t kFreedKept = 4096;  // freed blocks remembered for double-free reports

SignalSemaphore poolLock;  // guards the pool calls and the tables below
std::unordered_map<void *, size_t> *live;
std::unordered_map<void *, size_t> *freed;
std::deque<void *> *freedOrder;
MemoryStats stats;

uint32_t word(const unsigned char *p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

void putWord(unsigned char *p, uint32_t w) {
  std::memcpy(p, &w, 4);
}

void rememberFreed(void *ptr, size_t size) {
  if (freedOrder->size() >= kFreedKept) {
    freed->erase(freedOrder->front());
    freedOrder->pop_front();
  }
  (*freed)[ptr] = size;
  freedOrder->push_back(ptr);
}

void report(const void *ptr, int32_t size, uint32_t head, uint32_t tail) {
  kprintf("[Memory]: Invalid memory header! ptr = 0x%x size = %d head = 0x%x, tail = 0x%x\n",
          static_cast<unsigned>(reinterpret_cast<uintptr_t>(ptr)), static_cast<int>(size),
          static_cast<unsigned>(head), static_cast<unsigned>(tail));
}

}  // namespace

void MemoryInit(void) {
  if (memoryPool)
    return;
  InitSemaphore(&poolLock);
  memoryPool = CreatePool(MEMF_SHARED, 0x100000, 0x10000);
  live = new std::unordered_map<void *, size_t>;
  freed = new std::unordered_map<void *, size_t>;
  freedOrder = new std::deque<void *>;
  std::atexit(MemoryExit);
}

void MemoryExit(void) {
  ObtainSemaphore(&poolLock);
  if (memoryPool)
    DeletePool(memoryPool);
  memoryPool = nullptr;
  delete live;
  delete freed;
  delete freedOrder;
  live = freed = nullptr;
  freedOrder = nullptr;
  ReleaseSemaphore(&poolLock);
}

void *mmalloc(size_t size) {
  if (size == 0 || size > kMaxSize || !memoryPool)
    return nullptr;
  ObtainSemaphore(&poolLock);
  auto *block =
      memoryPool
          ? static_cast<unsigned char *>(AllocPooled(memoryPool, static_cast<ULONG>(size + kExtra)))
          : nullptr;
  if (block) {
    putWord(block, kLive);
    int32_t n = static_cast<int32_t>(size);
    std::memcpy(block + 4, &n, 4);
    putWord(block + kHeader + size, kLive);
    void *user = block + kHeader;
    (*live)[user] = size;
    freed->erase(user);  // the address is in use again
    stats.inuse += size;
    if (stats.inuse > stats.peak)
      stats.peak = stats.inuse;
    ++stats.allocations;
  }
  ReleaseSemaphore(&poolLock);
  return block ? block + kHeader : nullptr;
}

void *mmallocArray(size_t count, size_t size) {
  size_t total;
  if (__builtin_mul_overflow(count, size, &total))
    return nullptr;
  return mmalloc(total);
}

void *mcalloc(size_t count, size_t size) {
  void *p = mmallocArray(count, size);
  if (p)
    std::memset(p, 0, count * size);
  return p;
}

void mfree(void *ptr) {
  if (!ptr || !memoryPool)
    return;
  auto *user = static_cast<unsigned char *>(ptr);
  unsigned char *block = user - kHeader;
  ObtainSemaphore(&poolLock);
  auto it = live->find(ptr);
  if (it == live->end()) {
    // Not a live block: freed before, or never ours. Its memory is not read.
    auto f = freed->find(ptr);
    if (f != freed->end())
      report(ptr, static_cast<int32_t>(f->second), kFreed, kLive);
    else
      report(ptr, 0, 0, 0);
    ReleaseSemaphore(&poolLock);
    return;
  }
  size_t size = it->second;
  uint32_t head = word(block);
  int32_t sizeWord;
  std::memcpy(&sizeWord, block + 4, 4);
  uint32_t tail = word(user + size);  // at the size the table knows, inside the block
  if (head != kLive || tail != kLive || sizeWord != static_cast<int32_t>(size)) {
    report(ptr, sizeWord, head, tail);
    ReleaseSemaphore(&poolLock);
    return;
  }
  putWord(block, kFreed);
  live->erase(it);
  rememberFreed(ptr, size);
  stats.inuse -= size;
  FreePooled(memoryPool, block, static_cast<ULONG>(size + kExtra));
  ReleaseSemaphore(&poolLock);
}

MemoryStats memoryStats(void) {
  ObtainSemaphore(&poolLock);
  MemoryStats s = stats;
  ReleaseSemaphore(&poolLock);
  return s;
}

void memoryResetPeak(void) {
  ObtainSemaphore(&poolLock);
  stats.peak = stats.inuse;
  ReleaseSemaphore(&poolLock);
}
