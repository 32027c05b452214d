// StdCacheLoader: reads a document file into one buffer in chunk-sized reads, so that later
// page access never goes back to the file, and hands the buffer to a memory stream.
#include "engine/poppler_io.h"

#include <Object.h>
#include <Stream.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

static constexpr size_t readSize = 8192;        // poppler's chunk size
static constexpr size_t largestFile = INT_MAX;  // a memory stream reports its position as an int

namespace {

// poppler's memory stream over bytes that it frees with itself (the library's own such class
// is not exported). Copies the document makes of it borrow the bytes and die before it.
class OwnedMemStream : public BaseMemStream<char> {
 public:
  OwnedMemStream(char *bytes, Goffset length)
      : BaseMemStream<char>(bytes, 0, length, Object(objNull)) {}
  ~OwnedMemStream() override { std::free(buf); }
};

}  // namespace

StdCacheLoader::StdCacheLoader(std::string name) : fname(std::move(name)) {}

StdCacheLoader::~StdCacheLoader() {
  std::free(bytes);
}

// Reads into buffer from its start, growing it by doubling while the file fills it; the bytes
// read, or more than largestFile when the file is too large or memory runs out.
static size_t readAll(FILE *file, char *&buffer, size_t capacity) {
  size_t total = 0;
  for (;;) {
    if (capacity - total < readSize) {  // the file grew while it was read
      char *larger = capacity <= largestFile
                         ? static_cast<char *>(std::realloc(buffer, capacity * 2))
                         : nullptr;
      if (!larger)
        return largestFile + 1;
      buffer = larger;
      capacity *= 2;
    }
    size_t got = fread(buffer + total, 1, readSize, file);
    total += got;
    if (got < readSize)
      return total;
  }
}

size_t StdCacheLoader::init() {
  FILE *file = fopen(fname.c_str(), "rb");
  if (!file)
    return 0;
  struct stat info;
  char *buffer = nullptr;
  size_t total = 0;
  if (fstat(fileno(file), &info) == 0 && info.st_size >= 0 &&
      static_cast<unsigned long long>(info.st_size) <= largestFile) {
    // Room for the last read, which finds the end.
    size_t capacity = static_cast<size_t>(info.st_size) + readSize;
    buffer = static_cast<char *>(std::malloc(capacity));
    total = buffer ? readAll(file, buffer, capacity) : 0;
  }
  fclose(file);
  if (!buffer || total == 0 || total > largestFile) {
    std::free(buffer);
    return 0;
  }
  std::free(bytes);
  bytes = buffer;
  length = total;
  return total;
}

BaseStream *StdCacheLoader::takeStream() {
  if (!bytes)
    return nullptr;
  auto *stream = new OwnedMemStream(bytes, static_cast<Goffset>(length));
  bytes = nullptr;
  length = 0;
  return stream;
}
