// The real program's menus and tab tear-off on the suite's X server, driven as a user drives
// them (xdotool): the right-button menu, the shortcut keys, Quit, and a tab dragged out.
#include <cstdio>
#include <cstring>

#include "desktop.h"

namespace {

using namespace programtest;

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
  ASSERT_TRUE(within(10000, [&] { return windowId(title) != 0; }));
  const std::string win = idText(windowId(title));
  // Pressed at a point, the menu opens with its corner there; dragged onto "New Window..." and
  // released there, that item is chosen.
  ASSERT_EQ(xdotool("mousemove --window " + win + " 100 100"), 0);
  xdotool("mousedown 3");
  const Box menu = shownMenu();
  const Box window = boxOf(windowId(title));
  EXPECT_EQ(menu.x, window.x + 100);
  EXPECT_EQ(menu.y, window.y + 100);
  int x = 0, y = 0;
  rowPoint(menu, kNewWindow, x, y);
  xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
  xdotool("mouseup 3");
  EXPECT_TRUE(within(5000, [&] { return emptyWindows() == 1 && popups().empty(); }));
  xdotool("key --window " + win + " ctrl+n");
  EXPECT_TRUE(within(5000, [&] { return emptyWindows() == 2; }));
  fs::remove(env() / "QIRO.config");
  xdotool("key --window " + win + " ctrl+q");
  EXPECT_EQ(running.wait(10000), 0);
  EXPECT_TRUE(fs::exists(env() / "QIRO.config"));
}

// A short window low on the screen: a right-click at its bottom edge opens the whole menu on
// the screen and runs nothing; "New Window..." clicked in it then opens a window.
void rightClickAtTheBottomOfAShortWindow(const std::string &title) {
  ASSERT_TRUE(within(10000, [&] { return windowId(title) != 0; }));
  const unsigned long id = windowId(title);
  const Box root = boxOf("-root");
  // Asked again until it holds: a program still setting its window up may size it once more.
  ASSERT_TRUE(within(10000, [&] {
    const Box b = boxOf(id);
    if (b.height == 380 && b.y > root.height / 2)
      return true;
    xdotool("windowsize " + idText(id) + " 800 380");
    xdotool("windowmove " + idText(id) + " 100 " + std::to_string(root.height - 400));
    return false;
  }));
  xdotool("mousemove --window " + idText(id) + " 400 376");
  xdotool("click 3");
  const Box menu = shownMenu();
  EXPECT_TRUE(menu.inside(root));
  EXPECT_GT(menu.height, 18 * 8);  // every row, none cut off
  int x = 0, y = 0;
  rowPoint(menu, kNewWindow, x, y);
  xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  EXPECT_TRUE(within(5000, [&] { return emptyWindows() == 1; }));
  EXPECT_TRUE(popups().empty());
  EXPECT_NE(windowId(title), 0u);  // the click that opened the menu ran nothing
}

TEST_F(Program, ARightClickAtTheBottomOfAShortWindowRunsNothing) {
  Copy running(home.path(), {first});
  ASSERT_TRUE(running.started());
  rightClickAtTheBottomOfAShortWindow("QIRO [" + firstName + "]");
  running.signal(SIGTERM);
  EXPECT_EQ(running.wait(10000), 0);
}

TEST_F(Program, ARightClickAtTheBottomOfAShortWindowRunsNothingUnderAWindowManager) {
  XServer server(true, "1920x1080x24");
  ASSERT_TRUE(server.ready());
  Copy running(home.path(), {first});
  ASSERT_TRUE(running.started());
  rightClickAtTheBottomOfAShortWindow("QIRO [" + firstName + "]");
  running.signal(SIGTERM);
  EXPECT_EQ(running.wait(10000), 0);
}

// Under a window manager a click into another program's window takes the focus there: the menu
// goes away, and nothing in it was chosen.
TEST_F(Program, AClickInAnotherProgramClosesTheMenuUnderAWindowManager) {
  XServer server(true, "1920x1080x24");
  ASSERT_TRUE(server.ready());
  Copy running(home.path(), {first});
  ASSERT_TRUE(running.started());
  const std::string title = "QIRO [" + firstName + "]";
  ASSERT_TRUE(within(10000, [&] { return windowId(title) != 0; }));
  Copy another(home.path(), {"NEWAPP"});
  ASSERT_TRUE(within(10000, [&] { return windowId("QIRO") != 0; }));
  const unsigned long viewer = windowId(title), elsewhere = windowId("QIRO");
  xdotool("windowmove " + idText(viewer) + " 0 0");
  xdotool("windowmove " + idText(elsewhere) + " 1100 100");
  ASSERT_TRUE(within(5000, [&] { return boxOf(elsewhere).x >= 1100 && boxOf(viewer).x < 100; }));
  xdotool("windowactivate --sync " + idText(viewer));
  xdotool("mousemove --window " + idText(viewer) + " 60 120");
  xdotool("click 3");
  const Box menu = shownMenu();
  ASSERT_LT(menu.x + menu.width, 1100);
  xdotool("mousemove --window " + idText(elsewhere) + " 100 100 click 1");
  EXPECT_TRUE(within(5000, [&] { return popups().empty(); }));
  EXPECT_EQ(emptyWindows(), 1);  // the other program's window alone
  EXPECT_EQ(running.wait(0), -1);
  another.signal(SIGTERM);
  running.signal(SIGTERM);
  EXPECT_EQ(another.wait(10000), 0);
  EXPECT_EQ(running.wait(10000), 0);
}

TEST_F(Program, ATabDraggedOutOfTheWindowMovesIntoANewOne) {
  Copy running(home.path(), {first, other});
  ASSERT_TRUE(running.started());
  const std::string before = "QIRO [" + otherName + "]";
  ASSERT_TRUE(within(10000, [&] { return windowId(before) != 0; }));
  const std::string win = idText(windowId(before));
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
  EXPECT_TRUE(within(
      5000, [&] { return windowId("QIRO [" + firstName + "]") != 0 && windowId(before) != 0; }));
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
    ASSERT_TRUE(within(30000, [&] { return windowId(title) != 0; }));
    const std::string win = idText(windowId(title));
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
      return idText(windowId(title)) == win && windowId(torn) != 0 &&
             idText(windowId(torn)) != win && corner(torn, nx, ny);
    }));
    EXPECT_EQ(nx - x, 20);
    EXPECT_EQ(ny - y, 20);
    running.signal(SIGINT);
    EXPECT_EQ(running.wait(10000), 0);
  }
}

}  // namespace
