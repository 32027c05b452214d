// StdCacheLoader: reads a document file into memory in chunk-sized reads, so that later page
// access never goes back to the file. Owned by the CachedFile it fills.
#include "engine/poppler_io.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <utility>

static constexpr size_t readSize = 8192;         // poppler's chunk size
static constexpr size_t largestFile = UINT_MAX;  // CachedFile keeps its length in an unsigned int

StdCacheLoader::StdCacheLoader(std::string name) : fname(std::move(name)) {}

StdCacheLoader::~StdCacheLoader() = default;

size_t StdCacheLoader::init(CachedFile *cachedFile) {
  FILE *file = fopen(fname.c_str(), "rb");
  if (!file)
    return 0;
  struct stat info;
  if (fstat(fileno(file), &info) == 0 &&
      static_cast<unsigned long long>(info.st_size) > largestFile) {
    fclose(file);
    return 0;
  }

  CachedFileWriter writer(cachedFile, nullptr);
  char buffer[readSize];
  size_t total = 0;
  size_t got;
  do {
    got = fread(buffer, 1, readSize, file);
    if (got > largestFile - total) {  // a file that grew while being read
      fclose(file);
      return 0;
    }
    total += writer.write(buffer, got);
  } while (got == readSize);

  fclose(file);
  return total;
}

int StdCacheLoader::load(const std::vector<ByteRange> &, CachedFileWriter *) {
  // init has already filled every chunk.
  return 0;
}
