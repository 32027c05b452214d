// Locks are records holding the resolved Linux path and, while a directory is being
// examined, its open stream.
#include "host/dos/locks.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/dos/assigns.h"
#include "host/dos/errors.h"
#include "host/exec/tasks.h"

namespace fs = std::filesystem;

namespace {

// Implements locks as heap records that remember an absolute path; no file is held open or locked
// in the kernel. Lock, CreateDir and ParentDir make records through lockPath, and UnLock frees
// them. Examine describes the object itself and rewinds the scan, after which each ExNext call
// delivers one directory entry from the stream kept in the record. Both fill the caller's block
// through fill. As paths are looked up again at each use, an object renamed or deleted after
// locking is no longer found.
struct LockRecord {
  std::string path;
  LONG mode;
  DIR *stream = nullptr;
};

LockRecord *rec(BPTR lock) {
  return reinterpret_cast<LockRecord *>(lock);
}

// Refuses a path that does not exist, following links, so a dangling link cannot be locked.
BPTR lockPath(const std::string &linuxPath, LONG mode) {
  struct stat st;
  if (stat(linuxPath.c_str(), &st) != 0) {
    SetIoErr(host::DosErrorFromErrno(errno));
    return 0;
  }
  std::error_code ec;
  // Made absolute so that the lock keeps its meaning when the working directory changes. "/a/./b/"
  // becomes "/a/b/" here and "/a/b" below; the root keeps its slash.
  fs::path abs = fs::absolute(linuxPath, ec).lexically_normal();
  std::string p = ec ? linuxPath : abs.string();
  if (p.size() > 1 && p.back() == '/')
    p.pop_back();
  return reinterpret_cast<BPTR>(new LockRecord{p, mode});
}

Process *me() {
  return reinterpret_cast<Process *>(FindTask(nullptr));
}

// The path for lock 0: the task's current directory if one is set, else the working directory of
// the process.
std::string currentPath() {
  BPTR cd = me()->pr_CurrentDir;
  if (cd)
    return rec(cd)->path;
  std::error_code ec;
  std::string cwd = fs::current_path(ec).string();
  return ec ? "." : cwd;
}

DateStamp dateOf(time_t t) {
  constexpr time_t kEpoch1978 = 252460800;
  // Times before 1978 are clamped to 0. A time 90061 seconds after the epoch gives day 1, minute
  // 61 (3661 / 60) and tick 50 (1 second).
  time_t s = t > kEpoch1978 ? t - kEpoch1978 : 0;
  return DateStamp{LONG(s / 86400), LONG(s % 86400 / 60), LONG(s % 60 * 50)};
}

// Fills fib for the object at path; name is what fib_FileName shows.
bool fill(FileInfoBlock *fib, const std::string &path, const std::string &name) {
  struct stat lst, st;
  if (lstat(path.c_str(), &lst) != 0)
    return false;
  // lstat tells whether the object is a link, and stat then describes what it points to. Without a
  // link the one result serves for both.
  bool link = S_ISLNK(lst.st_mode);
  bool target = !link || stat(path.c_str(), &st) == 0;
  if (!link)
    st = lst;
  LONG type;
  if (link)
    type = target && S_ISDIR(st.st_mode) ? ST_LINKDIR : ST_LINKFILE;  // a dangling link is a file
  else if (S_ISDIR(st.st_mode))
    type = path == "/" ? ST_ROOT : ST_USERDIR;
  else if (S_ISFIFO(st.st_mode))
    type = ST_PIPEFILE;
  else
    type = ST_FILE;
  *fib = FileInfoBlock{};
  fib->fib_DiskKey = LONG(st.st_ino);
  fib->fib_DirEntryType = fib->fib_EntryType = type;
  std::snprintf(fib->fib_FileName, sizeof fib->fib_FileName, "%s", name.c_str());
  // Protection bits are inverted for read, write, execute and delete, as on the platform.
  fib->fib_Protection = ((st.st_mode & S_IRUSR) ? 0 : 8) | ((st.st_mode & S_IWUSR) ? 0 : 4 | 1) |
                        ((st.st_mode & S_IXUSR) ? 0 : 2);
  // A dangling link has no target to measure, so size and blocks are 0 and the date is the link's
  // own.
  fib->fib_Size = target ? QUAD(st.st_size) : 0;
  fib->fib_NumBlocks = target ? LONG(st.st_blocks) : 0;
  fib->fib_Date = dateOf(target ? st.st_mtime : lst.st_mtime);
  return true;
}

void closeStream(LockRecord *r) {
  // Clearing the pointer lets the record be closed twice and makes ExNext open the directory anew.
  if (r->stream)
    closedir(r->stream);
  r->stream = nullptr;
}

}  // namespace

