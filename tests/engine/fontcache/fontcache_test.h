// Helpers of the font cache tests: patterns written as plain values, caches owned by RAII,
// and the font files this machine has (from Debian's font packages).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/fontcache.h"

namespace fctest {

// One entry as plain values, in list order (newest first).
struct Entry {
  int element, id, type;
  std::string text;  // strings
  int value;         // integers
  bool operator==(const Entry &) const = default;
};

std::vector<Entry> entriesOf(fontpattern *pattern);
std::vector<std::vector<Entry>> patternsOf(fontcache *cache);

struct CacheDeleter {
  void operator()(fontcache *cache) const { fcDestroy(cache); }
};
using Cache = std::unique_ptr<fontcache, CacheDeleter>;

struct PatternDeleter {
  void operator()(fontpattern *pattern) const { fcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<fontpattern, PatternDeleter>;

// A pattern with a family and, when given, more string and integer elements.
fontpattern *makePattern(const std::vector<std::pair<int, std::string>> &strings,
                         const std::vector<std::pair<int, int>> &integers = {});

// A font file of the system's font packages; the test is skipped by the caller when empty.
std::string systemFont(const std::string &relative);

}  // namespace fctest
