// Fuzzer of the font cache file loader: the input is read as a cache file and, when it reads,
// matched against once.
#include "fuzz_input.h"

#include "engine/fontcache.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fontcache *cache = fcLoad(inputFile(data, size).c_str());
  if (!cache)
    return 0;
  fontpattern *query = fcPatternAlloc();
  fcPatternAddString(query, QFC_FAMILY, "Sans");
  fcPatternAddInteger(query, QFC_WEIGHT, 200);
  int matched[QFC_LAST_CRITERIA];
  fcMatch(cache, query, matched);
  fcPatternDestroy(query);
  fcDestroy(cache);
  return 0;
}
