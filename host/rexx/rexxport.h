// ARexx ports between programs of one user: a port "<base>.<n>" is a local stream socket in
// qiro-rexx of the user's runtime directory (host::RuntimeDir; mode 0700, sockets 0600), and a
// connection whose peer is another user is dropped unread. A client sends command lines and waits
// for each reply. The server object owns its socket and one thread that serves every connection
// at once: a connection must send each line within a few seconds of its start or of its last
// reply, or it is closed; a connection has one command outstanding at a time. Commands are taken
// in arrival order and answered on the caller's thread.
#pragma once

#include <chrono>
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
  // The next command received, if any, in the order the lines arrived; a command whose sender
  // has hung up is dropped, not handed out. Every command taken must be answered.
  bool Next(Command *out);
  // The reply to a command taken; nothing when its sender has gone meanwhile.
  void Reply(uint64_t id, LONG rc, const std::string &result);

 private:
  struct Connection;
  struct Queued {
    Connection *from;
    Command command;
  };
  using Clock = std::chrono::steady_clock;

  RexxServer() = default;
  void serve();
  // These run with mutex_ held.
  int pollTimeout(Clock::time_point now) const;
  void acceptAll(Clock::time_point now);
  bool handle(Connection &c, short events, Clock::time_point now);
  void drop(Connection &c);

  std::string name_, path_;
  int listenFd_ = -1, wakeFd_ = -1;
  std::function<void()> wake_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::deque<Queued> queue_;
  uint64_t nextId_ = 1;
  bool stop_ = false;
  std::thread thread_;
};

// Sends each command to the port in turn on one connection, waiting for each reply (rc and
// result text). When timeoutMs is not negative it bounds the connect and each wait for a reply.
// FALSE when there is no such port, the connection broke or a reply did not come in time.
bool SendCommands(const std::string &port, const std::vector<std::string> &commands,
                  std::vector<std::pair<LONG, std::string>> *replies, int timeoutMs = -1);
// Whether a program has the port open and takes a connection within timeoutMs.
bool PortExists(const std::string &port, int timeoutMs = 1000);

}  // namespace host::rexx
