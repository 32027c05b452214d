// Tasks as threads. Every thread gets a task the first time it asks for one
// (FindTask(NULL)); a thread's task is freed when the thread ends, the main thread's never.
// Each task has 32 signal bits, sticky until waited for or cleared.
#pragma once

#include "host/exec/ports.h"

struct Task {
  struct Node tc_Node;
  APTR tc_UserData;
};

// Every task is a process: the DOS fields are per thread.
struct Process {
  struct Task pr_Task;
  struct MsgPort pr_MsgPort;
  APTR pr_WindowPtr;   // kept, no effect: no system requesters here
  LONG pr_Result2;     // IoErr()
  BPTR pr_CurrentDir;  // CurrentDir(); 0 is the working directory
};

#define SIGB_ABORT 0
#define SIGB_CHILD 1
#define SIGB_SINGLE 4
#define SIGB_INTUITION 5
#define SIGB_DOS 8
#define SIGBREAKB_CTRL_C 12
#define SIGBREAKB_CTRL_D 13
#define SIGBREAKB_CTRL_E 14
#define SIGBREAKB_CTRL_F 15
#define SIGF_ABORT (1UL << SIGB_ABORT)
#define SIGF_CHILD (1UL << SIGB_CHILD)
#define SIGF_SINGLE (1UL << SIGB_SINGLE)
#define SIGF_INTUITION (1UL << SIGB_INTUITION)
#define SIGF_DOS (1UL << SIGB_DOS)
#define SIGBREAKF_CTRL_C 0x1000UL
#define SIGBREAKF_CTRL_D 0x2000UL
#define SIGBREAKF_CTRL_E 0x4000UL
#define SIGBREAKF_CTRL_F 0x8000UL

// NULL: the calling thread's task, made on first use. A name: the first live task so named.
struct Task *FindTask(CONST_STRPTR name);
// A free bit of 16..31 (-1: the highest free one), or -1 when none is free.
BYTE AllocSignal(BYTE signalNum);
void FreeSignal(BYTE signalNum);
// Sets bits of a task; a task that has ended is ignored.
void Signal(struct Task *task, ULONG signals);
// Blocks until one of the bits is set, clears those and returns them.
ULONG Wait(ULONG signalSet);
// Replaces the bits in mask with those of newSignals; returns the bits before.
ULONG SetSignal(ULONG newSignals, ULONG signalSet);

// One process-wide recursive lock.
void Forbid(void);
void Permit(void);

namespace host {

// Another wake source for a task's Wait, e.g. a window system's event queue. While one is
// set, Wait calls block() on the task's own thread instead of sleeping, and Signal calls
// wake() from the signalling thread after setting the bits. wake() must be remembered by the
// source until the next block() returns, and must not call back into exec.
class WakeSource {
 public:
  virtual ~WakeSource() = default;
  virtual void block() = 0;
  virtual void wake() = 0;
};

// NULL restores the plain wait. The source must outlive its use by the task.
void SetWakeSource(struct Task *task, WakeSource *source);

}  // namespace host
