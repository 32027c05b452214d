/*
 * Ties a pdfNew handle to a scope, with moves that leave each handle in one guard.
 */
#include "tests/harness/document.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/poppler.h"

namespace harness {

Document::Document(const std::string &path) : doc(pdfNew(path.c_str())) {}

Document::~Document() {
  if (doc)
    pdfDelete(doc);
}

Document::Document(Document &&other) noexcept : doc(std::exchange(other.doc, nullptr)) {}

Document &Document::operator=(Document &&other) noexcept {
  // The old handle passes to other, whose destructor deletes it, and self-assignment changes
  // nothing.
  std::swap(doc, other.doc);
  return *this;
}

Document openDocument(const std::string &path) {
  Document doc(path);
  EXPECT_TRUE(doc) << path;
  return doc;
}

}  // namespace harness
