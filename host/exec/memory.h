// Memory: AllocVec blocks (freed with FreeVec) and pools (all blocks freed with the pool).
#pragma once

#include "host/exec/types.h"

#define MEMF_ANY 0UL
#define MEMF_PUBLIC (1UL << 0)
#define MEMF_CHIP (1UL << 1)
#define MEMF_FAST (1UL << 2)
#define MEMF_VIRTUAL (1UL << 3)
#define MEMF_EXECUTABLE (1UL << 4)
#define MEMF_PRIVATE (1UL << 11)
#define MEMF_SHARED (1UL << 12)
#define MEMF_CLEAR (1UL << 16)
#define MEMF_REVERSE (1UL << 18)

APTR AllocVec(ULONG byteSize, ULONG attributes);
void FreeVec(APTR memoryBlock);

// Pools are safe to use from several tasks at once.
APTR CreatePool(ULONG requirements, ULONG puddleSize, ULONG threshSize);
void DeletePool(APTR poolHeader);
APTR AllocPooled(APTR poolHeader, ULONG memSize);
// A block that the pool did not give out is left alone.
void FreePooled(APTR poolHeader, APTR memory, ULONG memSize);
