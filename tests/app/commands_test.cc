// The command port's commands as the port runs them.
#include <fstream>

#include "app/application.h"
#include "app/commands.h"
#include "app/settings_class.h"
#include "app/qiro.h"
#include "app/requestfile.h"
#include "app/window.h"
#include "commands_helpers.h"
#include "host/mui/arexx.h"

namespace apptest {
namespace {

using Commands = AppTest;

// Calls the port's interpreter directly with the program's own command table, so no second program
// has to send the line. The value returned is the command's result code.
LONG run(Object *app, const std::string &line) {
  return host::mui::ApplicationPort::Run(app, rexxcommands, line);
}

TEST_F(Commands, OpenDecodesSpacesAndNewTabReplacesTheActiveDocument) {
  fixtures::fs::create_directories(dir / "My Docs");
  std::string spaced = fixtures::writeMultiPage(dir / "My Docs" / "a b.pdf", 1).string();
  // What the backslash form would name if it were taken as it stands.
  fixtures::fs::create_directories(dir / "My\\Docs");
  // The decoy is a real document, so an undecoded path would open without complaint; the check of
  // the tab's text is what tells the two apart.
  fixtures::writeMultiPage(dir / "My\\Docs" / "a\\b.pdf", 1);
  std::string other = document("x.pdf");
  std::string slashed = fixtures::writeMultiPage(dir / "back\\slash.pdf", 1).string();
  std::string sent = spaced;
  // "My Docs/a b.pdf" becomes "My\Docs/a\b.pdf", which is exactly the decoy's path.
  for (char &c : sent)
    if (c == ' ')
      c = '\\';
  qiroOpenFiles(app, {});
  Object *win = viewerWindows()[0];
  EXPECT_EQ(run(app, "OPEN FILE=" + sent), 0);  // fills the empty tab
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(tabText(win, 0), spaced);
  // The tab count has to stay at 1 here: NEWTAB reuses the active tab, while the plain OPEN below
  // adds one and brings the count to 2.
  EXPECT_EQ(run(app, "OPEN FILE=" + other + " NEWTAB"), 0);  // replaces it
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(tabText(win, 0), other);
  EXPECT_EQ(run(app, "OPEN FILE=\"" + slashed + "\""), 0);  // quoted, kept as it is
  EXPECT_EQ(tabCount(win), 2);
  EXPECT_EQ(tabText(win, 1), slashed);
  // The result code does not tell a failed open from a good one, so the unchanged count of 2 is
  // the real check.
  EXPECT_EQ(run(app, "OPEN FILE=" + (dir / "missing.pdf").string()), 0);  // fails, still 0
  EXPECT_EQ(tabCount(win), 2);
}

TEST_F(Commands, OpenWithoutAFileAsksForOne) {
  std::string a = document("a.pdf");
  qiroOpenFiles(app, {});
  // The answer must be queued before the command runs, because the requester is modal and is
  // served from the idle hook while run() is still waiting.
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
  // With the old file gone, the text found below can only come from this SAVE. If nothing is
  // written, the stream yields an empty string and the check fails with a message.
  fixtures::fs::remove(runDir() / "envarc" / "QIRO.config");
  set(qiroSettingsGroup(app), MUIA_QIROSettings_PSName, "RAM:out.ps");
  EXPECT_EQ(run(app, "SAVE"), 0);
  std::ifstream saved(runDir() / "envarc" / "QIRO.config");
  std::string text((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_NE(text.find("RAM:out.ps"), std::string::npos) << text;
  // The window counts its raises, and opening it may have added some, so the count is compared
  // with its value just before the command.
  auto *front = static_cast<qiro::display::HeadlessWindow *>(displayWindow(win));
  const int raised = front->raises();
  EXPECT_EQ(run(app, "APPTOFRONT"), 0);
  EXPECT_EQ(front->raises(), raised + 1);
}

using RequestFile = AppTest;

const char *request(Object *app, LONG mode, const char *file, const char *drawer,
                    const char *path) {
  return reinterpret_cast<const char *>(
      DoMethod(app, MUIM_QIRO_RequestFile, mode, file, drawer, path));
}

// Four steps serve five requests. The last finds the queue empty and so is cancelled, yet its
// title is still recorded, since the hook stores the title before it looks for a step.
TEST_F(RequestFile, ModesTitlesAndAnswers) {
  const std::string d = dir.path().string(), saved = (dir / "x.pdf").string();
  const char *none = nullptr;
  Requesters requesters({pressOk, confirm(""), confirm(std::string(1100, 'a')), pressOk});
  // Save with a path to start from: its drawer and its name.
  EXPECT_STREQ(request(app, QIRO_REQUEST_SAVE, none, none, saved.c_str()), saved.c_str());
  // Open, confirmed without a name: nothing.
  EXPECT_EQ(request(app, QIRO_REQUEST_OPEN, none, d.c_str(), none), nullptr);
  // A name too long for the path: nothing, not the drawer alone.
  EXPECT_EQ(request(app, QIRO_REQUEST_OPEN, none, d.c_str(), none), nullptr);
  // Drawers only: the drawer.
  EXPECT_STREQ(request(app, QIRO_REQUEST_OPEN | QIRO_REQUEST_DRAWERS, none, d.c_str(), none),
               d.c_str());
  // Cancelled: nothing.
  EXPECT_EQ(request(app, QIRO_REQUEST_SAVE, none, none, none), nullptr);
  EXPECT_EQ(requesters.titles,
            (std::vector<std::string>{"Select File to Save...", "Select File to Open...",
                                      "Select File to Open...", "Select Drawer...",
                                      "Select File to Save..."}));
}

}  // namespace
}  // namespace apptest
