// Loader of a document file and the stream the document reads it through. A file up to
// readWholeLimit bytes is read whole into memory when the document is opened; a larger one is
// read on demand from the open file, so that opening it neither freezes the caller nor takes
// its size in memory. The stream owns the bytes or the file once it is made. Main thread only.
#pragma once

#include <cstddef>
#include <string>

class BaseStream;

class StdCacheLoader {
 public:
  static constexpr size_t defaultReadWholeLimit = 64u << 20;

  explicit StdCacheLoader(std::string fname, size_t readWholeLimit = defaultReadWholeLimit);
  ~StdCacheLoader();
  StdCacheLoader(const StdCacheLoader &) = delete;
  StdCacheLoader &operator=(const StdCacheLoader &) = delete;

  // Opens the file without blocking and looks at its type, its size and its first and last
  // 1024 bytes, nothing more: NULL when init may load it, else why not, as a text for the user.
  // What is not a regular file (a FIFO, a device, a directory) is refused without being opened.
  const char *check();
  // Checks the file and loads it: the document's length in bytes, 0 when it is refused or
  // cannot be read. A file read whole is read in chunk-sized reads.
  size_t init();
  // The loaded document as a stream that owns its bytes or its file (the loader keeps
  // nothing), or NULL before a successful init. A seek past the end stays at the end.
  BaseStream *takeStream();

 private:
  const char *examine();
  bool readWhole();
  void closeFile();

  std::string fname;
  size_t readWholeLimit;
  int fd = -1;
  size_t size = 0;
  char *bytes = nullptr;  // malloc'd, as the stream frees them
  size_t length = 0;
};
