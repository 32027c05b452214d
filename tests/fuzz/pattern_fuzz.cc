// Fuzzer of the wildcard patterns: the input up to its first NUL is the pattern, the rest the
// name it is matched against, both as given and compiled, with and without case.
#include "host/dos/patterns.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t split = input.find('\0');
  std::string pattern = input.substr(0, split);
  std::string name = split == std::string::npos ? "" : input.substr(split + 1);
  name = name.substr(0, name.find('\0'));
  std::vector<char> compiled(2 * pattern.size() + 2);
  LONG length = static_cast<LONG>(compiled.size());
  if (ParsePattern(pattern.c_str(), compiled.data(), length) >= 0)
    MatchPattern(compiled.data(), name.c_str());
  if (ParsePatternNoCase(pattern.c_str(), compiled.data(), length) >= 0)
    MatchPatternNoCase(compiled.data(), name.c_str());
  return 0;
}
