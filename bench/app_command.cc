// The commands go from a client thread over the real socket while the main thread runs the
// application's loop, as a second start of the program sends them. OPEN names a file that does
// not exist, so each one costs the command's path and the failed open's log line, not a
// document load. The peer: the same lines and replies over a socket pair to an echoing thread.
#include "bench/app_command.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/classes.h"
#include "app/qiro.h"
#include "bench.h"
#include "host/mui/arexx.h"
#include "host/rexx/rexxport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCommands = 1000;

std::vector<std::string> commandLines(const std::string &missing) {
  std::vector<std::string> lines;
  for (int i = 0; i < kCommands; i++)
    lines.push_back(i % 2 ? "APPTOFRONT" : "OPEN FILE=" + missing);
  return lines;
}

// Microseconds per command, or a negative number when the port failed.
double portRoundTrips(Object *app, const std::vector<std::string> &lines) {
  std::string port = reinterpret_cast<const char *>(xget(app, MUIA_Application_RexxPort));
  std::atomic<bool> done = false;
  double us = -1;
  std::thread client([&] {
    std::vector<std::pair<LONG, std::string>> replies;
    auto start = Clock::now();
    if (host::rexx::SendCommands(port, lines, &replies, 10000))
      us = bench::elapsedMs(start) * 1000.0 / static_cast<double>(lines.size());
    done = true;
    DoMethod(app, MUIM_Application_PushMethod, app, 1, MUIM_QIRO_FindActiveWindow);  // a wake-up
  });
  while (!done) {
    ULONG signals = 0;
    DoMethod(app, MUIM_Application_NewInput, &signals);
    if (!done && signals)
      Wait(signals);
  }
  client.join();
  return us;
}

bool readLine(int fd, std::string *line) {
  line->clear();
  char buf[512];
  while (line->empty() || line->back() != '\n') {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0)
      return false;
    line->append(buf, static_cast<size_t>(n));
  }
  return true;
}

double bareRoundTrips(const std::vector<std::string> &lines) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
    return -1;
  std::thread echo([fd = fds[1]] {
    std::string line;
    while (readLine(fd, &line))
      if (write(fd, "0\n", 2) != 2)
        break;
  });
  auto start = Clock::now();
  std::string reply;
  bool ok = true;
  for (const std::string &l : lines) {
    std::string out = l + "\n";
    ok = ok && write(fds[0], out.data(), out.size()) == static_cast<ssize_t>(out.size()) &&
         readLine(fds[0], &reply);
  }
  double us = bench::elapsedMs(start) * 1000.0 / static_cast<double>(lines.size());
  close(fds[0]);
  echo.join();
  close(fds[1]);
  return ok ? us : -1;
}

}  // namespace

int benchCommands(const std::string &file) {
  Object *app = qiroCreateApplication();
  if (!app) {
    fprintf(stderr, "qiro-bench app: the application cannot be made\n");
    deleteClasses();
    return 1;
  }
  qiroOpenFiles(app, {file});
  std::vector<std::string> lines = commandLines("/nonexistent/qiro-bench-missing.pdf");
  double bare = bareRoundTrips(lines), port = portRoundTrips(app, lines);
  qiroShutdown(app);
  deleteClasses();
  if (port < 0 || bare <= 0) {
    fprintf(stderr, "qiro-bench app: the commands did not get through\n");
    return 1;
  }
  printf("{\"commands\":%d,\"port_us\":%s,\"bare_us\":%s,\"ratio\":%s}\n", kCommands,
         bench::ms(port).c_str(), bench::ms(bare).c_str(), bench::ms(port / bare).c_str());
  return 0;
}
