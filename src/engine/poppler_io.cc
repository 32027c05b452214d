// StdCacheLoader: looks at a document file before it reads it, so that neither a file that
// never ends (a FIFO, a device) nor a huge one holds the caller, then reads an ordinary file
// into one buffer in chunk-sized reads, so that later page access never goes back to the
// file, or leaves a large one open for reading on demand.
#include "engine/poppler_io.h"

#include <Object.h>
#include <Stream.h>
#include <goo/gfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

static constexpr size_t readSize = 8192;    // poppler's chunk size
static constexpr size_t searchSize = 1024;  // where poppler looks for the header and the trailer
static constexpr size_t largestRead = INT_MAX;  // a memory stream reports its position as an int

namespace {

// poppler's memory stream over bytes that it frees with itself (the library's own such class
// is not exported). Copies the document makes of it borrow the bytes and die before it.
class OwnedMemStream : public BaseMemStream<char> {
 public:
  OwnedMemStream(char *bytes, Goffset length)
      : BaseMemStream<char>(bytes, 0, length, Object(objNull)) {}
  ~OwnedMemStream() override { std::free(buf); }
};

// poppler's file stream over a file that it closes with itself; its copies borrow the file.
// A file that shrinks while open reads as ending early.
class OwnedFileStream : public FileStream {
 public:
  OwnedFileStream(std::unique_ptr<GooFile> file, Goffset length)
      : FileStream(file.get(), 0, true, length, Object(objNull)), owned(std::move(file)) {}

 private:
  std::unique_ptr<GooFile> owned;
};

// Reads count bytes at offset, fewer at the end of the file; -1 on an error.
ssize_t readAt(int fd, char *buffer, size_t count, off_t offset) {
  ssize_t got;
  do {
    got = pread(fd, buffer, count, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Whether the file ends as poppler needs to find its cross-reference table without rebuilding
// it: "startxref" in the last bytes, and at the offset after it a table or a table's object.
// Rebuilding scans the whole file, which for a large one would hold the caller for minutes.
bool hasTrailer(int fd, size_t size) {
  char tail[searchSize + 1];
  size_t want = std::min(size, searchSize);
  ssize_t got = readAt(fd, tail, want, static_cast<off_t>(size - want));
  if (got < 9)
    return false;
  tail[got] = '\0';
  const char *found = nullptr;
  for (ssize_t at = got - 9; at >= 0 && !found; at--)
    if (memcmp(tail + at, "startxref", 9) == 0)
      found = tail + at;
  if (!found)
    return false;
  char *end;
  errno = 0;
  unsigned long long offset = std::strtoull(found + 9, &end, 10);
  if (end == found + 9 || errno || offset >= size)
    return false;
  char start[4];
  if (readAt(fd, start, sizeof start, static_cast<off_t>(offset)) != sizeof start)
    return false;
  return memcmp(start, "xref", 4) == 0 || (start[0] >= '0' && start[0] <= '9');
}

}  // namespace

StdCacheLoader::StdCacheLoader(std::string name, size_t limit)
    : fname(std::move(name)), readWholeLimit(std::min(limit, largestRead)) {}

StdCacheLoader::~StdCacheLoader() {
  closeFile();
  std::free(bytes);
}

void StdCacheLoader::closeFile() {
  if (fd >= 0)
    close(fd);
  fd = -1;
}

const char *StdCacheLoader::check() {
  closeFile();
  const char *why = examine();
  if (why)
    closeFile();
  return why;
}

// Leaves the file open on success. O_NONBLOCK keeps a FIFO put in the file's place since the
// stat from blocking the open.
const char *StdCacheLoader::examine() {
  struct stat info;
  if (stat(fname.c_str(), &info) != 0)
    return errno == ENOENT ? "no such file" : std::strerror(errno);
  if (S_ISDIR(info.st_mode))
    return "it is a directory";
  if (!S_ISREG(info.st_mode))
    return "not a regular file";
  fd = open(fname.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return "not readable";
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
    return "not a regular file";
  size = static_cast<size_t>(info.st_size);
  char head[searchSize];
  ssize_t got = readAt(fd, head, std::min(size, searchSize), 0);
  if (got <= 0 || !memmem(head, static_cast<size_t>(got), "%PDF-", 5))
    return "not a PDF document";
  if (size > readWholeLimit && !hasTrailer(fd, size))
    return "the document is damaged";
  return nullptr;
}

// Reads up to the size found by the check, and one read more, which finds the end.
bool StdCacheLoader::readWhole() {
  size_t capacity = size + readSize;
  char *buffer = static_cast<char *>(std::malloc(capacity));
  if (!buffer)
    return false;
  size_t total = 0;
  while (total < capacity) {
    ssize_t got =
        readAt(fd, buffer + total, std::min(readSize, capacity - total), static_cast<off_t>(total));
    if (got <= 0)
      break;
    total += static_cast<size_t>(got);
  }
  closeFile();
  if (total == 0) {
    std::free(buffer);
    return false;
  }
  std::free(bytes);
  bytes = buffer;
  length = total;
  return true;
}

size_t StdCacheLoader::init() {
  if (check())
    return 0;
  if (size > readWholeLimit) {
    length = size;
    return length;
  }
  return readWhole() ? length : 0;
}

BaseStream *StdCacheLoader::takeStream() {
  BaseStream *stream = nullptr;
  if (bytes) {
    stream = new OwnedMemStream(bytes, static_cast<Goffset>(length));
    bytes = nullptr;
  } else if (fd >= 0 && length > 0) {
    std::unique_ptr<GooFile> file = GooFile::open(fd);
    fd = -1;
    stream = new OwnedFileStream(std::move(file), static_cast<Goffset>(length));
  }
  length = 0;
  return stream;
}
