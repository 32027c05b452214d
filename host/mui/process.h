// Process.mui: runs MUIM_Process_Process of a source object in a task (thread) of its own.
// Disposing of the process object ends the method (kill flag, Ctrl-C) and waits for it.
#pragma once

#include <atomic>

#include "host/mui/notify.h"

#define MUIA_Process_SourceClass 0x8042cf8b   // I: class whose dispatcher gets MUIM_Process_Process
#define MUIA_Process_SourceObject 0x804212a2  // I
#define MUIA_Process_Name 0x8042732b          // I: copied
#define MUIA_Process_Priority 0x80422a54      // I: kept, no effect
#define MUIA_Process_AutoLaunch 0x80428855    // I: default TRUE
#define MUIA_Process_StackSize 0x804230d0     // I: at least this much stack
#define MUIA_Process_Task 0x80470d01          // G: the running task, NULL when not running

#define MUIM_Process_Launch 0x80425df7   // starts the task unless it runs
#define MUIM_Process_Signal 0x8042e791   // signals: set on the task (sticky)
#define MUIM_Process_Process 0x804230aa  // kill, proc: sent to the source object in the task

struct MUIP_Process_Process {
  STACKED ULONG MethodID;
  STACKED std::atomic<ULONG> *kill;  // becomes 1 when the method must return
  STACKED Object *proc;
};
struct MUIP_Process_Signal {
  STACKED ULONG MethodID;
  STACKED ULONG sigs;
};

namespace host::mui {
IPTR ProcessDispatcher(struct IClass *cl, Object *obj, Msg msg);
}  // namespace host::mui
