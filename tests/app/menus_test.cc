// The menu strip: each item reaches what it names, the shortcut keys choose items, and the
// Open Recent submenu follows the recent-file list.
#include "app/application.h"
#include "app/qiro.h"
#include "app/window.h"
#include "commands_helpers.h"
#include "host/exec/debug.h"
#include "host/mui/widgets/menuentry.h"

namespace apptest {
namespace {

using Menus = AppTest;

// The cases run in table order on one application and build on each other's state. Two tabs, for
// example, means the one from a.pdf plus the one MEN_TAB_NEW adds, and two windows means the first
// plus the one from MEN_WINDOW_NEW.
TEST_F(Menus, EveryItemReachesItsTarget) {
  qiroOpenFiles(app, {document("a.pdf")});
  Object *win = viewerWindows()[0];
  auto windows = [&] { return viewerWindows().size(); };
  struct Case {
    ULONG id;
    std::function<bool()> done;
  };
  // Looked up before any item is chosen: the settings window already exists as an object while
  // closed, so its case merely has to check that it opened.
  Object *settingsWin = windowTitled(app, "QIRO \xb7 Setttings");
  ASSERT_TRUE(settingsWin);
  std::string debug;
  host::SetDebugSink([&](const std::string &text) { debug += text; });
  Requesters requesters;  // every requester is cancelled
  // Removed first, so that finding the file later shows that the save item wrote it.
  fixtures::fs::remove(runDir() / "envarc" / "QIRO.config");
  const Case cases[] = {
      {MEN_PRINT,
       [&] {
         // The state is noted before the window is closed again, so the printer window does not
         // stay open during the cases that follow.
         const bool open = isOpen(printerWindow(app));
         set(printerWindow(app), MUIA_Window_Open, FALSE);
         return open;
       }},
      {MEN_TAB_NEW, [&] { return tabCount(win) == 2; }},
      {MEN_OPEN_FILE, [&] { return requesters.titles.back() == "Select File to Open..."; }},
      {MEN_SAVE_FILE, [&] { return requesters.titles.back() == "Select File to Save..."; }},
      {MEN_EXPORT, [&] { return debug.find("QIRO_ExportDocument\n") != std::string::npos; }},
      {MEN_ABOUT, [&] { return isOpen(windowTitled(app, "About")); }},
      {MEN_EDIT_COPY, [&] { return true; }},  // without a selection: see the hand-off tests
      {MEN_WINDOWS_LOG, [&] { return isOpen(windowTitled(app, "QIRO \xb7 Log")); }},
      {MEN_SETTINGS_SETTINGS, [&] { return isOpen(settingsWin); }},
      {MEN_SETTINGS_SAVESETTINGS,
       [&] { return fixtures::fs::exists(runDir() / "envarc" / "QIRO.config"); }},
      {MEN_WINDOW_NEW, [&] { return windows() == 2; }},
  };
  for (const Case &c : cases) {
    // A missing item stops the test, while an item without its effect is reported by its id and
    // the remaining cases still run.
    ASSERT_TRUE(menuItem(app, c.id)) << c.id;
    choose(app, c.id);
    EXPECT_TRUE(c.done()) << "item " << c.id;
  }
  // The sink appends to the local string debug through a reference, so it must not outlive that
  // string.
  host::SetDebugSink({});
  // One requester for opening and one for saving; any other item that raised one would change this
  // count.
  EXPECT_EQ(requesters.titles.size(), 2u);
  EXPECT_EQ(tabCount(win), 2);  // the cancelled requesters opened and saved nothing
}

TEST_F(Menus, QuitEndsTheLoopAndTheToolkitItemOpensTheLogWithItsLine) {
  qiroOpenFiles(app, {});
  choose(app, MEN_SETTINGS_MUI);
  bool open = false;
  EXPECT_EQ(logLines(app, &open).size(), 1u);
  EXPECT_TRUE(open);
  choose(app, MEN_QUIT);
  // Choosing Quit does not tear the application down by itself: the quit id comes out of the next
  // step of the loop, where the caller acts on it.
  EXPECT_EQ(step(), MUIV_Application_ReturnID_Quit);
}

// No file is opened beforehand, so there is no viewer window at first. The confirmed requester
// then has to give one window whose single tab holds the document, with no empty tab beside it.
TEST_F(Menus, NewTabWithoutAnActiveWindowDoesNothingAndOpenMakesAWindowFirst) {
  choose(app, MEN_TAB_NEW);
  EXPECT_TRUE(viewerWindows().empty());
  std::string a = document("a.pdf");
  Requesters requesters({confirm(a)});
  choose(app, MEN_OPEN_FILE);
  ASSERT_EQ(viewerWindows().size(), 1u);
  Object *win = viewerWindows()[0];
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(tabText(win, 0), a);
}

TEST_F(Menus, ShortcutKeysChooseTheirItems) {
  qiroOpenFiles(app, {});
  Object *win = viewerWindows()[0];
  auto &display = qiro::display::HeadlessDisplay::get();
  // The code is a raw key position, not a character. The key is handled in the following step, so
  // the tab count is checked after that.
  display.key(displayWindow(win), 0x14, IEQUALIFIER_CONTROL);  // T: New Tab
  step();
  EXPECT_EQ(tabCount(win), 2);
  display.key(displayWindow(win), 0x36, IEQUALIFIER_CONTROL);  // N: New Window
  step();
  EXPECT_EQ(viewerWindows().size(), 2u);
  // Here the result of the step is itself the check, as it carries the quit id.
  display.key(displayWindow(win), 0x10, IEQUALIFIER_CONTROL);  // Q: Quit
  EXPECT_EQ(step(), MUIV_Application_ReturnID_Quit);
}

// Collects the submenu's titles from top to bottom, ending at the first index that has no member;
// an empty submenu gives an empty vector.
std::vector<std::string> recentItems(Object *app) {
  std::vector<std::string> out;
  Object *submenu = menuItem(app, MEN_OPEN_RECENT);
  for (ULONG i = 0; Object *item = host::mui::FamilyMember(submenu, i); i++)
    out.push_back(reinterpret_cast<const char *>(xget(item, MUIA_Menuitem_Title)));
  return out;
}

TEST_F(Menus, OpenRecentFollowsTheListAndOpensItsEntries) {
  std::string a = document("a.pdf"), b = document("b.pdf");
  EXPECT_TRUE(recentItems(app).empty());
  qiroOpenFiles(app, {a, b});
  // Newest first: a.pdf is opened before b.pdf, so b.pdf stands on top.
  EXPECT_EQ(recentItems(app), (std::vector<std::string>{b, a}));
  Object *win = viewerWindows()[0];
  // Index 1 is the second entry, a.pdf. Opening it adds a third tab at index 2, even though the
  // same document is already open in the first.
  host::mui::ChooseMenuitem(app, host::mui::FamilyMember(menuItem(app, MEN_OPEN_RECENT), 1));
  EXPECT_EQ(tabCount(win), 3);
  EXPECT_EQ(tabText(win, 2), a);
  EXPECT_EQ(recentItems(app), (std::vector<std::string>{b, a}));  // an old entry stays put
  // The list read back at start makes the submenu too.
  std::string store = (dir / "store").string();
  ASSERT_TRUE(DoMethod(app, MUIM_Application_Save, store.c_str()));
  // A second application lives beside the first and starts from the stored file, so its submenu
  // must come from loading and not from files opened in it.
  Object *again = qiroCreateApplication();
  ASSERT_TRUE(DoMethod(again, MUIM_Application_Load, store.c_str()));
  EXPECT_EQ(recentItems(again), (std::vector<std::string>{b, a}));
  MUI_DisposeObject(again);
}

}  // namespace
}  // namespace apptest
