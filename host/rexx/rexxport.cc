// The socket side of ARexx ports: naming, the peer check, line framing and the server thread.
#include "host/rexx/rexxport.h"

#include "host/dos/assigns.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace host::rexx {

namespace {

// Carries text commands and replies over local stream sockets, one line each way at a time. On the
// server side a thread accepts one connection at a time, queues each line and sleeps until the
// owner has taken it with Next and answered it with Reply. The queue, the pending answer, the stop
// flag and the connection's descriptor are shared under mutex_. On the client side SendCommands
// writes a line and reads its reply before it sends the next. Both sides read through LineReader,
// so both keep the same line limit.
constexpr size_t kMaxLine = 4096;
constexpr int kMaxCopies = 99;

// The path must leave room for a closing zero, which the memset supplies; a longer path is refused
// rather than cut, since a cut one would name another socket.
bool address(const std::string &path, sockaddr_un *a) {
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  if (path.size() >= sizeof a->sun_path)
    return false;
  std::memcpy(a->sun_path, path.c_str(), path.size());
  return true;
}

int connectTo(const std::string &path) {
  sockaddr_un a;
  if (!address(path, &a))
    return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
    return fd;
  close(fd);
  return -1;
}

bool sameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// Reads a connection in blocks and hands out its lines; the bytes after a line wait in the
// buffer for the next one.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // One line without its newline; false at the end, on an error or for an overlong line.
  bool next(std::string *line) {
    line->clear();
    for (;;) {
      if (at_ == end_ && !fill())
        return false;
      const char *from = buf_ + at_;
      const auto *nl = static_cast<const char *>(std::memchr(from, '\n', end_ - at_));
      const size_t len = nl ? size_t(nl - from) : end_ - at_;
      if (line->size() + len > kMaxLine)
        return false;
      line->append(from, len);
      at_ += len;
      if (nl) {
        ++at_;
        return true;
      }
    }
  }

 private:
  bool fill() {
    for (;;) {
      const ssize_t n = read(fd_, buf_, sizeof buf_);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return false;
      at_ = 0;
      end_ = size_t(n);
      return true;
    }
  }

  int fd_;
  char buf_[4096];
  size_t at_ = 0, end_ = 0;
};

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// makes a closed peer an error return instead of a SIGPIPE that would end the program.
bool writeAll(int fd, const std::string &s) {
  for (size_t at = 0; at < s.size();) {
    const ssize_t n = send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    at += size_t(n);
  }
  return true;
}

std::string portPath(const std::string &port) {
  const std::string dir = PortDirectory();
  // A slash or a leading dot could lead out of the port directory, so such names have no path.
  if (dir.empty() || port.empty() || port.find('/') != std::string::npos || port[0] == '.')
    return "";
  return dir + "/" + port;
}

// Binds a listening socket at path; a socket nobody answers on any more is taken over.
int listenAt(const std::string &path) {
  sockaddr_un a;
  if (!address(path, &a))
    return -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
      return -1;
    // The mask leaves 0600 of the socket's mode from the moment bind creates it.
    const mode_t old = umask(0177);
    const int bound = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    umask(old);
    if (bound == 0 && listen(fd, 8) == 0)
      return fd;
    close(fd);
    if (errno != EADDRINUSE || attempt)
      return -1;
    // The name exists, but that may be a leftover of a program that ended without unlinking it.
    // Only when nobody accepts a connection is it removed and the bind tried once more.
    const int other = connectTo(path);
    if (other >= 0) {  // a running program has it
      close(other);
      return -1;
    }
    unlink(path.c_str());
  }
  return -1;
}

}  // namespace

std::string PortDirectory() {
  const std::string runtime = RuntimeDir();
  if (runtime.empty())
    return "";
  const std::string dir = runtime + "/qiro-rexx";
  mkdir(dir.c_str(), 0700);
  return PrivateDir(dir) ? dir : "";
}

std::unique_ptr<RexxServer> RexxServer::Open(const std::string &base, std::function<void()> wake) {
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string name = base + "." + std::to_string(n), path = portPath(name);
    // The directory and the base are the same for every number, so trying further ones would not
    // help.
    if (path.empty())
      return nullptr;
    const int fd = listenAt(path);
    if (fd < 0)
      continue;
    std::unique_ptr<RexxServer> s(new RexxServer);
    s->name_ = name;
    s->path_ = path;
    s->listenFd_ = fd;
    s->wake_ = std::move(wake);
    // The thread starts last because serve reads the fields set above.
    s->thread_ = std::thread([p = s.get()] { p->serve(); });
    return s;
  }
  return nullptr;
}

