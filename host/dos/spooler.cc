// Spooler processes and bounded writes. A break is a task signal, not a descriptor, so the
// waits poll in short slices and look for one between them; a spooler's end is seen at once
// through its pid descriptor.
#include "host/dos/spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "host/exec/tasks.h"

extern char **environ;

namespace host {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kSlice{50};

std::atomic<int64_t> stallMs{60000};
thread_local std::string title;

Clock::time_point stallEnd() {
  return Clock::now() + std::chrono::milliseconds(stallMs.load());
}

enum class Waited { Ready, Again, Break, Stalled };

bool broken() {
  return (SetSignal(0, 0) & SIGBREAKF_CTRL_C) != 0;
}

// One slice of a wait for fd (-1: none) to be ready for events, which ends at until.
Waited waitSlice(int fd, short events, Clock::time_point until) {
  if (broken())
    return Waited::Break;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  if (left.count() <= 0)
    return Waited::Stalled;
  pollfd p{fd, events, 0};
  return poll(&p, 1, int(std::min(left, kSlice).count())) > 0 ? Waited::Ready : Waited::Again;
}

void setErrno(Waited why) {
  errno = why == Waited::Break ? EINTR : ETIMEDOUT;
}

// Ends a spooler that is given up, by its pid, and reaps it.
void killSpooler(pid_t pid) {
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// A spooler that ends early must fail the write, not end the program.
void ignoreBrokenPipes() {
  struct sigaction old;
  if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
    signal(SIGPIPE, SIG_IGN);
}

struct Stream {
  int fd;
  pid_t pid;  // 0: no spooler, or reaped already
  bool failed = false;
};

// Stops the stream for good after a break or a stall.
void giveUp(Stream *s, Waited why) {
  s->failed = true;
  if (s->pid > 0)
    killSpooler(s->pid);
  s->pid = 0;
  setErrno(why);
}

// Writes all of data, waiting while the reader takes nothing; the stall limit counts from
// the last byte taken.
ssize_t streamWrite(void *cookie, const char *data, size_t size) {
  auto *s = static_cast<Stream *>(cookie);
  size_t done = 0;
  auto until = stallEnd();
  while (done < size && !s->failed) {
    const ssize_t n = ::write(s->fd, data + done, size - done);
    if (n > 0) {
      done += size_t(n);
      until = stallEnd();
    } else if (n < 0 && errno == EAGAIN) {
      const Waited w = waitSlice(s->fd, POLLOUT, until);
      if (w == Waited::Break || w == Waited::Stalled)
        giveUp(s, w);
    } else if (n < 0 && errno != EINTR) {
      s->failed = true;
    }
  }
  return done == size ? ssize_t(done) : -1;
}

int streamClose(void *cookie) {
  auto *s = static_cast<Stream *>(cookie);
  close(s->fd);
  bool ok = !s->failed;
  const int writeErrno = errno;
  if (s->pid > 0 && !FinishSpooler(s->pid))
    ok = false;
  else if (!ok)
    errno = writeErrno;
  delete s;
  return ok ? 0 : -1;
}

}  // namespace

void SetSpoolerTitle(const std::string &utf8) {
  title.clear();
  for (char c : utf8.substr(0, 255))
    title += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
}

void SetSpoolerStallLimit(std::chrono::milliseconds limit) {
  stallMs = limit.count();
}

std::vector<std::string> SpoolerCommand() {
  std::vector<std::string> command = {"lp"};
  if (!title.empty())
    command.insert(command.end(), {"-t", title});
  return command;
}

bool StartSpooler(std::vector<std::string> command, int *input, pid_t *pid) {
  int fds[2] = {-1, -1};
  if (input && pipe2(fds, O_CLOEXEC) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input)
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char *> argv;
  for (std::string &w : command)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  ignoreBrokenPipes();
  const int err = posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (input) {
    close(fds[0]);
    if (err)
      close(fds[1]);
    else
      fcntl(fds[1], F_SETFL, O_NONBLOCK);
    *input = err ? -1 : fds[1];
  }
  errno = err;
  return err == 0;
}

bool FinishSpooler(pid_t pid) {
  const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));  // readable once it ends
  const auto until = stallEnd();
  int status = 0;
  Waited w = Waited::Again;
  pid_t r;
  while ((r = waitpid(pid, &status, WNOHANG)) == 0 || (r < 0 && errno == EINTR)) {
    w = waitSlice(pidfd, POLLIN, until);
    if (w == Waited::Break || w == Waited::Stalled) {
      killSpooler(pid);
      break;
    }
  }
  if (pidfd >= 0)
    close(pidfd);
  if (w == Waited::Break || w == Waited::Stalled)
    return setErrno(w), false;
  if (r != pid)
    return false;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return true;
  errno = EIO;
  return false;
}

FILE *OpenBoundedStream(int fd, pid_t pid) {
  auto *s = new Stream{fd, pid};
  FILE *f = fopencookie(s, "w", cookie_io_functions_t{nullptr, streamWrite, nullptr, streamClose});
  if (!f)
    delete s;
  return f;
}

}  // namespace host
