// The real program's viewer window on a desktop with a window manager (openbox on an X server
// of the test's own): however many long tabs it holds, it fits the screen, and the window
// manager can make it narrower.
#include <cstdio>

#include "program_copy.h"

namespace {

using namespace programtest;

// What xdotool says of the window of that name: its id, and its size (0 x 0 when there is
// no such window).
struct Geometry {
  std::string id;
  int width = 0, height = 0;
};

Geometry geometry(const std::string &name) {
  Geometry g;
  std::string cmd =
      "/usr/bin/xdotool search --name '^" + name + "$' getwindowgeometry %@ 2>/dev/null";
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (fgets(line, sizeof line, p)) {
      char id[64];
      if (sscanf(line, "Window %63s", id) == 1)
        g.id = id;
      sscanf(line, " Geometry: %dx%d", &g.width, &g.height);
    }
    pclose(p);
  }
  return g;
}

TEST_F(Program, ATabBarOfLongPathsFitsTheScreenAndTheWindowCanBeMadeNarrower) {
  XServer x(true, "1600x900x24");
  ASSERT_TRUE(x.ready());
  const fs::path deep = docs.path() / "a-directory-with-a-rather-long-name" / "and-another-one";
  fs::create_directories(deep);
  std::vector<std::string> files;
  for (int i = 1; i <= 6; i++)
    files.push_back(
        fixtures::writeMultiPage(deep / ("report-" + std::to_string(i) + ".pdf"), 1).string());
  Copy running(home.path(), files);
  const std::string last = "QIRO \\[report-6.pdf\\]";
  ASSERT_TRUE(within(10000, [&] { return !geometry(last).id.empty(); }));
  Geometry g = geometry(last);
  EXPECT_GT(g.width, 0);
  EXPECT_LE(g.width, 1600);
  std::system(("/usr/bin/xdotool windowsize " + g.id + " 700 400").c_str());
  EXPECT_TRUE(within(5000, [&] { return geometry(last).width == 700; }));
  // A new tab lays the window out again: it keeps the size the window manager gave it.
  std::system(("/usr/bin/xdotool windowactivate --sync " + g.id + " key ctrl+t").c_str());
  ASSERT_TRUE(within(5000, [&] { return !geometry("QIRO").id.empty(); }));
  EXPECT_EQ(geometry("QIRO").width, 700);
  running.signal(SIGTERM);
  EXPECT_EQ(running.wait(5000), 0);
}

}  // namespace
