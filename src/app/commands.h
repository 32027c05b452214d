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

// A handed-over FILE as a path: a sender writes each space as a backslash, and quotes a path
// with a backslash of its own, with its spaces as they are. So a name that exists as given, or
// that holds a space, is kept; otherwise every backslash becomes a space, in place.
void qiroDecodeFileName(char *file);
