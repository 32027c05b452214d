// The real program as the Xvfb suites start it: a copy with per-user directories of its own,
// stopped with a bounded wait, an X server of a test's own (with a window manager when asked),
// and a fixture with two documents and the copy's paths.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/harness/fixtures.h"

extern char **environ;

namespace programtest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process of the test: killed and reaped when it still runs at the end.
class Child {
 public:
  Child() = default;
  // words[0] is the program's path; env defaults to the test's own environment.
  explicit Child(std::vector<std::string> words, std::vector<std::string> env = {},
                 const posix_spawn_file_actions_t *actions = nullptr) {
    std::vector<char *> argv, envp;
    for (auto &w : words)
      argv.push_back(w.data());
    argv.push_back(nullptr);
    for (auto &e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], actions, nullptr, argv.data(),
                    env.empty() ? environ : envp.data()) != 0)
      pid_ = -1;
  }
  Child(Child &&o) noexcept
      : pid_(std::exchange(o.pid_, -1)), status_(std::exchange(o.status_, -1)) {}
  Child &operator=(Child &&o) noexcept {
    std::swap(pid_, o.pid_);
    std::swap(status_, o.status_);
    return *this;
  }
  ~Child() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status (128 + the signal for a signal's end), or -1 when it still runs after ms.
  int wait(int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (pid_ > 0 && status_ < 0 && Clock::now() < end) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_)
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
  }
  void signal(int sig) {
    if (pid_ > 0 && status_ < 0)
      kill(pid_, sig);
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// A copy of the program with its own per-user directories, on the X server DISPLAY names,
// finding its commands on path.
class Copy : public Child {
 public:
  Copy(const fs::path &home, const std::vector<std::string> &args,
       const std::string &path = "/usr/bin:/bin")
      : Child(words(args), environment(home, path)) {}

 private:
  static std::vector<std::string> words(const std::vector<std::string> &args) {
    std::vector<std::string> w = {QIRO_PROGRAM};
    w.insert(w.end(), args.begin(), args.end());
    return w;
  }
  static std::vector<std::string> environment(const fs::path &home, const std::string &path) {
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
    return env;
  }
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

// An Xvfb of the test's own on a free display, with openbox on it when asked; like the suite's,
// it never resets, so no copy is turned away between two clients. While it lives,
// DISPLAY names it, for the copies and the X tools the test runs; stop() ends the server
// under whatever runs on it.
class XServer {
 public:
  explicit XServer(bool windowManager, const std::string &screen = "1600x900x24")
      : saved_(getenv("DISPLAY") ? getenv("DISPLAY") : "") {
    int fds[2];
    if (pipe(fds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    server_ = Child({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                     "-noreset", "-screen", "0", screen},
                    {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty())
      return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    const char *answers = "/usr/bin/xwininfo -root >/dev/null 2>&1";
    if (windowManager) {
      wm_ = Child({"/usr/bin/openbox"});
      answers = "/usr/bin/xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'";
    }
    ready_ = within(10000, [&] { return std::system(answers) == 0; });
  }
  ~XServer() {
    wm_.signal(SIGTERM);
    wm_.wait(5000);
    stop();
    if (saved_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", saved_.c_str(), 1);
  }
  bool ready() const { return ready_; }
  void stop() {
    server_.signal(SIGTERM);
    server_.wait(5000);
  }

 private:
  std::string saved_, name_;
  Child server_, wm_;
  bool ready_ = false;
};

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
