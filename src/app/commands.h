// The application's command port commands: ABOUT, SAVE, OPEN "FILE/K,NEWTAB/S" and
// APPTOFRONT, each answering 0 (success). OPEN opens FILE in the active viewer window, replacing
// the active tab's document with NEWTAB and in a new tab (or the empty one) without; without
// FILE the open requester asks. ABOUT opens the about box, SAVE stores the settings as "Save as
// Default" does, APPTOFRONT brings the active viewer window to the front. The table is the
// module's, for MUIA_Application_Commands; the hooks run on the main task.
#pragma once

#include "host/mui/arexx.h"

enum { REXX_ABOUT, REXX_SAVE, REXX_OPEN, REXX_APPTOFRONT };

extern struct MUI_Command rexxcommands[];

// An unquoted handed-over FILE as a path: its sender wrote each space as a backslash, so every
// backslash becomes a space, in place. A sender quotes a path that holds a space or a backslash
// of its own, and a quoted FILE is taken as it stands.
void qiroDecodeFileName(char *file);
