// Signal semaphores: recursive per task, exclusive. The structure is plain data that the
// owner embeds and initialises with InitSemaphore; it needs no tear-down. It is in no list:
// every object carries one, so it holds only its owner and nesting count.
#pragma once

#include "host/exec/types.h"

struct Task;

struct SignalSemaphore {
  struct Task *ss_Owner;
  WORD ss_NestCount;
};

void InitSemaphore(struct SignalSemaphore *sem);
void ObtainSemaphore(struct SignalSemaphore *sem);
// TRUE when the semaphore was free or already held by the caller.
ULONG AttemptSemaphore(struct SignalSemaphore *sem);
void ReleaseSemaphore(struct SignalSemaphore *sem);
