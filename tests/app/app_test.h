// Shared pieces of the shell's tests: the classes made once for the run, per-user directories
// of the run's own (ENV:, ENVARC:, the command ports), an application made as the program
// makes it, and the lookups of windows and tabs. An AppTest owns its application and the
// directory of its documents.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/display/headless/headless.h"
#include "host/mui.h"
#include "tests/harness/fixtures.h"

namespace apptest {

// Makes the classes, points ENV:, ENVARC: and the ports at a fresh directory.
class Environment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

// The run's per-user directory (ENV: and ENVARC: below it).
const fixtures::fs::path &runDir();

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One round of the main loop; its result (a return id or 0).
  IPTR step();
  // Rounds until done() holds, waiting for signals between them.
  void runUntil(const std::function<bool()> &done);
  // A document of `pages` pages in the test's directory.
  std::string document(const std::string &name, int pages = 2);

  std::vector<Object *> viewerWindows() const;

  fixtures::TempDir dir;
  Object *app = nullptr;
};

Object *childAt(Object *group, LONG n);
LONG childCount(Object *group);
Object *titleBar(Object *win);
LONG tabCount(Object *win);
LONG activeTab(Object *win);
// The text a tab's title shows.
std::string tabText(Object *win, LONG tab);
// The tab's document view, NULL for the placeholder.
Object *tabView(Object *win, LONG tab);
// The window title as the desktop shows it (UTF-8).
std::string windowTitle(Object *win);
qiro::display::Window *displayWindow(Object *win);
// The lines of the log window's list (ISO-8859-1), and whether the window is open.
std::vector<std::string> logLines(Object *app, bool *open);

}  // namespace apptest
