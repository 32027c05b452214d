// "PS:", the print spooler handler: PostScript written to it goes to the system's `lp`. The
// name carries the job's arguments, "PS:COPIES=n ARGS=/options/ FORMAT=PS", read strictly:
// only known keys and values pass, and nothing of the name reaches a shell.
#pragma once

#include <cstdio>

#include "host/exec/types.h"

namespace host {

// TRUE when name addresses the spooler ("PS:" in any case, unless PS is an assign).
bool IsSpoolerName(const char *name);
// Starts lp for the arguments of name and gives the stream that feeds it (host/dos/spooler.h:
// its writes and its fclose, which waits for lp, are bounded); NULL with IoErr set when the
// arguments are not understood, the mode is not a write, or lp cannot be started.
FILE *OpenSpooler(const char *name, LONG mode);

}  // namespace host