BPTR Lock(CONST_STRPTR name, LONG mode) {
  return lockPath(host::ResolvePath(name), mode);
}

void UnLock(BPTR lock) {
  if (!lock)
    return;
  closeStream(rec(lock));
  delete rec(lock);
}

// The handle itself is stored, not a copy, so the lock must not be freed while it is current:
// currentPath reads its record.
BPTR CurrentDir(BPTR lock) {
  BPTR old = me()->pr_CurrentDir;
  me()->pr_CurrentDir = lock;
  return old;
}

BOOL NameFromLock(BPTR lock, STRPTR buffer, LONG len) {
  std::string p = lock ? rec(lock)->path : currentPath();
  // The terminator needs a byte too: "/usr" has 4 characters and fits from len 5 on.
  if (!buffer || len <= 0 || p.size() >= size_t(len)) {
    SetIoErr(ERROR_LINE_TOO_LONG);
    return FALSE;
  }
  std::memcpy(buffer, p.c_str(), p.size() + 1);
  return TRUE;
}

BPTR ParentDir(BPTR lock) {
  std::string p = lock ? rec(lock)->path : currentPath();
  if (p == "/") {
    // Clears IoErr so the caller can tell the root from a failure, which returns 0 as well.
    SetIoErr(0);
    return 0;
  }
  std::string parent = fs::path(p).parent_path().string();
  return lockPath(parent.empty() ? "/" : parent, SHARED_LOCK);
}

BOOL Examine(BPTR lock, FileInfoBlock *fib) {
  if (!lock || !fib) {
    SetIoErr(ERROR_INVALID_LOCK);
    return FALSE;
  }
  LockRecord *r = rec(lock);
  // Drops a scan in progress, so the next ExNext starts with the first entry.
  closeStream(r);
  // The root has no last component; filename() would give an empty name.
  std::string name = r->path == "/" ? "/" : fs::path(r->path).filename().string();
  if (!fill(fib, r->path, name)) {
    SetIoErr(host::DosErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL ExNext(BPTR lock, FileInfoBlock *fib) {
  if (!lock || !fib) {
    SetIoErr(ERROR_INVALID_LOCK);
    return FALSE;
  }
  LockRecord *r = rec(lock);
  // Opened at the first call and kept in the lock between calls. A lock on a plain file fails here
  // with ENOTDIR.
  if (!r->stream && !(r->stream = opendir(r->path.c_str()))) {
    SetIoErr(errno == ENOTDIR ? ERROR_OBJECT_WRONG_TYPE : host::DosErrorFromErrno(errno));
    return FALSE;
  }
  while (dirent *e = readdir(r->stream)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
      continue;
    std::string path = (r->path == "/" ? "" : r->path) + "/" + e->d_name;
    // An entry deleted since readdir returned it makes fill fail and is passed over, without
    // ending the scan.
    if (fill(fib, path, e->d_name))
      return TRUE;
  }
  closeStream(r);
  SetIoErr(ERROR_NO_MORE_ENTRIES);
  return FALSE;
}

BPTR CreateDir(CONST_STRPTR name) {
  std::string p = host::ResolvePath(name);
  // The process's umask takes its bits out of this mode.
  if (mkdir(p.c_str(), 0777) != 0) {
    SetIoErr(host::DosErrorFromErrno(errno));
    return 0;
  }
  return lockPath(p, EXCLUSIVE_LOCK);
}

BOOL DeleteFile(CONST_STRPTR name) {
  // remove deletes files and empty directories alike; a directory with entries fails.
  if (std::remove(host::ResolvePath(name).c_str()) != 0) {
    SetIoErr(host::DosErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL Rename(CONST_STRPTR oldName, CONST_STRPTR newName) {
  std::string from = host::ResolvePath(oldName), to = host::ResolvePath(newName);
  struct stat st;
  // rename would silently replace an existing file, so the target is tested first. lstat also
  // finds a dangling link, which stat would report as missing.
  if (lstat(to.c_str(), &st) == 0) {
    SetIoErr(ERROR_OBJECT_EXISTS);
    return FALSE;
  }
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    SetIoErr(host::DosErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

namespace host {

std::string LockPath(BPTR lock) {
  return lock ? rec(lock)->path : "";
}

// Looks the path up again and follows links, so two locks reaching one directory by different
// names give the same pair.
bool LockFileId(BPTR lock, unsigned long long *device, unsigned long long *inode) {
  struct stat st;
  if (!lock || stat(rec(lock)->path.c_str(), &st) != 0)
    return false;
  *device = st.st_dev;
  *inode = st.st_ino;
  return true;
}

}  // namespace host
