// Programs are started with posix_spawn on a split argument vector: no shell sees the text.
#include "host/dos/system.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "host/dos/assigns.h"
#include "host/dos/errors.h"
#include "host/dos/locks.h"
#include "host/dos/readargs.h"

extern char **environ;

LONG SystemTagList(CONST_STRPTR command, const TagItem *) {
  std::vector<std::string> words;
  if (!host::SplitArguments(command, &words) || words.empty()) {
    SetIoErr(ERROR_OBJECT_NOT_FOUND);
    return -1;
  }
  // A DOS name ("SYS:Prefs/Printer") is resolved; a bare name is looked up in PATH.
  if (words[0].find(':') != std::string::npos || words[0].find('/') != std::string::npos)
    words[0] = host::ResolvePath(words[0].c_str());
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (err) {
    SetIoErr(host::DosErrorFromErrno(err));
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

APTR AllocDosObject(ULONG type, const TagItem *) {
  switch (type) {
    case DOS_FIB:
      return new FileInfoBlock{};
    case DOS_RDARGS:
      return host::NewRDArgs();
    default:
      return nullptr;
  }
}

void FreeDosObject(ULONG type, APTR ptr) {
  switch (type) {
    case DOS_FIB:
      delete static_cast<FileInfoBlock *>(ptr);
      break;
    case DOS_RDARGS:
      host::DeleteRDArgs(static_cast<RDArgs *>(ptr));
      break;
    default:
      break;
  }
}
