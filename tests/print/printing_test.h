// Shared helpers of the printing tests: a document and the pages a PostScript file holds.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <sys/types.h>
#include <string>
#include <vector>

#include "tests/harness/fixtures.h"

namespace printing_test {

// A document of count pages, written once per count into the run's directory.
std::string document(int count);
const fixtures::TempDir &scratch();

// The page numbers of the "%%Page:" comments of a PostScript file, in order.
std::vector<int> pagesOf(const std::string &postscript);
// The count of its header's "%%Pages:" comment; -1 without one.
int announcedPages(const std::string &postscript);

// Holds the print process the first time it reaches one point of its gate (0: waking; a
// page: before that page is sent) until released. It must outlive the dialog it serves.
class Gate {
 public:
  explicit Gate(int32_t at = 0) : at(at) {}
  ~Gate() { release(); }
  std::function<void(int32_t)> hook() {
    return [this](int32_t point) { pass(point); };
  }
  // Waits a bounded time for the process to be held; TRUE when it is.
  bool waitHeld();
  void release();

 private:
  void pass(int32_t point);
  const int32_t at;
  std::mutex lock;
  std::condition_variable changed;
  bool held = false, open = false;
};

}  // namespace printing_test

namespace printing_test {

// A stand-in for the system's lp, first on PATH for the whole test program: it writes its
// arguments (one a line) and its input into files of its directory and exits with the code
// in the file "exit" there (0 when absent). It can be made to hang: before it reads anything,
// or after it has read all.
struct FakeLp {
  FakeLp();
  ~FakeLp();
  std::vector<std::string> args() const;
  std::string input() const;
  void exitWith(int code) const;
  void neverRead() const;
  void neverEnd() const;
  // Its process id once it has started (a bounded wait); -1 when it did not start.
  pid_t waitStarted() const;
  fixtures::TempDir dir;
};

}  // namespace printing_test
