// Starting programs and DOS objects.
#pragma once

#include "host/utility/tags.h"

#define SYS_Dummy (TAG_USER + 32)
#define SYS_Input (SYS_Dummy + 1)
#define SYS_Output (SYS_Dummy + 2)
#define SYS_Asynch (SYS_Dummy + 3)

// Runs the program named by the first word of command with the other words as its
// arguments (quotes group words), directly and never through a shell, and waits for it.
// The program's exit code, or -1 when it could not be started. Tags are accepted and ignored.
// The platform's printer preferences editors ("SYS:Prefs/Printer", "SYS:Prefs/PrinterPS"),
// when not installed there, start the desktop's printer set-up (system-config-printer) from
// PATH, beside the program: 0 once it started; -1 when there is none.
LONG SystemTagList(CONST_STRPTR command, const struct TagItem *tags);
template <class... A>
LONG SystemTags(CONST_STRPTR command, A... tags) {
  auto list = host::Tags(tags...);
  return SystemTagList(command, list.data());
}

#define DOS_FILEHANDLE 0
#define DOS_FIB 2
#define DOS_RDARGS 5

// A FileInfoBlock or RDArgs, cleared; NULL for other types.
APTR AllocDosObject(ULONG type, const struct TagItem *tags);
void FreeDosObject(ULONG type, APTR ptr);
