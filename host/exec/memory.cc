// Memory blocks over malloc. Each pool keeps the set of blocks it handed out, so that
// DeletePool can free what is left and FreePooled can refuse a foreign pointer.
#include "host/exec/memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

constexpr size_t kVecHeader = 16;  // keeps the user block 16-byte aligned

void *allocate(size_t size, ULONG attributes) {
  return (attributes & MEMF_CLEAR) ? std::calloc(1, size) : std::malloc(size);
}

struct Pool {
  std::mutex lock;
  std::unordered_set<void *> blocks;
  ULONG requirements;
};

}  // namespace

APTR AllocVec(ULONG byteSize, ULONG attributes) {
  if (!byteSize)
    return nullptr;
  auto *p = static_cast<unsigned char *>(allocate(kVecHeader + size_t(byteSize), attributes));
  if (!p)
    return nullptr;
  std::memcpy(p, &byteSize, sizeof byteSize);
  return p + kVecHeader;
}

void FreeVec(APTR memoryBlock) {
  if (memoryBlock)
    std::free(static_cast<unsigned char *>(memoryBlock) - kVecHeader);
}

APTR CreatePool(ULONG requirements, ULONG, ULONG) {
  auto *pool = new Pool;
  pool->requirements = requirements;
  return pool;
}

void DeletePool(APTR poolHeader) {
  auto *pool = static_cast<Pool *>(poolHeader);
  if (!pool)
    return;
  for (void *b : pool->blocks)
    std::free(b);
  delete pool;
}

APTR AllocPooled(APTR poolHeader, ULONG memSize) {
  auto *pool = static_cast<Pool *>(poolHeader);
  if (!pool || !memSize)
    return nullptr;
  void *b = allocate(memSize, pool->requirements);
  if (!b)
    return nullptr;
  std::lock_guard g(pool->lock);
  pool->blocks.insert(b);
  return b;
}

void FreePooled(APTR poolHeader, APTR memory, ULONG) {
  auto *pool = static_cast<Pool *>(poolHeader);
  if (!pool || !memory)
    return;
  std::lock_guard g(pool->lock);
  if (pool->blocks.erase(memory))
    std::free(memory);
}
