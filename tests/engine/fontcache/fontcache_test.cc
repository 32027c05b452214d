// Helpers of the font cache tests.
#include "fontcache_test.h"

#include <filesystem>

namespace fctest {

// Turns the linked lists of a font cache into plain vectors that tests can compare with ==, and
// builds patterns from plain values. patternsOf visits each pattern of a cache and lets entriesOf
// copy its entries in list order. makePattern adds strings before integers, so in a list that runs
// newest first the integers stand in front.
std::vector<Entry> entriesOf(fontpattern *pattern) {
  std::vector<Entry> entries;
  // The list ends at a node without a successor, which belongs to the list header and is no entry.
  // An empty list starts at that node and gives an empty vector.
  for (MinNode *node = pattern->entries.mlh_Head; node->mln_Succ; node = node->mln_Succ) {
    auto *e = reinterpret_cast<patternentry *>(node);
    bool text = e->type == QFC_ETYPE_STRING;
    // The field that does not apply gets a fixed value, "" or 0, so that equal entries compare
    // equal. A null string also becomes "".
    entries.push_back(
        {e->element, e->id, e->type, text && e->value.s ? e->value.s : "", text ? 0 : e->value.i});
  }
  return entries;
}

std::vector<std::vector<Entry>> patternsOf(fontcache *cache) {
  std::vector<std::vector<Entry>> patterns;
  fcForEachPattern(cache, [&](fontpattern *pattern) { patterns.push_back(entriesOf(pattern)); });
  return patterns;
}

fontpattern *makePattern(const std::vector<std::pair<int, std::string>> &strings,
                         const std::vector<std::pair<int, int>> &integers) {
  fontpattern *pattern = fcPatternAlloc();
  for (const auto &[element, text] : strings)
    fcPatternAddString(pattern, element, text.c_str());
  for (const auto &[element, value] : integers)
    fcPatternAddInteger(pattern, element, value);
  return pattern;
}

std::string systemFont(const std::string &relative) {
  std::string path = "/usr/share/fonts/" + relative;
  // Anything but a regular file, a directory included, gives the empty string.
  return std::filesystem::is_regular_file(path) ? path : "";
}

}  // namespace fctest