// The flag and the connection are handled under one lock, so serve either sees stop_ before it
// takes a connection or has its connection shut down here. The shutdowns and the notify wake the
// thread from accept, read or the wait for a reply. The listening descriptor is closed only after
// the join, while nobody uses it any more.
RexxServer::~RexxServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    if (connFd_ >= 0)
      shutdown(connFd_, SHUT_RDWR);
  }
  shutdown(listenFd_, SHUT_RDWR);
  replied_.notify_all();
  if (thread_.joinable())
    thread_.join();
  close(listenFd_);
  unlink(path_.c_str());
}

void RexxServer::serve() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    {
      std::lock_guard lock(mutex_);
      if (stop_) {
        if (fd >= 0)
          close(fd);
        return;
      }
      connFd_ = fd;
    }
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED)
        continue;
      return;
    }
    if (sameUser(fd))
      converse(fd);
    // connFd_ is cleared under the lock before the close, so the destructor cannot shut down a
    // descriptor number that has since been given to something else.
    std::lock_guard lock(mutex_);
    connFd_ = -1;
    close(fd);
  }
}

// Each line becomes a command for the owner's thread; its answer goes back before the next line is
// read.
void RexxServer::converse(int fd) {
  LineReader reader(fd);
  std::string line;
  while (reader.next(&line)) {
    std::unique_lock lock(mutex_);
    if (stop_)
      return;
    const uint64_t id = nextId_++;
    queue_.push_back({id, line});
    waiting_ = id;
    answered_ = false;
    lock.unlock();
    // The wake function runs without the mutex, so it may call Next itself. An answer that arrives
    // before the wait below begins is not lost, as the wait tests answered_ first.
    if (wake_)
      wake_();
    lock.lock();
    replied_.wait(lock, [&] { return answered_ || stop_; });
    if (stop_)
      return;
    const std::string reply = std::to_string(rc_) + " " + result_ + "\n";
    lock.unlock();
    if (!writeAll(fd, reply))
      return;
  }
}

bool RexxServer::Next(Command *out) {
  std::lock_guard lock(mutex_);
  if (queue_.empty())
    return false;
  *out = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

// An answer for another id, or a second one for the same id, is dropped. The result is cut at its
// first newline, "a\nb" to "a", because a newline ends the reply on the wire.
void RexxServer::Reply(uint64_t id, LONG rc, const std::string &result) {
  {
    std::lock_guard lock(mutex_);
    if (id != waiting_ || answered_)
      return;
    rc_ = rc;
    result_ = result.substr(0, result.find('\n'));
    answered_ = true;
  }
  replied_.notify_all();
}

bool SendCommands(const std::string &port, const std::vector<std::string> &commands,
                  std::vector<std::pair<LONG, std::string>> *replies, int timeoutMs) {
  const std::string path = portPath(port);
  if (path.empty())
    return false;
  const int fd = connectTo(path);
  if (fd < 0)
    return false;
  if (timeoutMs >= 0) {
    // 1500 ms becomes 1 second and 500000 microseconds.
    const timeval tv{timeoutMs / 1000, timeoutMs % 1000 * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
  LineReader reader(fd);
  bool ok = true;
  for (const std::string &c : commands) {
    std::string reply;
    // A newline inside a command would reach the server as two commands and put the replies out of
    // step. The first failure ends the loop; replies then holds the answers received so far.
    if (c.find('\n') != std::string::npos || c.size() > kMaxLine || !writeAll(fd, c + "\n") ||
        !reader.next(&reply)) {
      ok = false;
      break;
    }
    // A reply is the code, a blank and the text: "5 not found" gives 5 and "not found".
    const size_t blank = reply.find(' ');
    if (replies)
      replies->emplace_back(std::atol(reply.c_str()),
                            blank == std::string::npos ? "" : reply.substr(blank + 1));
  }
  close(fd);
  return ok;
}

bool PortExists(const std::string &port) {
  const std::string path = portPath(port);
  const int fd = path.empty() ? -1 : connectTo(path);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

}  // namespace host::rexx
