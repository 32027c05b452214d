// Signal semaphores: recursive per task, exclusive. The structure is plain data that the
// owner embeds and initialises with InitSemaphore; it needs no tear-down.
#pragma once

#include "host/exec/lists.h"

struct Task;

struct SignalSemaphore {
  struct Node ss_Link;
  WORD ss_NestCount;
  struct Task *ss_Owner;
};

void InitSemaphore(struct SignalSemaphore *sem);
void ObtainSemaphore(struct SignalSemaphore *sem);
// TRUE when the semaphore was free or already held by the caller.
ULONG AttemptSemaphore(struct SignalSemaphore *sem);
void ReleaseSemaphore(struct SignalSemaphore *sem);
