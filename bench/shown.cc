// qiro-bench shown [--interval MS] [--quiet MS] [--limit MS] [--keys N --key NAME] [--] PROGRAM
// [ARG...]: a viewer as a person meets it, seen from outside on the X display of DISPLAY.
// Starts PROGRAM and grabs the whole screen every interval until it has not changed for the
// quiet time; the program's page is shown at the end of the first grab equal to that settled
// screen, counted from the spawn. With --keys, the program's window is then given the keyboard
// focus, N presses of the key NAME go to it through xdotool and the screen settles again.
// Last, the program's peak resident memory is read and it is stopped. One JSON line:
// {"shown_ms":..,"grabs":..,"rss_kb":..}, shown_ms null when the screen never changed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whole-screen grabs through shared memory, each reduced to a hash of its pixels.
class Screen {
 public:
  explicit Screen(Display *dpy) : dpy(dpy), root(DefaultRootWindow(dpy)) {
    const int s = DefaultScreen(dpy);
    image = XShmCreateImage(dpy, DefaultVisual(dpy, s), DefaultDepth(dpy, s), ZPixmap, nullptr,
                            &shm, DisplayWidth(dpy, s), DisplayHeight(dpy, s));
    shm.shmid =
        shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char *>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    XSync(dpy, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  }
  ~Screen() {
    XShmDetach(dpy, &shm);
    XDestroyImage(image);
    shmdt(shm.shmaddr);
  }
  Screen(const Screen &) = delete;
  Screen &operator=(const Screen &) = delete;

  size_t grab() {
    XShmGetImage(dpy, root, image, 0, 0, AllPlanes);
    return std::hash<std::string_view>()(
        std::string_view(image->data, size_t(image->bytes_per_line) * image->height));
  }

 private:
  Display *dpy;
  Window root;
  XImage *image;
  XShmSegmentInfo shm{};
};

struct Grab {
  double ms;
  size_t hash;
};

struct Timing {
  int interval, quiet, limit;
};

bool running(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

// Grabs on every tick from start until the screen has kept still for the quiet time (after
// changing from before, when asked to wait for that), the program has ended, or the limit has
// passed.
std::vector<Grab> watch(Screen &screen, size_t before, bool waitForChange, Clock::time_point start,
                        pid_t pid, const Timing &t) {
  std::vector<Grab> grabs;
  double changed = waitForChange ? -1 : 0;
  for (int tick = 1;; tick++) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(tick * t.interval));
    const size_t hash = screen.grab();
    const double now = bench::elapsedMs(start);
    if (hash != (grabs.empty() ? before : grabs.back().hash))
      changed = now;
    grabs.push_back({now, hash});
    if ((changed >= 0 && now - changed >= t.quiet) || now >= t.limit || !running(pid))
      return grabs;
  }
}

// The time of the first grab that shows the settled screen; negative when nothing changed.
double settledAt(const std::vector<Grab> &grabs, size_t before) {
  if (grabs.empty() || grabs.back().hash == before)
    return -1;
  for (const Grab &g : grabs)
    if (g.hash == grabs.back().hash)
      return g.ms;
  return -1;
}

std::set<Window> topWindows(Display *dpy) {
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  std::set<Window> mapped;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n))
    return mapped;
  for (unsigned i = 0; i < n; i++) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable &&
        a.c_class == InputOutput)
      mapped.insert(kids[i]);
  }
  XFree(kids);
  return mapped;
}

// The largest window mapped since the program started gets the keyboard and the pointer.
bool focusNewWindow(Display *dpy, const std::set<Window> &before) {
  Window best = 0;
  long area = 0;
  for (Window w : topWindows(dpy)) {
    XWindowAttributes a;
    if (before.count(w) || !XGetWindowAttributes(dpy, w, &a) || long(a.width) * a.height <= area)
      continue;
    best = w;
    area = long(a.width) * a.height;
  }
  if (!best)
    return false;
  XWindowAttributes a;
  XGetWindowAttributes(dpy, best, &a);
  XWarpPointer(dpy, None, best, 0, 0, 0, 0, a.width / 2, a.height / 2);
  XSetInputFocus(dpy, best, RevertToPointerRoot, CurrentTime);
  XSync(dpy, False);
  return true;
}

bool pressKeys(int count, const std::string &key) {
  pid_t pid =
      bench::spawnQuiet({"xdotool", "key", "--delay", "5", "--repeat", std::to_string(count), key});
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

// SIGTERM is a viewer's normal end; a bounded wait, then SIGKILL.
void stop(pid_t pid) {
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int shown(const bench::Args &args) {
  if (args.positional().empty() || (args.has("keys") != args.has("key"))) {
    fprintf(stderr, "usage: qiro-bench shown %s\n", bench::commands().at("shown").usage.c_str());
    return 2;
  }
  const Timing timing{args.integer("interval", 25), args.integer("quiet", 1000),
                      args.integer("limit", 20000)};
  Display *dpy = XOpenDisplay(nullptr);
  if (!dpy || !XShmQueryExtension(dpy)) {
    fprintf(stderr, "qiro-bench shown: no X display with shared-memory images\n");
    return 1;
  }
  int status = 1;
  {
    Screen screen(dpy);
    const size_t before = screen.grab();
    const std::set<Window> windows = topWindows(dpy);
    const auto start = Clock::now();
    const pid_t pid = bench::spawnQuiet(args.positional());
    if (pid > 0) {
      std::vector<Grab> grabs = watch(screen, before, true, start, pid, timing);
      const double at = settledAt(grabs, before);
      if (args.has("keys") && running(pid) && focusNewWindow(dpy, windows) &&
          pressKeys(args.integer("keys", 0), args.text("key", ""))) {
        watch(screen, screen.grab(), false, Clock::now(), pid, timing);
      }
      const long kb = running(pid) ? peakResidentKb(pid) : -1;
      stop(pid);
      printf("{\"shown_ms\":%s,\"grabs\":%zu,\"rss_kb\":%s}\n",
             at < 0 ? "null" : bench::ms(at).c_str(), grabs.size(),
             kb < 0 ? "null" : std::to_string(kb).c_str());
      status = 0;
    } else {
      fprintf(stderr, "qiro-bench shown: cannot start %s\n", args.positional()[0].c_str());
    }
  }
  XCloseDisplay(dpy);
  return status;
}

}  // namespace

QIRO_BENCH_COMMAND(shown, shown,
                   "[--interval MS] [--quiet MS] [--limit MS] [--keys N --key NAME] [--] "
                   "PROGRAM [ARG...]",
                   {"--interval", "--quiet", "--limit", "--keys", "--key"});
