// The support library's start-up, its guarded memory pool and the stopwatch.
// Everything InitSystem opens or creates is released by exit handlers; blocks from mmalloc
// belong to the caller until mfree (or until the pool goes at exit).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/devices/timer.h"
#include "host/exec.h"

extern struct Library *MUIMasterBase;
extern struct Interface *IMUIMaster;
extern struct Library *CyberGfxBase;
extern struct Interface *ICyberGfx;
extern struct Library *DataTypesBase;
extern int __argc;
extern char **__argv;
extern APTR memoryPool;
extern int timer_initialized;
extern struct TimeRequest *timeio;
extern struct Device *TimerBase;
extern struct TimeVal tv0, tv1, gtv0, gtv1;

// Opens the libraries the user interface needs and prepares the arguments, the timer,
// the pool and the pixel converters. FALSE (after its message on standard error) when a
// library does not open; the later steps are then skipped.
BOOL InitSystem(int argc, char **argv);
void ExitSystem(void);
void ParamsInit(int argc, char **argv);

void TimerInit(void);
void TimerEnd(void);
void __timerGStart(void);
void __timerGlobalStart(void);
double __timerGetTime(void);
void __timerGetSysTime(struct TimeVal *tv);
float __timerGGet(double factor);
float __timerGlobalGet(double factor);

void MemoryInit(void);
void MemoryExit(void);
// A guarded block of size bytes; nullptr for 0, for sizes beyond the block header's 32-bit
// size word, without a pool, or when memory runs out. Not cleared.
void *mmalloc(size_t size);
// count x size cleared bytes; nullptr when the product overflows (or as mmalloc).
void *mcalloc(size_t count, size_t size);
// count x size bytes, not cleared; nullptr when the product overflows (or as mmalloc).
void *mmallocArray(size_t count, size_t size);
// Releases a block after checking its guards; a damaged block, a block already freed or a
// pointer the pool never gave out is reported on the debug output and left alone.
void mfree(void *ptr);

struct MemoryStats {
  size_t inuse;          // bytes the callers hold now
  size_t peak;           // most bytes held at once since start or the last reset
  uint64_t allocations;  // successful mmalloc calls
};
MemoryStats memoryStats(void);
void memoryResetPeak(void);
