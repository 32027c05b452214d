// The real program's menus and tab tear-off on the suite's X server, driven as a user drives
// them (xdotool): the right-button menu, the shortcut keys, Quit, and a tab dragged out.
#include <cstdio>
#include <cstring>

#include "program_copy.h"

namespace {

using namespace programtest;

// The X window of that name, as xdotool takes it ("" when there is none).
std::string windowId(const std::string &name) {
  std::string cmd = "/usr/bin/xwininfo -name '" + name + "' 2>/dev/null";
  std::string id;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, p))
      if (const char *at = strstr(line, "Window id: "))
        id = std::string(at + 11, strcspn(at + 11, " \n"));
    pclose(p);
  }
  return id;
}

int xdotool(const std::string &args) {
  return std::system(("/usr/bin/xdotool " + args + " >/dev/null 2>&1").c_str());
}

// Viewer windows without a document are named "QIRO".
int emptyWindows() {
  FILE *p = popen("/usr/bin/xdotool search --name '^QIRO$' 2>/dev/null", "r");
  int n = 0;
  char line[64];
  while (p && fgets(line, sizeof line, p))
    n++;
  if (p)
    pclose(p);
  return n;
}

// The top left corner of the named window's contents on the screen, once it is shown.
bool corner(const std::string &name, int &x, int &y) {
  std::string cmd = "/usr/bin/xwininfo -name '" + name + "' 2>/dev/null";
  int found = 0;
  bool shown = false;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, p)) {
      found += sscanf(line, " Absolute upper-left X: %d", &x) == 1;
      found += sscanf(line, " Absolute upper-left Y: %d", &y) == 1;
      shown = shown || strstr(line, "Map State: IsViewable");
    }
    pclose(p);
  }
  return found == 2 && shown;
}

void pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST_F(Program, TheRightButtonMenuAndTheShortcutKeysReachTheirItemsAndQuitStoresTheSettings) {
  Copy running(home.path(), {first});
  ASSERT_TRUE(running.started());
  const std::string title = "QIRO [" + firstName + "]";
  ASSERT_TRUE(within(10000, [&] { return !windowId(title).empty(); }));
  const std::string win = windowId(title);
  // The menu shows where the button went down, a row a line: "New Window..." is the second.
  ASSERT_EQ(xdotool("mousemove --window " + win + " 100 100"), 0);
  pause(200);
  xdotool("mousedown 3");
  pause(300);
  xdotool("mousemove --window " + win + " 110 133");
  pause(200);
  xdotool("mouseup 3");
  EXPECT_TRUE(within(5000, [&] { return emptyWindows() == 1; }));
  xdotool("key --window " + win + " ctrl+n");
  EXPECT_TRUE(within(5000, [&] { return emptyWindows() == 2; }));
  fs::remove(env() / "QIRO.config");
  xdotool("key --window " + win + " ctrl+q");
  EXPECT_EQ(running.wait(10000), 0);
  EXPECT_TRUE(fs::exists(env() / "QIRO.config"));
}

TEST_F(Program, ATabDraggedOutOfTheWindowMovesIntoANewOne) {
  Copy running(home.path(), {first, other});
  ASSERT_TRUE(running.started());
  const std::string before = "QIRO [" + otherName + "]";
  ASSERT_TRUE(within(10000, [&] { return !windowId(before).empty(); }));
  const std::string win = windowId(before);
  pause(300);
  // The first tab's title, dragged to the screen's far corner.
  xdotool("mousemove --window " + win + " 150 10");
  pause(200);
  xdotool("mousedown 1");
  pause(200);
  xdotool("mousemove --window " + win + " 180 40");
  pause(200);
  xdotool("mousemove 1270 1010");
  pause(200);
  xdotool("mouseup 1");
  EXPECT_TRUE(within(5000, [&] {
    return !windowId("QIRO [" + firstName + "]").empty() && !windowId(before).empty();
  }));
  running.signal(SIGINT);
  EXPECT_EQ(running.wait(10000), 0);
}

// A new window (New Window..., Ctrl+N) and a tab torn off into a window of its own open 20
// pixels right of and below the active window, on a bare X server and under a window
// manager, whose frames are counted in.
TEST_F(Program, NewWindowsAndTornOffTabsOpen20PixelsFromTheActiveWindow) {
  const std::string title = "QIRO [" + firstName + "]", torn = "QIRO [" + otherName + "]";
  for (bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
    XServer server(managed, "1920x1080x24");
    ASSERT_TRUE(server.ready());
    Copy running(home.path(), {other, first});
    ASSERT_TRUE(running.started());
    // A start on a loaded machine may take a while.
    ASSERT_TRUE(within(30000, [&] { return !windowId(title).empty(); }));
    const std::string win = windowId(title);
    int x = 0, y = 0, nx = 0, ny = 0;
    ASSERT_TRUE(within(5000, [&] { return corner(title, x, y); }));
    // Keys go through the server to the focused window, as a keyboard sends them. The new
    // window takes the focus; the press that starts the drag needs it back, and under the
    // manager the window must come to the front, as the new window's frame covers the tab.
    const std::string focus = managed ? "windowactivate --sync " : "windowfocus --sync ";
    xdotool(focus + win);
    xdotool("key ctrl+n");
    ASSERT_TRUE(within(5000, [&] { return emptyWindows() == 1 && corner("QIRO", nx, ny); }));
    EXPECT_EQ(nx - x, 20);
    EXPECT_EQ(ny - y, 20);
    // The first tab's title, dragged to the screen's far corner.
    xdotool(focus + win);
    xdotool("mousemove --window " + win + " 150 10");
    pause(200);
    xdotool("mousedown 1");
    pause(200);
    xdotool("mousemove --window " + win + " 180 40");
    pause(200);
    xdotool("mousemove 1270 1010");
    pause(200);
    xdotool("mouseup 1");
    ASSERT_TRUE(within(5000, [&] {  // the dragged tab is shown in its window until it leaves
      return windowId(title) == win && !windowId(torn).empty() && windowId(torn) != win &&
             corner(torn, nx, ny);
    }));
    EXPECT_EQ(nx - x, 20);
    EXPECT_EQ(ny - y, 20);
    running.signal(SIGINT);
    EXPECT_EQ(running.wait(10000), 0);
  }
}

}  // namespace
