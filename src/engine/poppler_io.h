// Loader that reads a whole PDF file into poppler's cached file when a document is opened.
// The CachedFile that is given the loader owns it and deletes it.
#pragma once

#include <CachedFile.h>

#include <string>

class StdCacheLoader : public CachedFileLoader {
 public:
  // poppler's CachedFile no longer passes the name to init, so the loader keeps it.
  explicit StdCacheLoader(std::string fname);
  ~StdCacheLoader() override;

  size_t init(CachedFile *cachedFile) override;
  int load(const std::vector<ByteRange> &ranges, CachedFileWriter *writer) override;

 private:
  std::string fname;
};
