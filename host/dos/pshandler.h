// "PS:", the print spooler handler: PostScript written to it goes to the system's `lp`. The
// name carries the job's arguments, "PS:COPIES=n ARGS=/options/ FORMAT=PS", read strictly:
// only known keys and values pass, and nothing of the name reaches a shell.
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "host/exec/types.h"

namespace host {

// TRUE when name addresses the spooler ("PS:" in any case, unless PS is an assign).
bool IsSpoolerName(const char *name);
// Starts lp for the arguments of name and gives the stream that feeds it and lp's process
// id; NULL with IoErr set when the arguments are not understood, the mode is not a write,
// or lp cannot be started.
FILE *OpenSpooler(const char *name, LONG mode, pid_t *pid);
// Waits for lp after its stream was closed; TRUE when it took the job.
bool WaitSpooler(pid_t pid);

}  // namespace host
