// Loader that reads a whole PDF file into memory when a document is opened, and the stream the
// document reads those bytes through. The stream owns the bytes once it is made.
#pragma once

#include <cstddef>
#include <string>

class BaseStream;

class StdCacheLoader {
 public:
  explicit StdCacheLoader(std::string fname);
  ~StdCacheLoader();
  StdCacheLoader(const StdCacheLoader &) = delete;
  StdCacheLoader &operator=(const StdCacheLoader &) = delete;

  // Reads the whole file in chunk-sized reads; the number of bytes read, 0 when the file cannot
  // be opened or a stream could not address it.
  size_t init();
  // The bytes read as a stream that owns them (the loader keeps none), or NULL before a
  // successful init. A seek past the end stays at the end: it never starts the file again.
  BaseStream *takeStream();

 private:
  std::string fname;
  char *bytes = nullptr;  // malloc'd, as the stream frees them
  size_t length = 0;
};
