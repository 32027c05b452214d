// The real program on a real X server (the suite runs under its own Xvfb): the window it shows,
// the hand-over to a running copy through the per-user port, a second copy on request, and
// the shut-down on SIGINT. Every copy started here is stopped with a bounded wait.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/classes.h"
#include "app/qiro.h"
#include "app/window.h"
#include "host/display/headless/headless.h"
#include "host/dos/assigns.h"
#include "host/mui.h"
#include "program_copy.h"
#include "support/system.h"
#include "tests/harness/fixtures.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"

namespace {

using namespace programtest;

TEST_F(Program, HandsOverToTheRunningCopyAndQuitsOnSigint) {
  Copy running(home.path(), {first});
  ASSERT_TRUE(running.started());
  ASSERT_TRUE(within(
      10000, [&] { return windowNamed("QIRO [" + firstName + "]") && fs::exists(port(1)); }));
  // Clients that connect and say nothing hold up no hand-over.
  std::vector<int> idle;
  for (int i = 0; i < 20; i++) {
    idle.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    snprintf(a.sun_path, sizeof a.sun_path, "%s", port(1).c_str());
    ASSERT_EQ(connect(idle.back(), reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  }
  Copy second(home.path(), {other});
  EXPECT_EQ(second.wait(10000), 0);
  for (int fd : idle)
    close(fd);
  EXPECT_TRUE(within(5000, [&] { return windowNamed("QIRO [" + otherName + "]"); }));
  Copy bare(home.path(), {});
  EXPECT_EQ(bare.wait(10000), 0);
  running.signal(SIGINT);
  EXPECT_EQ(running.wait(10000), 0);
  EXPECT_TRUE(fs::exists(env() / "QIRO.appdata"));
  EXPECT_TRUE(fs::exists(env() / "QIRO.config"));
  EXPECT_TRUE(fs::exists(envarc() / "QIRO.appdata"));
  EXPECT_FALSE(fs::exists(port(1)));
}

TEST_F(Program, NewAppStartsASecondCopyOnTheNextPort) {
  Copy running(home.path(), {first});
  ASSERT_TRUE(within(10000, [&] { return fs::exists(port(1)); }));
  Copy fresh(home.path(), {"NEWAPP", other});
  EXPECT_TRUE(within(10000, [&] { return fs::exists(port(2)); }));
  EXPECT_TRUE(within(10000, [&] { return windowNamed("QIRO [" + otherName + "]"); }));
  fresh.signal(SIGTERM);
  EXPECT_EQ(fresh.wait(10000), 0);
  running.signal(SIGTERM);
  EXPECT_EQ(running.wait(10000), 0);
}

// Another user who can reach the socket (its directory and the socket opened up for the test)
// gets no answer, and the running copy opens nothing it sends.
TEST_F(Program, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to send as another user";
  Copy running(home.path(), {first});
  ASSERT_TRUE(within(
      10000, [&] { return windowNamed("QIRO [" + firstName + "]") && fs::exists(port(1)); }));
  for (const fs::path &p : {home.path(), home.path() / "runtime", port(1).parent_path()})
    fs::permissions(p, fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(port(1), fs::perms::all);
  const std::string line = "OPEN FILE=" + other + "\n", path = port(1).string();
  pid_t child = fork();
  if (child == 0) {  // only calls that are safe after fork
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    memcpy(a.sun_path, path.c_str(), path.size());
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
      _exit(3);
    // The copy may drop the connection before the line is written: refused all the same.
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
      _exit(0);
    char c;
    _exit(read(fd, &c, 1) <= 0 ? 0 : 5);  // dropped unread: closed or reset, no reply
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(windowNamed("QIRO [" + firstName + "]"));
  EXPECT_FALSE(windowNamed("QIRO [" + otherName + "]"));
  running.signal(SIGINT);
  EXPECT_EQ(running.wait(10000), 0);
}

// Printing's library and the stack under it come when something prints, not with the window.
TEST_F(Program, ShowsItsWindowWithoutThePrintSystemLoaded) {
  Copy running(home.path(), {first});
  ASSERT_TRUE(within(10000, [&] { return windowNamed("QIRO [" + firstName + "]"); }));
  const std::string maps = fixtures::readFile("/proc/" + std::to_string(running.pid()) + "/maps");
  EXPECT_NE(maps.find("libpoppler"), std::string::npos);
  EXPECT_EQ(maps.find("libcups"), std::string::npos);
  running.signal(SIGTERM);
  EXPECT_EQ(running.wait(10000), 0);
}

TEST_F(Program, WithoutADisplayItSaysSoAndFails) {
  fixtures::TempDir out;
  std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + (home.path() / "runtime").string() +
      " " + QIRO_PROGRAM + " '" + first + "' 2>" + (out.path() / "err").string();
  int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) != 0);
  std::string err = fixtures::readFile(out.path() / "err");
  EXPECT_NE(err.find("qiro: display:"), std::string::npos) << err;
}

// The window on the screen shows what the same classes draw in the headless display for the
// same document in a window of the same size: page 1 as the bridge renders it, tab bar, toolbar.
TEST_F(Program, ScreenshotMatchesTheHeadlessWindow) {
  static char name[] = "qiro_xvfb_tests";
  static char *argv[] = {name, nullptr};
  InitSystem(1, argv);
  auto &headless = qiro::display::HeadlessDisplay::get();
  ASSERT_EQ(createClasses(), -1);
  fs::create_directories(docs.path() / "rt");
  fs::permissions(docs.path() / "rt", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (docs.path() / "rt").c_str(), 1);
  host::SetAssign("ENV", (home.path() / "runtime").c_str());
  host::SetAssign("ENVARC", (home.path() / "config").c_str());
  Object *app = qiroCreateApplication();
  ASSERT_TRUE(app);
  qiroOpenFiles(app, {first});
  Object *win = (Object *)DoMethod(app, MUIM_QIRO_FindWindowByID, 1);
  Object *view = (Object *)xget(win, MUIA_QIROWindow_ActiveView);
  Object *pv = (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 1);
  for (int i = 0; i < 500 && xget(pv, MUIA_PageView_ImageWidth) == 0; i++) {
    ULONG signals = 0;
    DoMethod(app, MUIM_Application_NewInput, &signals);
    if (signals)
      Wait(signals);
  }
  for (int i = 0; i < 3; i++) {
    ULONG signals = 0;
    DoMethod(app, MUIM_Application_NewInput, &signals);
  }
  auto *mem = (qiro::display::Window *)xget(win, MUIA_Window_Window);
  ASSERT_TRUE(mem);
  (void)headless;

  Copy running(home.path(), {first});
  ASSERT_TRUE(within(10000, [&] { return windowNamed("QIRO [" + firstName + "]"); }));
  const fs::path png = docs.path() / "shot.png";
  int differ = -1;
  within(10000, [&] {
    for (int i = 0; i < 5; i++) {  // the thumbnails come after page 1, on both sides
      ULONG signals = 0;
      DoMethod(app, MUIM_Application_NewInput, &signals);
    }
    std::string cmd = "/usr/bin/import -window 'QIRO [" + firstName + "]' png32:" + png.string();
    if (std::system(cmd.c_str()) != 0)
      return false;
    cairo_surface_t *shot = cairo_image_surface_create_from_png(png.c_str());
    differ = -1;
    if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(shot) == mem->width() &&
        cairo_image_surface_get_height(shot) == mem->height()) {
      const auto *data = cairo_image_surface_get_data(shot);
      const int stride = cairo_image_surface_get_stride(shot);
      differ = 0;
      for (int y = 0; y < mem->height(); ++y)
        for (int x = 0; x < mem->width(); ++x) {
          uint32_t s = *reinterpret_cast<const uint32_t *>(data + y * stride + 4 * x) & 0xFFFFFF;
          differ += s != (qiro::display::HeadlessDisplay::pixel(mem, x, y) & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(shot);
    return differ == 0;
  });
  EXPECT_EQ(differ, 0) << "pixels that differ (-1: no screenshot of the window's size, "
                       << mem->width() << "x" << mem->height() << ")";
  running.signal(SIGINT);
  EXPECT_EQ(running.wait(10000), 0);
  MUI_DisposeObject(app);
  deleteClasses();
}

}  // namespace
