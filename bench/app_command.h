// qiro-bench app --command: the command port's round trip in the running application.
#pragma once

#include <string>

// With the classes made and the run's own directories set: 1,000 commands (OPEN and APPTOFRONT
// in turn) over the port's socket against a bare socket ping-pong of the same lines, in the
// same run. Prints one JSON line; answers the exit status.
int benchCommands(const std::string &file);
