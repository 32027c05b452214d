// Shared helpers of the printing tests: a document and the pages a PostScript file holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/fixtures.h"

namespace printing_test {

// A document of count pages, written once per count into the run's directory.
std::string document(int count);
const fixtures::TempDir &scratch();

// The page numbers of the "%%Page:" comments of a PostScript file, in order.
std::vector<int> pagesOf(const std::string &postscript);

}  // namespace printing_test

namespace printing_test {

// A stand-in for the system's lp, first on PATH for the whole test program: it writes its
// arguments (one a line) and its input into files of its directory and exits with the code
// in the file "exit" there (0 when absent).
struct FakeLp {
  FakeLp();
  ~FakeLp();
  std::vector<std::string> args() const;
  std::string input() const;
  void exitWith(int code) const;
  fixtures::TempDir dir;
};

}  // namespace printing_test
