// File handles over stdio streams.
#include "host/dos/files.h"

#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "host/dos/assigns.h"
#include "host/dos/errors.h"
#include "host/dos/pshandler.h"
#include "host/dos/spooler.h"

namespace {

// What a BPTR file handle points to. An owned record belongs to an Open and goes away in Close;
// the static records of Input and Output are not owned, so Close only flushes their streams.
struct FileRecord {
  FILE *stream;
  bool owned;
};

FileRecord *rec(BPTR fh) {
  return reinterpret_cast<FileRecord *>(fh);
}
FILE *stream(BPTR fh) {
  return fh ? rec(fh)->stream : nullptr;
}

// Turns errno into IoErr, so it has to run before another call can change errno. The false it
// returns lets a BOOL function return the call itself.
bool fail() {
  SetIoErr(host::DosErrorFromErrno(errno));
  return false;
}

// On failure errno tells why, and Open passes it to fail().
FILE *openStream(const std::string &path, LONG mode) {
  switch (mode) {
    case MODE_OLDFILE: {
      FILE *f = std::fopen(path.c_str(), "r+b");
      // A file the user may read but not write still opens, for reading only; any other error
      // stands.
      return f || errno != EACCES ? f : std::fopen(path.c_str(), "rb");
    }
    case MODE_NEWFILE:
      return std::fopen(path.c_str(), "w+b");
    case MODE_READWRITE: {
      FILE *f = std::fopen(path.c_str(), "r+b");
      // "w+b" truncates, so it is tried only when the file is missing; contents that exist are
      // kept.
      return f || errno != ENOENT ? f : std::fopen(path.c_str(), "w+b");
    }
    default:
      errno = EINVAL;
      return nullptr;
  }
}

// A FIFO is written only while a reader has it open, and never waited on without bound: with
// no reader the open fails at once, and a reader that stops taking data fails the writes.
FILE *openFifo(const std::string &path) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  // The 0 stands where OpenSpooler passes lp's process id: no child is behind a FIFO.
  FILE *f = host::OpenBoundedStream(fd, 0);
  if (!f)
    close(fd);
  return f;
}

// The file at the end of path's chain of links (path itself when it is no link); a chain that
// goes on too long ends at a link, which is no regular file.
std::string linkTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char to[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), to, sizeof to);
    // readlink fails on what is no link, which ends the chain. A result that fills the buffer may
    // be cut short, so the link itself is returned rather than a wrong target.
    if (n <= 0 || size_t(n) == sizeof to)
      return path;
    const size_t slash = path.rfind('/');
    // A relative target counts from the link's own directory: "/a/b" leading to "c" gives "/a/c".
    path = to[0] == '/' || slash == std::string::npos
               ? std::string(to, size_t(n))
               : path.substr(0, slash + 1) + std::string(to, size_t(n));
  }
  return path;
}

// Reads fd to its end into out, at most max bytes: the DOS error, 0 when all was read.
LONG readAll(int fd, size_t max, std::string *out) {
  out->clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return host::DosErrorFromErrno(errno);
    if (n == 0)
      return 0;
    // Tested before the append, so out never grows past max. A file of exactly max bytes passes,
    // as the next read returns 0.
    if (out->size() + size_t(n) > max)
      return ERROR_OBJECT_TOO_LARGE;
    out->append(buf, size_t(n));
  }
}

// Whether the regular file at path, of status st, holds exactly the len bytes at bytes.
bool holds(const std::string &path, const struct stat &st, const char *bytes, LONG len) {
  // Differing sizes settle it without opening the file.
  if (st.st_size != len)
    return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  std::string now;
  const bool same =
      readAll(fd, size_t(len), &now) == 0 && now == std::string_view(bytes, size_t(len));
  close(fd);
  return same;
}

}  // namespace

BPTR Open(CONST_STRPTR name, LONG accessMode) {
  if (!name) {
    SetIoErr(ERROR_OBJECT_NOT_FOUND);
    return 0;
  }
  if (host::IsSpoolerName(name)) {
    FILE *f = host::OpenSpooler(name, accessMode);
    return f ? reinterpret_cast<BPTR>(new FileRecord{f, true}) : 0;
  }
  std::string path = strcasecmp(name, "NIL:") == 0 ? "/dev/null" : host::ResolvePath(name);
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    return 0;
  }
  // stat follows links, so a link to a FIFO counts too. MODE_OLDFILE is left to openStream.
  const bool fifoOutput = exists && S_ISFIFO(st.st_mode) && accessMode != MODE_OLDFILE;
  FILE *f = fifoOutput ? openFifo(path) : openStream(path, accessMode);
  if (!f)
    return fail(), 0;
  return reinterpret_cast<BPTR>(new FileRecord{f, true});
}

BOOL Close(BPTR file) {
  if (!file)
    return FALSE;
  FileRecord *r = rec(file);
  if (!r->owned)
    return std::fflush(r->stream) == 0;
  // fclose writes out what is still buffered, so a full disk may show only here. The record is
  // deleted either way: the handle is gone even when the result is FALSE.
  bool ok = std::fclose(r->stream) == 0;
  if (!ok)
    fail();
  delete r;
  return ok ? TRUE : FALSE;
}

BPTR Input(void) {
  static FileRecord in{stdin, false};
  return reinterpret_cast<BPTR>(&in);
}

BPTR Output(void) {
  static FileRecord out{stdout, false};
  return reinterpret_cast<BPTR>(&out);
}

