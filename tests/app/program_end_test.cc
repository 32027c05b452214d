// How the real program ends: SIGTERM and SIGINT end it at once whatever it shows, and the end
// of its X server ends it too, non-zero; either way it keeps its settings and recent files.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdio>
#include <cstring>

#include "program_copy.h"

namespace {

using namespace programtest;

int xdotool(const std::string &args) {
  return std::system(("/usr/bin/xdotool " + args + " >/dev/null 2>&1").c_str());
}

int visibleWindows() {
  FILE *p = popen("/usr/bin/xdotool search --onlyvisible --name . 2>/dev/null", "r");
  int n = 0;
  char line[64];
  while (p && fgets(line, sizeof line, p))
    n++;
  if (p)
    pclose(p);
  return n;
}

// Settings that differ from the defaults, so that a file written from them shows they were
// read and kept.
const std::string kSettings =
    "MUIA_QIROSettings_Layout 0x2\n"
    "MUIA_QIROSettings_Scaling 0x1\n"
    "MUIA_QIROSettings_Outline 0x0\n"
    "MUIA_QIROSettings_PSName RAM:out.ps\n"
    "MUIA_QIROSettings_OpenLog 0x0\n"
    "MUIA_QIROSettings_PrintingMode 0x1\n"
    "MUIA_QIROSettings_PSMode 0x0\n";

class ProgramEnd : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    fs::create_directories(env());
    fixtures::writeFile(env() / "QIRO.config", kSettings);
  }
  // Starts a copy on the first document and waits for its window; then takes away what the
  // start wrote, so that what is found afterwards was written at the end.
  void start(std::unique_ptr<Copy> &copy) {
    copy = std::make_unique<Copy>(home.path(), std::vector<std::string>{first});
    ASSERT_TRUE(within(10000, [&] { return windowNamed(title()); }));
    fs::remove(env() / "QIRO.config");
    fs::remove(env() / "QIRO.appdata");
  }
  void expectStateKept() {
    EXPECT_EQ(fixtures::readFile(env() / "QIRO.config"), kSettings);
    EXPECT_NE(fixtures::readFile(env() / "QIRO.appdata").find(first), std::string::npos);
  }
  std::string title() const { return "QIRO [" + firstName + "]"; }
};

TEST_F(ProgramEnd, TheEndOfItsXServerEndsItNonZeroWithItsStateKept) {
  XServer x(false);
  ASSERT_TRUE(x.ready());
  std::unique_ptr<Copy> copy;
  ASSERT_NO_FATAL_FAILURE(start(copy));
  x.stop();
  const int status = copy->wait(2000);
  EXPECT_NE(status, -1) << "still running 2 s after its X server went";
  EXPECT_GT(status, 0);
  EXPECT_LT(status, 128) << "ended by a signal";
  expectStateKept();
}

// Holds a connection to the copy's command port that has asked for the file requester; the
// answer comes once the requester is gone.
class OpenRequest {
 public:
  explicit OpenRequest(const fs::path &port) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, port.c_str(), sizeof a.sun_path - 1);
    const char line[] = "OPEN\n";
    sent_ = connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            send(fd_, line, sizeof line - 1, MSG_NOSIGNAL) == sizeof line - 1;
  }
  ~OpenRequest() { close(fd_); }
  bool sent() const { return sent_; }

 private:
  int fd_ = -1;
  bool sent_ = false;
};

struct EndCase {
  const char *name;
  int signal;
  enum State { Idle, Requester, Menu } state;
};

void PrintTo(const EndCase &c, std::ostream *os) {
  *os << c.name;
}

class SignalEnd : public ProgramEnd, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SignalEnd, EndsWithinASecondWithStatusZeroAndItsStateKept) {
  std::unique_ptr<Copy> copy;
  ASSERT_NO_FATAL_FAILURE(start(copy));
  std::unique_ptr<OpenRequest> request;
  switch (GetParam().state) {
    case EndCase::Idle:
      break;
    case EndCase::Requester:
      request = std::make_unique<OpenRequest>(port(1));
      ASSERT_TRUE(request->sent());
      ASSERT_TRUE(within(5000, [] { return visibleWindows() >= 2; }));
      break;
    case EndCase::Menu:
      xdotool("mousemove --sync --window $(xdotool search --name '" + title() + "') 100 100");
      xdotool("mousedown 3");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      break;
  }
  copy->signal(GetParam().signal);
  const int status = copy->wait(1000);
  xdotool("mouseup 3");
  EXPECT_EQ(status, 0) << "-1: still running a second after the signal";
  expectStateKept();
}

INSTANTIATE_TEST_SUITE_P(States, SignalEnd,
                         ::testing::Values(EndCase{"TermWhileIdle", SIGTERM, EndCase::Idle},
                                           EndCase{"TermWithARequester", SIGTERM,
                                                   EndCase::Requester},
                                           EndCase{"IntWithARequester", SIGINT, EndCase::Requester},
                                           EndCase{"TermWithAMenu", SIGTERM, EndCase::Menu}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
