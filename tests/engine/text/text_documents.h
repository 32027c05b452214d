// The documents of the text and navigation tests, written once per run.
#pragma once

#include "engine/poppler.h"
#include "tests/harness/document.h"
#include "tests/harness/text_fixtures.h"

#include <string>

struct TextDocuments {
  fixtures::TempDir dir;
  std::string links, outlineEdges, annotations, search, hyphenated, damaged;
  TextDocuments();
  std::string titled(const std::string &name, const std::string &infoBody) const;
};

const TextDocuments &textDocuments();

using harness::Document;
using harness::openDocument;
