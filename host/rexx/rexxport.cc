// The socket side of ARexx ports: naming, the peer check, line framing and the server thread,
// which polls the listening socket, a wake-up event and every connection.
#include "host/rexx/rexxport.h"

#include "host/dos/assigns.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace host::rexx {

namespace {

// Carries command lines and their replies over local stream sockets, for the serving program and
// for its clients. Open binds a numbered socket and starts one thread in serve(), which polls,
// accepts, reads lines into queue_ and writes replies. The program takes commands with Next and
// answers them by id with Reply, which stores the text and signals the event descriptor so that
// the poll loop picks it up. mutex_ guards the connections, the queue and the stop flag; serve()
// gives it up only while polling and during the wake call.
constexpr size_t kMaxLine = 4096;
constexpr int kMaxCopies = 99;
// How long a connection may take to send its next line.
constexpr auto kLineWait = std::chrono::seconds(5);
// Beyond this many connections, later ones wait in the listening queue until one ends.
constexpr size_t kMaxConnections = 128;

bool address(const std::string &path, sockaddr_un *a) {
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  // The path must leave room for a closing null byte, which the memset supplies: with a sun_path
  // of 108 bytes, 107 characters fit and 108 are refused.
  if (path.size() >= sizeof a->sun_path)
    return false;
  std::memcpy(a->sun_path, path.c_str(), path.size());
  return true;
}

// Both directions of the socket wait at most ms (a blocking connect to a full queue too).
void bound(int fd, int ms) {
  // A zero timeval would mean no limit at all, so 0 ms becomes 1 ms (1000 microseconds). 1500 ms
  // gives 1 s and 500000 microseconds.
  const timeval tv{ms / 1000, std::max(ms % 1000, ms ? 0 : 1) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

int connectTo(const std::string &path, int timeoutMs) {
  sockaddr_un a;
  if (!address(path, &a))
    return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  // The limits go on before connect, which is itself subject to the send timeout. A negative
  // timeout leaves every wait unbounded.
  if (timeoutMs >= 0)
    bound(fd, timeoutMs);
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
    // A line may span several blocks. One of 5000 bytes adds a full block of 4096, then fails on
    // the other 904; testing before the append keeps the string within kMaxLine.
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

bool writeAll(int fd, const std::string &s) {
  for (size_t at = 0; at < s.size();) {
    // send may take only part of the text, so the loop goes on from there. MSG_NOSIGNAL turns a
    // vanished peer into an error return instead of a SIGPIPE.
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
  // The port has to be a single visible entry of the directory: "../x" and ".x" give "", which
  // callers treat as no port.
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
    // Non-blocking, because acceptAll keeps accepting until accept4 reports that nothing is
    // waiting.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
      return -1;
    // bind creates the socket file with the rights the umask leaves: 0777 without 0177 is 0600.
    // The umask is process-wide, so it is put back at once.
    const mode_t old = umask(0177);
    const int bound = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    umask(old);
    if (bound == 0 && listen(fd, SOMAXCONN) == 0)
      return fd;
    close(fd);
    if (errno != EADDRINUSE || attempt)
      return -1;
    // The name exists already. If a connection succeeds, its owner is running and keeps it;
    // otherwise the file is removed and the second attempt binds afresh.
    const int other = connectTo(path, 1000);
    if (other >= 0) {  // a running program has it
      close(other);
      return -1;
    }
    unlink(path.c_str());
  }
  return -1;
}

void signalEvent(int fd) {
  const uint64_t one = 1;
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

bool hungUp(int fd) {
  // No events are requested, as poll reports these three conditions regardless; the timeout of 0
  // makes it a look without waiting.
  pollfd p{fd, 0, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

}  // namespace

// One peer: the bytes of lines to come, the reply being written, the command it waits for.
struct RexxServer::Connection {
  int fd;
  std::string in, out;
  uint64_t pending = 0;  // the command queued or running for it
  bool ended = false;    // the peer sends no more
  bool dead = false;     // closed, to be removed
  Clock::time_point deadline;

  // Neither a command outstanding nor a reply half written. Only in this state is input read and
  // does the deadline count.
  bool waitsForLine() const { return !pending && out.empty(); }
};

std::string PortDirectory() {
  const std::string runtime = RuntimeDir();
  if (runtime.empty())
    return "";
  const std::string dir = runtime + "/qiro-rexx";
  // The result is ignored because the directory usually exists already; PrivateDir decides whether
  // it can be used.
  mkdir(dir.c_str(), 0700);
  return PrivateDir(dir) ? dir : "";
}

std::unique_ptr<RexxServer> RexxServer::Open(const std::string &base, std::function<void()> wake) {
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string name = base + "." + std::to_string(n), path = portPath(name);
    if (path.empty())
      return nullptr;
    const int fd = listenAt(path);
    if (fd < 0)
      continue;
    const int event = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (event < 0) {
      close(fd);
      unlink(path.c_str());
      return nullptr;
    }
    std::unique_ptr<RexxServer> s(new RexxServer);
    s->name_ = name;
    s->path_ = path;
    s->listenFd_ = fd;
    s->wakeFd_ = event;
    s->wake_ = std::move(wake);
    // Started last, since serve() uses the descriptors and the callback set above.
    s->thread_ = std::thread([p = s.get()] { p->serve(); });
    return s;
  }
  return nullptr;
}

RexxServer::~RexxServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Wakes a poll that may have no timeout. The mutex is free again by now, as the thread needs it
  // to leave its loop, and the descriptors are closed only after the join.
  signalEvent(wakeFd_);
  if (thread_.joinable())
    thread_.join();
  for (auto &c : connections_)
    close(c->fd);
  close(listenFd_);
  close(wakeFd_);
  unlink(path_.c_str());
}

void RexxServer::serve() {
  std::vector<pollfd> fds;
  std::vector<Connection *> polled;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    fds.assign({{wakeFd_, POLLIN, 0},
                {listenFd_, short(connections_.size() < kMaxConnections ? POLLIN : 0), 0}});
    polled.clear();
    for (auto &c : connections_) {
      // A connection with a command outstanding is polled for its hang-up alone.
      fds.push_back({c->fd,
                     short(!c->out.empty()                  ? POLLOUT
                           : c->waitsForLine() && !c->ended ? POLLIN
                                                            : 0),
                     0});
      polled.push_back(c.get());
    }
    const int timeout = pollTimeout(Clock::now());
    // Next and Reply can run during the poll. The pointers in polled stay valid, as only this
    // thread adds or removes connections and each is a heap object of its own.
    lock.unlock();
    const int ready = poll(fds.data(), fds.size(), timeout);
    lock.lock();
    if (ready < 0 && errno != EINTR)
      return;
    if (fds[0].revents) {
      uint64_t count;
      while (read(wakeFd_, &count, sizeof count) < 0 && errno == EINTR) {
      }
    }
    const auto now = Clock::now();
    if (fds[1].revents)
      acceptAll(now);
    bool arrived = false;
    // The event and the listening socket come first in fds, so connection i is at i + 2. Those
    // just accepted are not in polled and wait for the next round.
    for (size_t i = 0; i < polled.size(); ++i)
      arrived |= handle(*polled[i], fds[i + 2].revents, now);
    std::erase_if(connections_, [](const auto &c) { return c->dead; });
    if (arrived && wake_) {
      // The callback may call Next, which locks the same non-recursive mutex.
      lock.unlock();
      wake_();
      lock.lock();
    }
  }
}

int RexxServer::pollTimeout(Clock::time_point now) const {
  int ms = -1;
  for (const auto &c : connections_) {
    if (!c->waitsForLine())
      continue;
    // Rounded up, so that poll does not return just before the deadline and spin: 0.4 ms left
    // waits 1 ms. With no connection waiting for a line the result stays -1, no timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(c->deadline - now).count();
    const int wait = int(std::clamp<long long>(left, 0, 60000));
    ms = ms < 0 ? wait : std::min(ms, wait);
  }
  return ms;
}

void RexxServer::acceptAll(Clock::time_point now) {
  while (connections_.size() < kMaxConnections) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED)
        continue;
      return;
    }
    if (!sameUser(fd)) {
      close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->deadline = now + kLineWait;
    connections_.push_back(std::move(c));
  }
}

// Moves one connection on by what poll saw; true when it queued a command.
bool RexxServer::handle(Connection &c, short events, Clock::time_point now) {
  if (c.dead)
    return false;
  if (events & (POLLHUP | POLLERR | POLLNVAL)) {
    drop(c);
    return false;
  }
  if (events & POLLIN) {
    char buf[4096];
    // Reading happens only while no complete line is held, so the input stays within kMaxLine plus
    // one block, 8192 bytes.
    const ssize_t n = read(c.fd, buf, sizeof buf);
    if (n > 0)
      c.in.append(buf, size_t(n));
    else if (n == 0)
      c.ended = true;
    else if (errno != EAGAIN && errno != EINTR)
      return drop(c), false;
  }
  if (events & POLLOUT) {
    const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EINTR)
      return drop(c), false;
    // Only the part sent is removed; after EAGAIN n is -1 and nothing goes. The rest follows on
    // the next POLLOUT.
    c.out.erase(0, size_t(std::max<ssize_t>(n, 0)));
    if (c.out.empty())
      c.deadline = now + kLineWait;
  }
  if (!c.waitsForLine())
    return false;
  const size_t nl = c.in.find('\n');
  if (nl == std::string::npos) {
    // Reached only without a complete line, so lines already received are still served after the
    // peer stops sending. Arriving bytes do not extend the deadline.
    if (c.ended || c.in.size() > kMaxLine || now >= c.deadline)
      drop(c);
    return false;
  }
  if (nl > kMaxLine)
    return drop(c), false;
  c.pending = nextId_++;
  queue_.push_back({&c, {c.pending, c.in.substr(0, nl)}});
  c.in.erase(0, nl + 1);
  return true;
}

