// Shared helpers of the printing tests: the gadget classes, a document and the pages a
// PostScript file holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/fixtures.h"

namespace printing_test {

// Makes the printing classes once for the test program and selects the headless display.
void useClasses();

// A document of count pages, written once per count into the run's directory.
std::string document(int count);
const fixtures::TempDir &scratch();

// The page numbers of the "%%Page:" comments of a PostScript file, in order.
std::vector<int> pagesOf(const std::string &postscript);

}  // namespace printing_test
