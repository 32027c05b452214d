// workbench: the records of icons dropped on an application's window. Files dropped on the
// desktop's windows arrive as these: one AppMessage per drop, one WBArg per file.
#pragma once

#include "host/exec.h"

struct WBArg {
  BPTR wa_Lock;    // the drawer the file is in
  STRPTR wa_Name;  // the file's name in that drawer
};

#define AMTYPE_APPWINDOW 7

struct AppMessage {
  struct Message am_Message;
  UWORD am_Type;  // AMTYPE_APPWINDOW
  ULONG am_UserData;
  ULONG am_ID;
  LONG am_NumArgs;
  struct WBArg *am_ArgList;
  WORD am_MouseX, am_MouseY;  // the drop point in the window
  ULONG am_Seconds, am_Micros;
};
