// The bridge tests' fixture documents and the receiver of the PDF library's messages.
#include "bridge_test.h"
#include "engine/poppler.h"

#include <gtest/gtest.h>

#include <mutex>

// Writes the fixture PDFs into a temporary directory and collects the messages of the PDF library.
// documents() builds the set on its first call and returns the same object afterwards.
// qiroErrorFunction appends to a list under a lock, and takeMessages moves the list out and leaves
// it empty, so a test calls it once beforehand to drop older messages.
Documents::Documents() {
  a4 = fixtures::writeMultiPage(dir / "a4.pdf", 1);
  multi = fixtures::writeMultiPage(dir / "multi.pdf", 12);
  mixed = fixtures::writeMixedSizes(dir / "mixed.pdf");
  rotated = fixtures::writeRotated(dir / "rotated.pdf");
  noPages = fixtures::writeNoPages(dir / "nopages.pdf");
  damaged = fixtures::writeDamagedPageTree(dir / "damaged.pdf");
  empty = fixtures::writeEmpty(dir / "empty.pdf");
  truncated = fixtures::writeTruncated(dir / "truncated.pdf");
  blocks = fixtures::writeBlockMultiple(dir / "blocks.pdf", 2);
  // Only a path: no file is written here, so that opening it must fail.
  missing = dir / "missing.pdf";
}

const Documents &documents() {
  static Documents docs;
  return docs;
}

static std::mutex messagesLock;
static std::vector<std::string> messages;

void qiroErrorFunction(int, const char *message) {
  std::lock_guard<std::mutex> guard(messagesLock);
  // A std::string must not be built from a null pointer, so a null message is kept as an empty
  // one.
  messages.push_back(message ? message : "");
}

std::vector<std::string> takeMessages() {
  std::lock_guard<std::mutex> guard(messagesLock);
  return std::exchange(messages, {});
}
