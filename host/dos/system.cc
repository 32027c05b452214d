// Programs are started with posix_spawn on a split argument vector: no shell sees the text.
#include "host/dos/system.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/dos/assigns.h"
#include "host/dos/errors.h"
#include "host/dos/locks.h"
#include "host/dos/readargs.h"

extern char **environ;

namespace {

// The platform's printer preferences editors; the desktop's printer set-up stands in for both.
const char *const kPrinterEditors[] = {"SYS:Prefs/Printer", "SYS:Prefs/PrinterPS"};
const char *const kPrinterSetups[] = {"system-config-printer"};

bool onPath(const std::string &program) {
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos)
      end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// The program that stands for a platform editor that is not installed; "" when the name is no
// such editor, or when no stand-in is installed either.
const char *standIn(const std::string &name, bool *isEditor) {
  *isEditor = false;
  for (const char *editor : kPrinterEditors)
    *isEditor = *isEditor || strcasecmp(name.c_str(), editor) == 0;
  if (!*isEditor || access(host::ResolvePath(name.c_str()).c_str(), X_OK) == 0) {
    *isEditor = false;  // an editor installed where the name points runs as any program
    return "";
  }
  for (const char *setup : kPrinterSetups)
    if (onPath(setup))
      return setup;
  return "";
}

}  // namespace

LONG SystemTagList(CONST_STRPTR command, const TagItem *) {
  std::vector<std::string> words;
  if (!host::SplitArguments(command, &words) || words.empty()) {
    SetIoErr(ERROR_OBJECT_NOT_FOUND);
    return -1;
  }
  // An editor runs beside the program, as the platform's do, so the program is not waited for.
  bool editor = false;
  if (const char *setup = standIn(words[0], &editor); *setup) {
    words = {setup};
  } else if (editor) {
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
  auto reap = [pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  if (!editor)
    return reap();
  std::thread(reap).detach();
  return 0;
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
