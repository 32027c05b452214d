// The command port's commands as the port runs them.
#include <fstream>

#include "app/application.h"
#include "app/commands.h"
#include "app/settings_class.h"
#include "app/qiro.h"
#include "app/window.h"
#include "commands_helpers.h"
#include "host/mui/arexx.h"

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

}  // namespace
}  // namespace apptest
