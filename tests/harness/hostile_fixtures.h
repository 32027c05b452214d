// Hostile documents: small files in the shapes that damaged or crafted PDFs take (numbers too
// large for any type, loops in the page and outline trees, endless arrays, deep nesting), for
// the tests and the fuzzers' seeds. Each is a name and the file's bytes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace fixtures {

struct HostileDocument {
  std::string name;
  std::string bytes;
};

std::vector<HostileDocument> hostileDocuments();

// Test output names the document, not its bytes.
inline void PrintTo(const HostileDocument &document, std::ostream *out) {
  *out << document.name;
}

}  // namespace fixtures
