// The assign table and path resolution: AmigaDOS names ("ENV:QIRO.config", "sys:fonts")
// become Linux paths. A name without a known volume is a Linux path and is used as it is.
#pragma once

#include <string>

namespace host {

// The Linux path for a DOS name. Assigned names follow AmigaDOS rules: volume names and
// path components match without regard to case, an empty component ("//") is the parent.
// A relative name is taken relative to the task's CurrentDir when one is set.
std::string ResolvePath(const char *name);

// The directory an assign stands for ("" for an unknown name), created when it is one of
// the per-user directories. QIRO_ASSIGN_<NAME> in the environment overrides the default,
// SetAssign overrides both (NULL removes the override).
std::string AssignDir(const std::string &name);
void SetAssign(const char *name, const char *linuxDir);

// Whether dir is a directory of this user alone: owned by the user, not a link, without
// group or other permission bits.
bool PrivateDir(const std::string &dir);
// The user's directory of volatile files (ENV:, the command ports): $XDG_RUNTIME_DIR when it
// is a private directory, else "qiro-<uid>" in $TMPDIR (or /tmp), made with mode 0700 when
// missing (a login without a session: ssh, su, cron). "" when neither is private.
std::string RuntimeDir();

}  // namespace host
