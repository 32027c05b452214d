// The command port's commands as the port runs them, and the port refusing another user.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <cstring>
#include <thread>

#include "app/application.h"
#include "app/commands.h"
#include "app/settings_class.h"
#include "app/qiro.h"
#include "app/window.h"
#include "commands_helpers.h"
#include "host/mui/arexx.h"
#include "host/rexx/rexxport.h"

namespace apptest {
namespace {

using Commands = AppTest;

LONG run(Object *app, const std::string &line) {
  return host::mui::ApplicationPort::Run(app, rexxcommands, line);
}

TEST_F(Commands, OpenDecodesSpacesAndNewTabReplacesTheActiveDocument) {
  fixtures::fs::create_directories(dir / "My Docs");
  std::string spaced = fixtures::writeMultiPage(dir / "My Docs" / "a b.pdf", 1).string();
  std::string other = document("x.pdf");
  std::string slashed = fixtures::writeMultiPage(dir / "back\\slash.pdf", 1).string();
  std::string sent = spaced;
  for (char &c : sent)
    if (c == ' ')
      c = '\\';
  qiroOpenFiles(app, {});
  Object *win = viewerWindows()[0];
  EXPECT_EQ(run(app, "OPEN FILE=" + sent), 0);  // fills the empty tab
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(tabText(win, 0), spaced);
  EXPECT_EQ(run(app, "OPEN FILE=" + other + " NEWTAB"), 0);  // replaces it
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(tabText(win, 0), other);
  EXPECT_EQ(run(app, "OPEN FILE=\"" + slashed + "\""), 0);  // quoted, kept as it is
  EXPECT_EQ(tabCount(win), 2);
  EXPECT_EQ(tabText(win, 1), slashed);
  EXPECT_EQ(run(app, "OPEN FILE=" + (dir / "missing.pdf").string()), 0);  // fails, still 0
  EXPECT_EQ(tabCount(win), 2);
}

TEST_F(Commands, OpenWithoutAFileAsksForOne) {
  std::string a = document("a.pdf");
  qiroOpenFiles(app, {});
  Requesters requesters({confirm(a)});
  EXPECT_EQ(run(app, "OPEN"), 0);
  EXPECT_EQ(requesters.titles, std::vector<std::string>{"Select File to Open..."});
  EXPECT_EQ(tabText(viewerWindows()[0], 0), a);
}

TEST_F(Commands, AboutSaveAndAppToFrontDoWhatTheySay) {
  qiroOpenFiles(app, {});
  Object *win = viewerWindows()[0];
  EXPECT_EQ(run(app, "ABOUT"), 0);
  EXPECT_TRUE(isOpen(windowTitled(app, "About")));
  fixtures::fs::remove(runDir() / "envarc" / "QIRO.config");
  set(qiroSettingsGroup(app), MUIA_QIROSettings_PSName, "RAM:out.ps");
  EXPECT_EQ(run(app, "SAVE"), 0);
  std::ifstream saved(runDir() / "envarc" / "QIRO.config");
  std::string text((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_NE(text.find("RAM:out.ps"), std::string::npos) << text;
  auto *front = static_cast<qiro::display::HeadlessWindow *>(displayWindow(win));
  const int raised = front->raises();
  EXPECT_EQ(run(app, "APPTOFRONT"), 0);
  EXPECT_EQ(front->raises(), raised + 1);
}

// Another user reaches the socket only because the test opens the way; the port still drops
// the connection unanswered.
TEST_F(Commands, AnotherUsersOpenIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to act as another user";
  std::string a = document("a.pdf");
  qiroOpenFiles(app, {});
  const std::string portDir = host::rexx::PortDirectory();
  const std::string socketPath =
      portDir + "/" + reinterpret_cast<const char *>(xget(app, MUIA_Application_RexxPort));
  const std::string runtime = fixtures::fs::path(portDir).parent_path().string();
  const std::string run = runDir().string();
  for (const std::string &d : {run, runtime, portDir})
    chmod(d.c_str(), 0711);
  chmod(socketPath.c_str(), 0666);
  const std::string line = "OPEN FILE=" + a + "\n";
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(3);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
      _exit(2);
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (write(fd, line.data(), line.size()) < 0)
      _exit(0);  // dropped already
    char reply[64];
    _exit(read(fd, reply, sizeof reply) > 0 ? 1 : 0);
  }
  ASSERT_GT(child, 0);
  int status = -1;
  for (int i = 0; i < 1000 && waitpid(child, &status, WNOHANG) == 0; i++) {
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (const std::string &d : {run, runtime, portDir})
    chmod(d.c_str(), 0700);
  chmod(socketPath.c_str(), 0600);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: no connection, 3: no other user";
  step();
  EXPECT_EQ(tabView(viewerWindows()[0], 0), nullptr);
}

}  // namespace
}  // namespace apptest
