// The application's ARexx port: opened for an application with a base name and commands,
// named "<base>.<n>"; each received line is parsed against its command's template and given to
// the command's hook on the main task, whose answer is the reply. The application owns it.
#pragma once

#include <memory>
#include <string>

#include "host/intuition.h"

struct MUI_Command {
  STRPTR mc_Name;        // NULL ends the table
  STRPTR mc_Template;    // ReadArgs template; NULL: the command takes no arguments
  LONG mc_Parameters;    // items of the template
  struct Hook *mc_Hook;  // called (hook, application, IPTR *args): the command's return code
  LONG mc_Reserved[5];
};

#define MUIA_Application_Commands 0x80473801  // I: struct MUI_Command *, kept (the caller's table)
#define MUIA_Application_RexxPort 0x80473802  // G: the port's name, "" when there is none
#define MUIA_Application_RexxMsg 0x80473803   // G: struct RexxMsg * of the command running, or NULL

// The command a hook is running: rm_Args[0] is its line as it was received.
struct RexxMsg {
  STRPTR rm_Args[16];
};

// Return codes of commands the port could not run.
#define RC_ERROR 10  // the arguments do not fit the template, or the line holds a NUL
#define RC_FATAL 20  // no such command

namespace host::mui {
class ApplicationPort {
 public:
  // NULL when there is no base name, no command table or no port to be had.
  static std::unique_ptr<ApplicationPort> Open(const std::string &base, MUI_Command *commands,
                                               struct Task *task, ULONG wakeSignals);
  ~ApplicationPort();
  const std::string &name() const;
  // Runs every command received so far, one at a time (main task); a Serve inside a command's
  // hook (a modal requester's loop) leaves the commands after it waiting.
  void Serve(Object *app);
  // A line parsed and run as the port runs it: the return code.
  static LONG Run(Object *app, MUI_Command *commands, const std::string &line);
  // The command Run is running on this thread, NULL otherwise.
  static const RexxMsg *Current();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
}  // namespace host::mui
