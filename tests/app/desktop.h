// The X desktop as a user's tools see it (xwininfo, xprop, xdotool): the program's windows and
// popups, the stacking order, the window with the focus, and the right-button menu.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "program_copy.h"

namespace programtest {

inline std::string output(const std::string &cmd) {
  std::string out;
  if (FILE *p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p))
      out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline int xdotool(const std::string &args) {
  return std::system(("/usr/bin/xdotool " + args + " >/dev/null 2>&1").c_str());
}

// The X window of that name (0 when there is none).
inline unsigned long windowId(const std::string &name) {
  const std::string info = output("/usr/bin/xwininfo -name '" + name + "'");
  const char *at = std::strstr(info.c_str(), "Window id: ");
  return at ? std::strtoul(at + 11, nullptr, 0) : 0;
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool inside(const Box &outer) const {
    return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
           y + height <= outer.y + outer.height;
  }
};

// A window's place on the screen and its size; which is "-id N" or "-root".
inline Box boxOf(const std::string &which) {
  const std::string info = output("/usr/bin/xwininfo " + which);
  Box b;
  auto number = [&](const char *label) {
    const char *at = std::strstr(info.c_str(), label);
    return at ? std::atoi(at + std::strlen(label)) : 0;
  };
  b.x = number("Absolute upper-left X:"), b.y = number("Absolute upper-left Y:");
  b.width = number("Width:"), b.height = number("Height:");
  return b;
}

inline Box boxOf(unsigned long id) {
  return boxOf("-id " + std::to_string(id));
}

// The program's popups on the screen: override-redirect windows, mapped, without a name.
inline std::vector<unsigned long> popups() {
  std::vector<unsigned long> ids;
  std::istringstream tree(output("/usr/bin/xwininfo -root -children"));
  for (std::string line; std::getline(tree, line);) {
    if (line.find("(has no name): (\"qiro\"") == std::string::npos)
      continue;
    const unsigned long id = std::strtoul(line.c_str(), nullptr, 0);
    const std::string info = output("/usr/bin/xwininfo -id " + std::to_string(id));
    if (info.find("Override Redirect State: yes") != std::string::npos &&
        info.find("Map State: IsViewable") != std::string::npos)
      ids.push_back(id);
  }
  return ids;
}

// The client windows bottom to top: as the window manager reports them when one runs, else as
// the X server stacks the root's children.
inline std::vector<unsigned long> stacking() {
  std::vector<unsigned long> ids;
  const std::string wm = output("/usr/bin/xprop -root _NET_CLIENT_LIST_STACKING");
  if (const char *at = std::strstr(wm.c_str(), "# ")) {
    for (const char *p = at + 2; *p;) {
      char *end = nullptr;
      const unsigned long id = std::strtoul(p, &end, 0);
      if (end == p)
        break;
      ids.push_back(id);
      p = end + std::strspn(end, ", \n");
    }
    return ids;
  }
  std::istringstream tree(output("/usr/bin/xwininfo -root -children"));
  for (std::string line; std::getline(tree, line);)  // listed top first
    if (line.find("     0x") == 0)
      ids.insert(ids.begin(), std::strtoul(line.c_str(), nullptr, 0));
  return ids;
}

inline unsigned long topmost(const std::vector<unsigned long> &candidates) {
  const std::vector<unsigned long> order = stacking();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    for (unsigned long c : candidates)
      if (*it == c)
        return c;
  return 0;
}

inline unsigned long focused() {
  return std::strtoul(output("/usr/bin/xdotool getwindowfocus").c_str(), nullptr, 0);
}

// A window id as xdotool takes it.
inline std::string idText(unsigned long id) {
  return std::to_string(id);
}

// Viewer windows without a document are named "QIRO".
inline int emptyWindows() {
  std::istringstream ids(output("/usr/bin/xdotool search --name '^QIRO$'"));
  int n = 0;
  for (std::string line; std::getline(ids, line);)
    n++;
  return n;
}

// The application's menu has 18 rows (four titles, fourteen items) of one height.
constexpr int kMenuRows = 18, kNewWindow = 1, kLog = 13;

// The middle of a row of the menu on the screen.
inline void rowPoint(const Box &menu, int row, int &x, int &y) {
  const int height = (menu.height - 4) / kMenuRows;
  x = menu.x + 20, y = menu.y + 2 + row * height + height / 2;
}

// The one popup of the program, once it shows.
inline Box shownMenu() {
  EXPECT_TRUE(within(5000, [] { return popups().size() == 1; }))
      << output("/usr/bin/xwininfo -root -children");
  const std::vector<unsigned long> ids = popups();
  return ids.empty() ? Box{} : boxOf(ids[0]);
}

// A right-click at x, y of the window, then a click on a row of the menu it opened.
inline void chooseFromMenu(unsigned long window, int x, int y, int row) {
  xdotool("mousemove --window " + idText(window) + " " + std::to_string(x) + " " +
          std::to_string(y));
  xdotool("click 3");
  int rx = 0, ry = 0;
  rowPoint(shownMenu(), row, rx, ry);
  xdotool("mousemove " + std::to_string(rx) + " " + std::to_string(ry) + " click 1");
}

}  // namespace programtest
