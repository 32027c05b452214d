// The real program printing to a spooler that never takes the job: SIGTERM still ends it at
// once, with its settings saved and the spooler ended.
#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>

#include "program_copy.h"

namespace {

using namespace programtest;

// The first X window whose name matches the pattern, as xdotool finds it ("" for none).
std::string windowMatching(const std::string &pattern) {
  std::string id;
  if (FILE *p =
          popen(("/usr/bin/xdotool search --name '" + pattern + "' 2>/dev/null").c_str(), "r")) {
    char line[64];
    if (fgets(line, sizeof line, p))
      id = std::string(line, strcspn(line, "\n"));
    pclose(p);
  }
  return id;
}

int xdotool(const std::string &args) {
  return std::system(("/usr/bin/xdotool " + args + " >/dev/null 2>&1").c_str());
}

// The window's height in pixels; 0 when xdotool does not say.
int heightOf(const std::string &win) {
  int w = 0, h = 0;
  if (FILE *p =
          popen(("/usr/bin/xdotool getwindowgeometry " + win + " 2>/dev/null").c_str(), "r")) {
    char line[128];
    while (fgets(line, sizeof line, p))
      std::sscanf(line, " Geometry: %dx%d", &w, &h);
    pclose(p);
  }
  return h;
}

TEST_F(Program, SigtermEndsItWhilePrintingToASpoolerThatNeverReads) {
  fixtures::TempDir bin;
  fixtures::writeFile(bin / "lp",
                      "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid.part\"\n"
                      "mv \"$(dirname \"$0\")/pid.part\" \"$(dirname \"$0\")/pid\"\n"
                      "exec sleep 1000\n");
  fs::permissions(bin / "lp", fs::perms::owner_all);
  Copy running(home.path(), {first}, bin.path().string() + ":/usr/bin:/bin");
  ASSERT_TRUE(within(10000, [&] { return !windowMatching("^QIRO \\[first").empty(); }));
  const std::string viewer = windowMatching("^QIRO \\[first");
  // Keys reach the window once it is shown and has the focus: asked again until then.
  ASSERT_TRUE(within(20000, [&] {
    xdotool("windowactivate --sync " + viewer);
    xdotool("key --window " + viewer + " ctrl+p");
    return within(1000, [&] { return !windowMatching("Print Document$").empty(); });
  }));
  const std::string dialog = windowMatching("Print Document$");
  const int height = heightOf(dialog);
  ASSERT_GT(height, 40);
  // Print is the first button of the bottom row.
  ASSERT_TRUE(within(20000, [&] {
    xdotool("mousemove --window " + dialog + " 30 " + std::to_string(height - 14) + " click 1");
    return within(1000, [&] { return fs::exists(bin / "pid"); });
  }));
  const pid_t lp = std::stoi(fixtures::readFile(bin / "pid"));
  running.signal(SIGTERM);
  EXPECT_EQ(running.wait(5000), 0);
  EXPECT_TRUE(fs::exists(env() / "QIRO.config"));
  EXPECT_TRUE(fs::exists(env() / "QIRO.appdata"));
  EXPECT_TRUE(kill(lp, 0) != 0 && errno == ESRCH);  // the program ended its spooler
}

}  // namespace
