// Shared set-up of the bridge tests: the fixture documents (written once per run) and the
// messages the PDF library handed over.
#pragma once

#include "tests/harness/document.h"
#include "tests/harness/fixtures.h"

#include <string>
#include <vector>

struct Documents {
  fixtures::TempDir dir;
  std::string a4, multi, mixed, rotated, noPages, damaged, empty, truncated, blocks, missing;
  Documents();
};

const Documents &documents();

// Messages received since the last call, in order.
std::vector<std::string> takeMessages();

using harness::Document;
using harness::openDocument;
