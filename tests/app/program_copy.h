// The real program as the Xvfb suites start it: a copy with per-user directories of its own,
// stopped with a bounded wait, and a fixture with two documents and the copy's paths.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/fixtures.h"

extern char **environ;

namespace programtest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A copy of the program with its own per-user directories, finding its commands on path.
class Copy {
 public:
  Copy(const fs::path &home, const std::vector<std::string> &args,
       const std::string &path = "/usr/bin:/bin") {
    std::vector<std::string> env = {
        "DISPLAY=" + std::string(getenv("DISPLAY")),
        "HOME=" + home.string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_CACHE_HOME=" + (home / "cache").string(),
        "PATH=" + path,
    };
    for (const char *name :
         {"XAUTHORITY", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
      if (const char *value = getenv(name))
        env.push_back(std::string(name) + "=" + value);
    if (!getenv("TSAN_OPTIONS"))
      env.push_back("TSAN_OPTIONS=suppressions=" QIRO_TSAN_SUPPRESSIONS);
    std::vector<std::string> words = {QIRO_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv, envp;
    for (auto &w : words)
      argv.push_back(w.data());
    argv.push_back(nullptr);
    for (auto &e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, QIRO_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
  }
  ~Copy() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status, or -1 when the copy still runs after ms.
  int wait(int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (status_ < 0 && Clock::now() < end) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_)
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
  }
  void signal(int sig) { kill(pid_, sig); }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

inline bool windowNamed(const std::string &name) {
  std::string cmd = "/usr/bin/xwininfo -name '" + name + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

template <class F>
inline bool within(int ms, F done) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "no X server";
    // The suite's server may still be settling when a test starts: a copy started before it
    // answers finds no desktop.
    ASSERT_TRUE(within(5000, [] {
      return std::system("/usr/bin/xwininfo -root >/dev/null 2>&1") == 0;
    })) << "the X server does not answer";
    for (const char *d : {"runtime", "config", "cache"})
      fs::create_directories(home.path() / d);
    fs::permissions(home.path() / "runtime", fs::perms::owner_all);
    // Names of this run alone: another suite's X server may be shared by mistake.
    const std::string run = std::to_string(getpid());
    firstName = "first " + run + ".pdf", otherName = "other one " + run + ".pdf";
    first = fixtures::writeMultiPage(docs.path() / firstName, 3).string();
    other = fixtures::writeMultiPage(docs.path() / otherName, 2).string();
  }
  fs::path env() const { return home.path() / "runtime" / "qiro" / "env"; }
  fs::path envarc() const { return home.path() / "config" / "qiro"; }
  fs::path port(int n) const {
    return home.path() / "runtime" / "qiro-rexx" / ("QIRO." + std::to_string(n));
  }

  fixtures::TempDir home, docs;
  std::string firstName, otherName, first, other;
};

}  // namespace programtest
