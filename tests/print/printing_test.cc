/*
 * Supplies print tests with shared input documents, a gate that freezes the print process, readers
 * for PostScript page comments and a fake lp found through PATH. Documents are made on first
 * demand in one scratch directory. With the gate, a test waits until the process is held, acts,
 * then releases it. The fake lp talks to the test only through files in its directory: behaviour
 * files must exist before the job starts it, and its arguments and input are read from there
 * afterwards.
 */
#include "printing_test.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "tests/harness/classes.h"

namespace printing_test {

// The program's classes for the whole test program.
::testing::Environment *const classes = ::testing::AddGlobalTestEnvironment(new harness::Classes);

const fixtures::TempDir &scratch() {
  static fixtures::TempDir dir;
  return dir;
}

std::string document(int count) {
  static std::map<int, std::string> made;
  auto it = made.find(count);
  if (it != made.end())
    return it->second;
  const std::string path = scratch() / ("pages" + std::to_string(count) + ".pdf");
  fixtures::writeMultiPage(path, count);
  return made[count] = path;
}

bool Gate::waitHeld() {
  std::unique_lock l(lock);
  return changed.wait_for(l, std::chrono::seconds(20), [this] { return held; });
}

void Gate::release() {
  std::lock_guard l(lock);
  open = true;
  changed.notify_all();
}

void Gate::pass(int32_t point) {
  std::unique_lock l(lock);
  // An opened gate stays open, so later visits to the same point run straight through.
  if (point != at || open)
    return;
  held = true;
  changed.notify_all();
  changed.wait(l, [this] { return open; });
}

// Takes the first number after the eight-character prefix, the page's label: "%%Page: 5 4" gives
// 5, not its place in the stream.
std::vector<int> pagesOf(const std::string &postscript) {
  std::vector<int> pages;
  std::istringstream in(postscript);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("%%Page: ", 0) == 0)
      pages.push_back(std::stoi(line.substr(8)));
  return pages;
}

int announcedPages(const std::string &postscript) {
  std::istringstream in(postscript);
  std::string line;
  while (std::getline(in, line) && line.rfind("%%EndComments", 0) != 0)
    if (line.rfind("%%Pages: ", 0) == 0)
      return std::stoi(line.substr(9));
  return -1;
}

}  // namespace printing_test

namespace printing_test {

FakeLp::FakeLp() {
  const auto lp = dir / "lp";
  // The process id is renamed into place, so waitStarted never reads a half-written file. Using
  // exec for sleep keeps that id valid for the hanging process.
  fixtures::writeFile(lp,
                      "#!/bin/sh\n"
                      "d=$(dirname \"$0\")\n"
                      ": > \"$d/args\"\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args\"; done\n"
                      "echo $$ > \"$d/pid.part\" && mv \"$d/pid.part\" \"$d/pid\"\n"
                      "[ -f \"$d/hang\" ] && exec sleep 1000\n"
                      "cat > \"$d/input\"\n"
                      "[ -f \"$d/stay\" ] && exec sleep 1000\n"
                      "[ -f \"$d/exit\" ] && exit $(cat \"$d/exit\")\n"
                      "exit 0\n");
  std::filesystem::permissions(lp, std::filesystem::perms::owner_all);
  const char *path = std::getenv("PATH");
  setenv("PATH", (dir.path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

FakeLp::~FakeLp() {
  std::string path = std::getenv("PATH");
  // Cuts off just the directory and colon the constructor put in front, so nothing else may be
  // prepended to PATH while this object lives.
  setenv("PATH", path.substr(dir.path().string().size() + 1).c_str(), 1);
}

std::vector<std::string> FakeLp::args() const {
  std::vector<std::string> v;
  std::istringstream in(fixtures::readFile(dir / "args"));
  std::string line;
  while (std::getline(in, line))
    v.push_back(line);
  return v;
}

std::string FakeLp::input() const {
  return fixtures::readFile(dir / "input");
}

void FakeLp::exitWith(int code) const {
  fixtures::writeFile(dir / "exit", std::to_string(code));
}

void FakeLp::neverRead() const {
  fixtures::writeFile(dir / "hang", "");
}

void FakeLp::neverEnd() const {
  fixtures::writeFile(dir / "stay", "");
}

pid_t FakeLp::waitStarted() const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(dir / "pid") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return std::filesystem::exists(dir / "pid") ? std::stoi(fixtures::readFile(dir / "pid")) : -1;
}

}  // namespace printing_test