LONG Read(BPTR file, APTR buffer, LONG length) {
  FILE *f = stream(file);
  if (!f || length < 0)
    return -1;
  size_t n = std::fread(buffer, 1, size_t(length), f);
  // A short count is no error: asking for 100 bytes with 30 left gives 30, then 0 at the end. An
  // error after some bytes still returns those bytes.
  return n == 0 && std::ferror(f) ? (fail(), -1) : LONG(n);
}

LONG Write(BPTR file, CONST_APTR buffer, LONG length) {
  FILE *f = stream(file);
  if (!f || length < 0)
    return -1;
  size_t n = std::fwrite(buffer, 1, size_t(length), f);
  if (n < size_t(length))
    return fail(), -1;
  return std::fflush(f) == 0 ? LONG(n) : (fail(), -1);  // unbuffered, as on the platform
}

// Unlike Write, this leaves the data in the stream's buffer. A block written in part is not
// counted.
ULONG FWrite(BPTR fh, CONST_APTR block, ULONG blocklen, ULONG number) {
  FILE *f = stream(fh);
  if (!f || !blocklen)
    return 0;
  size_t n = std::fwrite(block, blocklen, number, f);
  if (n < number)
    fail();
  return ULONG(n);
}

LONG Seek(BPTR file, LONG position, LONG mode) {
  FILE *f = stream(file);
  if (!f)
    return -1;
  long old = std::ftell(f);
  // At position 10, moving by 5 with OFFSET_CURRENT returns 10 and leaves the stream at 15. An
  // unknown mode counts as OFFSET_CURRENT.
  int whence = mode == OFFSET_BEGINNING ? SEEK_SET : mode == OFFSET_END ? SEEK_END : SEEK_CUR;
  if (old < 0 || std::fseek(f, position, whence) != 0) {
    SetIoErr(ERROR_SEEK_ERROR);
    return -1;
  }
  return LONG(old);
}

STRPTR FGets(BPTR fh, STRPTR buf, ULONG len) {
  FILE *f = stream(fh);
  // Below 2 there is no room for a character and the closing zero. With len 5 the line "abcdef"
  // comes as "abcd", then "ef" and its newline.
  if (!f || len < 2)
    return nullptr;
  return std::fgets(buf, int(len), f);
}

LONG FPuts(BPTR fh, CONST_STRPTR str) {
  FILE *f = stream(fh);
  return f && std::fputs(str, f) >= 0 ? 0 : (fail(), -1);
}

LONG VFPrintf(BPTR fh, CONST_STRPTR format, va_list args) {
  FILE *f = stream(fh);
  if (!f)
    return -1;
  int n = std::vfprintf(f, format, args);
  return n < 0 ? (fail(), -1) : n;
}

LONG FPrintf(BPTR fh, CONST_STRPTR format, ...) {
  va_list ap;
  va_start(ap, format);
  LONG n = VFPrintf(fh, format, ap);
  va_end(ap);
  return n;
}

// The C library wants this before any other operation on the stream, and a buffer passed in must
// last as long as the stream does.
LONG SetVBuf(BPTR fh, STRPTR buff, LONG type, LONG size) {
  FILE *f = stream(fh);
  int mode = type == BUF_FULL ? _IOFBF : type == BUF_NONE ? _IONBF : _IOLBF;
  return f && size >= 0 && std::setvbuf(f, buff, mode, size_t(size)) == 0 ? 0 : -1;
}

BOOL WriteWholeFile(CONST_STRPTR name, CONST_APTR bytes, LONG len) {
  // Links are followed first because rename would replace the link itself, not the file it leads
  // to.
  const std::string path = linkTarget(host::ResolvePath(name));
  struct stat st;
  const bool exists = lstat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    return FALSE;
  }
  const char *p = static_cast<const char *>(bytes);
  if (exists && holds(path, st, p, len))
    return TRUE;  // nothing to write, nor to wait for the disk
  // In the same directory, so that the rename stays within one file system.
  std::string part = path + ".XXXXXX";
  const int fd = mkstemp(part.data());
  if (fd < 0)
    return fail();
  // mkstemp makes the file with mode 0600, which a wholly new file keeps.
  if (exists)
    fchmod(fd, st.st_mode & 07777);
  LONG left = len;
  while (left > 0) {
    const ssize_t n = write(fd, p, size_t(left));
    if (n <= 0 && errno != EINTR)
      break;
    if (n > 0)
      p += n, left -= LONG(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  const bool whole = left == 0 && fsync(fd) == 0;
  // close comes first so that the descriptor is released on every path; the rename happens only
  // when all before it succeeded.
  if (close(fd) == 0 && whole && rename(part.c_str(), path.c_str()) == 0)
    return TRUE;
  // Before unlink, which could overwrite errno.
  fail();
  unlink(part.c_str());
  return FALSE;
}

BOOL ReadWholeFile(CONST_STRPTR name, LONG maxLen, std::string *out) {
  const std::string path = host::ResolvePath(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return fail();
  // O_NONBLOCK keeps the open from waiting should a FIFO have taken the file's place since stat;
  // the fstat below then refuses it.
  const int fd = S_ISREG(st.st_mode) ? open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  LONG error = 0;
  if (!S_ISREG(st.st_mode))
    error = ERROR_OBJECT_WRONG_TYPE;
  else if (fd < 0)
    error = host::DosErrorFromErrno(errno);
  else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))  // swapped since the first look
    error = ERROR_OBJECT_WRONG_TYPE;
  else
    error = readAll(fd, size_t(std::max<LONG>(maxLen, 0)), out);
  if (fd >= 0)
    close(fd);
  // After a failure out may hold the part read so far, or what it held before if reading never
  // began.
  if (error)
    SetIoErr(error);
  return error ? FALSE : TRUE;
}
