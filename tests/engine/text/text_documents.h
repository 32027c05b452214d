// The documents of the text and navigation tests, written once per run, and a handle that
// closes itself.
#pragma once

#include "engine/poppler.h"
#include "tests/harness/text_fixtures.h"

#include <memory>
#include <string>

struct TextDocuments {
  fixtures::TempDir dir;
  std::string links, outlineEdges, annotations, search, damaged;
  TextDocuments();
  std::string titled(const std::string &name, const std::string &infoBody) const;
};

const TextDocuments &textDocuments();

using Document = std::unique_ptr<void, void (*)(void *)>;
Document open(const std::string &path);
