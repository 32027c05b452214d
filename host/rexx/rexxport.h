// ARexx ports between programs of one user: a port "<base>.<n>" is a local stream socket in
// qiro-rexx of the user's runtime directory (host::RuntimeDir; mode 0700, sockets 0600), and a
// connection whose peer is another user is dropped unread. A client sends command lines and waits
// for each reply. The server object owns its socket and its thread; commands are taken and answered
// on the caller's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/exec/types.h"

namespace host::rexx {

// The directory of the ports, made when missing; "" when there is no runtime directory or the
// directory is not ours alone.
std::string PortDirectory();

struct Command {
  uint64_t id;
  std::string line;
};

class RexxServer {
 public:
  // Opens "<base>.1", or the next free number when that one is taken by a running program;
  // wake is called (from the port's thread) whenever a command arrives. NULL when it cannot.
  static std::unique_ptr<RexxServer> Open(const std::string &base, std::function<void()> wake);
  ~RexxServer();
  const std::string &name() const { return name_; }
  // The next command received, if any. Every command taken must be answered.
  bool Next(Command *out);
  void Reply(uint64_t id, LONG rc, const std::string &result);

 private:
  RexxServer() = default;
  void serve();
  void converse(int fd);

  std::string name_, path_;
  int listenFd_ = -1;
  std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable replied_;
  std::deque<Command> queue_;
  uint64_t nextId_ = 1, waiting_ = 0;
  bool answered_ = false, stop_ = false;
  LONG rc_ = 0;
  std::string result_;
  int connFd_ = -1;
  std::thread thread_;
};

// Sends each command to the port in turn on one connection, waiting for each reply (rc and
// result text), each wait at most timeoutMs when that is not negative. FALSE when there is no
// such port, the connection broke or a reply did not come in time.
bool SendCommands(const std::string &port, const std::vector<std::string> &commands,
                  std::vector<std::pair<LONG, std::string>> *replies, int timeoutMs = -1);
// Whether a program has the port open.
bool PortExists(const std::string &port);

}  // namespace host::rexx