void RexxServer::drop(Connection &c) {
  // Queue entries point at the connection, so they go first. The object itself stays, marked dead,
  // until serve() has finished its round over polled.
  std::erase_if(queue_, [&](const Queued &q) { return q.from == &c; });
  close(c.fd);
  c.dead = true;
}

bool RexxServer::Next(Command *out) {
  std::lock_guard lock(mutex_);
  while (!queue_.empty()) {
    Queued q = std::move(queue_.front());
    queue_.pop_front();
    // The port's thread may not have seen the hang-up yet; it closes the connection when it does.
    if (hungUp(q.from->fd))
      continue;
    *out = std::move(q.command);
    return true;
  }
  return false;
}

void RexxServer::Reply(uint64_t id, LONG rc, const std::string &result) {
  {
    std::lock_guard lock(mutex_);
    // Ids start at 1, so a pending of 0 never matches a command. The result is cut at its first
    // newline, which would end the reply early: rc 0 with "a\nb" is sent as "0 a".
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const auto &c) { return c->pending == id && !c->dead; });
    if (it == connections_.end())
      return;
    (*it)->pending = 0;
    (*it)->out = std::to_string(rc) + " " + result.substr(0, result.find('\n')) + "\n";
  }
  signalEvent(wakeFd_);
}

bool SendCommands(const std::string &port, const std::vector<std::string> &commands,
                  std::vector<std::pair<LONG, std::string>> *replies, int timeoutMs) {
  const std::string path = portPath(port);
  if (path.empty())
    return false;
  const int fd = connectTo(path, timeoutMs);
  if (fd < 0)
    return false;
  LineReader reader(fd);
  bool ok = true;
  for (const std::string &c : commands) {
    std::string reply;
    // A newline inside a command would make the server see two. On failure the replies gathered so
    // far stay in the list, and those commands have been carried out.
    if (c.find('\n') != std::string::npos || c.size() > kMaxLine || !writeAll(fd, c + "\n") ||
        !reader.next(&reply)) {
      ok = false;
      break;
    }
    // "10 text" gives 10 and "text"; a reply without a blank gives an empty text.
    const size_t blank = reply.find(' ');
    if (replies)
      replies->emplace_back(std::atol(reply.c_str()),
                            blank == std::string::npos ? "" : reply.substr(blank + 1));
  }
  close(fd);
  return ok;
}

bool PortExists(const std::string &port, int timeoutMs) {
  const std::string path = portPath(port);
  const int fd = path.empty() ? -1 : connectTo(path, timeoutMs);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

}  // namespace host::rexx
