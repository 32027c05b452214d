// The real program's windows on the suite's X server, with and without a window manager: a
// window that opens or that a command brings forward is in front with the focus, a requester
// stays above the window it belongs to, and the log window closes by its close gadget alone.
#include <optional>
#include <sstream>

#include "desktop.h"

namespace {

using namespace programtest;

const std::string kLogName = "QIRO \xc2\xb7 Log", kPrintName = "QIRO \xc2\xb7 Print Document",
                  kPrintError = "QIRO  Print Document Error";

// The window in front of the others and with the focus.
bool inFront(unsigned long w, const std::vector<unsigned long> &others) {
  std::vector<unsigned long> all = others;
  all.push_back(w);
  return topmost(all) == w && focused() == w;
}

// Each test runs twice, on an X server of its own: bare and under openbox.
class Front : public Program, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Program::SetUp();
    if (IsSkipped())
      return;
    server.emplace(wm, "1920x1080x24");
    ASSERT_TRUE(server->ready());
  }
  void TearDown() override { server.reset(); }

  // A window to the front as a user brings it: through the manager, or raised and focused.
  void bringForward(unsigned long w) {
    if (wm)
      xdotool("windowactivate " + idText(w));
    else
      xdotool("windowraise " + idText(w)), xdotool("windowfocus " + idText(w));
  }
  const bool wm = GetParam();
  std::optional<XServer> server;
};

TEST_P(Front, TheLogWindowOpensInFrontAndLogBringsItBack) {
  Copy running(home.path(), {first});
  ASSERT_TRUE(running.started());
  const std::string title = "QIRO [" + firstName + "]";
  ASSERT_TRUE(within(10000, [&] { return windowId(title) != 0; }));
  const unsigned long viewer = windowId(title);
  chooseFromMenu(viewer, 60, 120, kLog);
  ASSERT_TRUE(within(5000, [&] { return windowId(kLogName) != 0; }));
  const unsigned long log = windowId(kLogName);
  EXPECT_TRUE(within(5000, [&] { return inFront(log, {viewer}); }));

  bringForward(viewer);
  ASSERT_TRUE(within(5000, [&] { return inFront(viewer, {log}); }));
  chooseFromMenu(viewer, 60, 120, kLog);
  EXPECT_TRUE(within(5000, [&] { return inFront(log, {viewer}); }));

  running.signal(SIGTERM);
  EXPECT_EQ(running.wait(10000), 0);
}

TEST_P(Front, ThePrintErrorRequesterStaysAboveThePrintDialog) {
  fs::create_directories(env());
  fixtures::writeFile(
      env() / "QIRO.config",
      "MUIA_QIROSettings_PSName " + (docs.path() / "missing" / "x.ps").string() + "\n");
  Copy running(home.path(), {first});
  ASSERT_TRUE(running.started());
  const std::string title = "QIRO [" + firstName + "]";
  ASSERT_TRUE(within(10000, [&] { return windowId(title) != 0; }));
  const unsigned long viewer = windowId(title);
  xdotool("key --window " + idText(viewer) + " ctrl+p");
  ASSERT_TRUE(within(5000, [&] { return windowId(kPrintName) != 0; }));
  const unsigned long print = windowId(kPrintName);
  EXPECT_TRUE(within(5000, [&] { return inFront(print, {viewer}); }));

  const Box dialog = boxOf(print);  // "Print" is the first of the buttons along the bottom
  xdotool("mousemove " + std::to_string(dialog.x + dialog.width / 8) + " " +
          std::to_string(dialog.y + dialog.height - 8) + " click 1");
  ASSERT_TRUE(within(5000, [&] { return windowId(kPrintError) != 0; }));
  const unsigned long error = windowId(kPrintError);
  EXPECT_TRUE(within(5000, [&] { return inFront(error, {viewer, print}); }));
  const std::string transient = output("/usr/bin/xprop -id " + idText(error) + " WM_TRANSIENT_FOR");
  EXPECT_EQ(std::strtoul(transient.substr(transient.find('#') + 1).c_str(), nullptr, 0), print)
      << transient;
  if (wm) {
    xdotool("windowraise " + idText(print));  // the manager keeps the requester above it
    EXPECT_TRUE(within(5000, [&] { return topmost({print, error}) == error; }));
  }

  const Box req = boxOf(error);  // its one button, "OK", along the bottom
  xdotool("mousemove " + std::to_string(req.x + req.width / 2) + " " +
          std::to_string(req.y + req.height - 8) + " click 1");
  EXPECT_TRUE(within(5000, [&] { return windowId(kPrintError) == 0; }));
  running.signal(SIGTERM);
  EXPECT_EQ(running.wait(10000), 0);
}

TEST_P(Front, AHandOverBringsTheViewerWindowToTheFront) {
  Copy running(home.path(), {first});
  ASSERT_TRUE(running.started());
  const std::string title = "QIRO [" + firstName + "]";
  ASSERT_TRUE(within(10000, [&] { return windowId(title) != 0 && fs::exists(port(1)); }));
  const unsigned long viewer = windowId(title);
  Copy newapp(home.path(), {"NEWAPP"});  // another program's window in front of it
  ASSERT_TRUE(within(10000, [&] { return emptyWindows() == 1; }));
  std::istringstream ids(output("/usr/bin/xdotool search --name '^QIRO$'"));
  unsigned long cover = 0;
  ids >> cover;
  bringForward(cover);
  ASSERT_TRUE(within(5000, [&] { return inFront(cover, {viewer}); }));

  Copy second(home.path(), {other});
  EXPECT_EQ(second.wait(10000), 0);
  EXPECT_TRUE(within(5000, [&] { return inFront(viewer, {cover}); }));
  newapp.signal(SIGTERM);
  running.signal(SIGTERM);
  EXPECT_EQ(newapp.wait(10000), 0);
  EXPECT_EQ(running.wait(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, Front, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) {
                           return p.param ? "UnderAWindowManager" : "WithoutAWindowManager";
                         });

}  // namespace
