// StdCacheLoader: reads a document file into memory in chunk-sized reads, so that later page
// access never goes back to the file. Owned by the CachedFile it fills.
#include "poppler_io.h"

#include <cstdio>
#include <utility>

static constexpr size_t readSize = 8192;   // poppler's chunk size

StdCacheLoader::StdCacheLoader(std::string name) : fname(std::move(name)) { }

StdCacheLoader::~StdCacheLoader() = default;

size_t StdCacheLoader::init(CachedFile *cachedFile)
{
    FILE *file = fopen(fname.c_str(), "rb");
    if (!file)
        return 0;

    CachedFileWriter writer(cachedFile, nullptr);
    char buffer[readSize];
    size_t total = 0;
    size_t got;
    do {
        got = fread(buffer, 1, readSize, file);
        total += writer.write(buffer, got);
    } while (got == readSize);

    fclose(file);
    return total;
}

int StdCacheLoader::load(const std::vector<ByteRange> &, CachedFileWriter *)
{
    // init has already filled every chunk.
    return 0;
}
