// Shared set-up of the bridge tests: the fixture documents (written once per run) and the
// messages the PDF library handed over.
#pragma once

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

// Opens a document or fails the test; closes it with the guard.
class Open {
 public:
  explicit Open(const std::string &path);
  ~Open();
  Open(const Open &) = delete;
  Open &operator=(const Open &) = delete;
  void *operator*() const { return ctx; }

 private:
  void *ctx;
};
