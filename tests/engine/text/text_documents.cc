// The text and navigation tests' documents.
#include "text_documents.h"

#include <gtest/gtest.h>

// The member dir is built before this body runs, so the directory exists for these writes, and it
// goes when the object is destroyed.
TextDocuments::TextDocuments() {
  links = fixtures::writeLinks(dir / "links.pdf");
  outlineEdges = fixtures::writeOutlineEdges(dir / "outline.pdf");
  annotations = fixtures::writeAnnotations(dir / "annots.pdf");
  search = fixtures::writeSearchText(dir / "search.pdf");
  hyphenated = fixtures::writeHyphenated(dir / "hyphenated.pdf");
  damaged = fixtures::writeDamagedPageTree(dir / "damaged.pdf");
}

std::string TextDocuments::titled(const std::string &name, const std::string &infoBody) const {
  return fixtures::writeTitled(dir / (name + ".pdf"), infoBody);
}

// The local static is built on the first call, so a run that never asks writes nothing.
const TextDocuments &textDocuments() {
  static TextDocuments docs;
  return docs;
}
