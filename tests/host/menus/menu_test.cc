// Window menus: the right mouse button shows the application's strip, shortcuts choose items,
// and a choice notifies the item's trigger and the application's menu action.
#include <gtest/gtest.h>

#include <functional>

#include "host/mui/widgets/menupopup.h"
#include "host/mui/widgets/menustrip.h"
#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/recorder.h"
#include "tests/harness/screen.h"

using harness::Recorder;
using harness::Screen;
using host::mui::MenuPopupView;

namespace {

// A strip like the viewer's: Project (a submenu, a bar, two items with shortcuts) and Edit.
struct Menus {
  Object *quit = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "Quit", MUIA_Menuitem_Shortcut,
                               "Q", MUIA_UserData, 13, TAG_DONE);
  Object *about = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "About...",
                                MUIA_Menuitem_Shortcut, "?", MUIA_UserData, 2, TAG_DONE);
  Object *recent = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "Open Recent...", TAG_DONE);
  Object *copy = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "Copy", MUIA_Menuitem_Shortcut,
                               "C", MUIA_UserData, 15, TAG_DONE);
  Object *strip;
  Menus() {
    DoMethod(recent, MUIM_Family_AddTail,
             MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "/tmp/a.pdf", MUIA_UserData, 100,
                           TAG_DONE));
    Object *project = MUI_NewObject(
        MUIC_Menu, MUIA_Menu_Title, "Project", MUIA_Family_Child, recent, MUIA_Family_Child,
        MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, NM_BARLABEL, TAG_DONE), MUIA_Family_Child,
        about, MUIA_Family_Child, quit, TAG_DONE);
    Object *edit =
        MUI_NewObject(MUIC_Menu, MUIA_Menu_Title, "Edit", MUIA_Family_Child, copy, TAG_DONE);
    strip = MUI_NewObject(MUIC_Menustrip, MUIA_Family_Child, project, MUIA_Family_Child, edit,
                          TAG_DONE);
  }
  ~Menus() { host::mui::SetMenuPopupIdleHook(nullptr); }
};

TEST(WindowMenu, ShortcutsChooseItemsWithTheCommandKey) {
  Menus m;
  Screen a(MUI_NewObject(MUIC_Area, TAG_DONE), 200, 200, Screen::open, m.strip,
           nullptr);  // the window's own strip
  Recorder actions(a.app, MUIA_Application_MenuAction);
  Recorder trig(m.quit, MUIA_Menuitem_Trigger);
  a.display().key(a.window(), 0x10, IEQUALIFIER_CONTROL);                       // q
  a.display().key(a.window(), 0x3A, IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT);  // ?
  a.display().key(a.window(), 0x33, IEQUALIFIER_RCOMMAND);                      // c
  a.display().key(a.window(), 0x34, IEQUALIFIER_CONTROL);                       // v: no item
  a.display().key(a.window(), 0x10);  // q alone: not a shortcut
  a.run();
  EXPECT_EQ(actions.values, (std::vector<IPTR>{13, 2, 15}));
  EXPECT_EQ(trig.values, (std::vector<IPTR>{reinterpret_cast<IPTR>(m.quit)}));
  set(m.copy, MUIA_Menuitem_Enabled, FALSE);
  a.display().key(a.window(), 0x33, IEQUALIFIER_CONTROL);
  a.run();
  EXPECT_EQ(actions.values.size(), 3u);
}

// The right button as a user works it, the menu opening at the point of the press. Rows:
// Project, Open Recent (a submenu of /tmp/a.pdf), About, Quit, Edit, Copy.
struct RightButton {
  Menus m;
  Screen a{MUI_NewObject(MUIC_Area, TAG_DONE), 200, 200, Screen::open, nullptr, m.strip};
  Recorder actions{a.app, MUIA_Application_MenuAction};
  std::vector<MenuPopupView> waits;  // the deepest popup at each wait for input

  // Presses the right button at x, y of the window; each step runs at a wait of the menu.
  void run(LONG x, LONG y, std::vector<std::function<void(const MenuPopupView &)>> steps) {
    host::mui::SetMenuPopupIdleHook([&, steps](const MenuPopupView &v) {
      const size_t n = waits.size();
      waits.push_back(v);
      if (n < steps.size())
        steps[n](v);
    });
    a.display().press(a.window(), x, y, qiro::display::kMenuDown);
    a.run();
  }
  void release(qiro::display::Window *w, LONG x, LONG y) {
    a.display().release(w, x, y, qiro::display::kMenuUp);
  }
  static LONG mid(const MenuPopupView &v, LONG row) { return v.rowTop(row) + v.rowHeight / 2; }
};

TEST(WindowMenu, ARightClickOpensTheMenuAndAClickOnAnItemChoosesIt) {
  RightButton r;
  r.run(10, 10,
        {[&](const MenuPopupView &) { r.release(r.a.window(), 10, 10); },
         [&](const MenuPopupView &v) { r.a.display().click(v.window, 4, r.mid(v, 3)); }});
  EXPECT_EQ(r.actions.values, (std::vector<IPTR>{13}));
  ASSERT_EQ(r.waits.size(), 2u);  // still open after the release
  EXPECT_EQ(r.waits[0].left, 10);
  EXPECT_EQ(r.waits[0].top, 10);
}

TEST(WindowMenu, ARightClickNearTheBottomOfTheWindowChoosesNothing) {
  RightButton r;
  r.run(100, 195, {[&](const MenuPopupView &) { r.release(r.a.window(), 100, 195); }});
  EXPECT_TRUE(r.actions.values.empty());
  ASSERT_EQ(r.waits.size(), 2u);  // open until its input ran out
}

TEST(WindowMenu, DraggingToAnItemAndReleasingChoosesIt) {
  RightButton r;
  r.run(10, 10, {[&](const MenuPopupView &v) { r.release(v.window, 4, r.mid(v, 5)); }});
  EXPECT_EQ(r.actions.values, (std::vector<IPTR>{15}));
}

TEST(WindowMenu, DraggingIntoTheSubmenuChoosesARecentFile) {
  RightButton r;
  Recorder sub(host::mui::FamilyMember(r.m.recent, 0), MUIA_Menuitem_Trigger);
  r.run(10, 10,
        {[&](const MenuPopupView &v) { r.a.display().move(v.window, 4, r.mid(v, 1)); },
         [&](const MenuPopupView &v) { r.release(v.window, 4, r.mid(v, 0)); }});
  ASSERT_EQ(r.waits.size(), 2u);
  EXPECT_EQ(r.waits[1].level, 1);
  EXPECT_EQ(r.actions.values, (std::vector<IPTR>{100}));
  EXPECT_EQ(sub.values.size(), 1u);
}

TEST(WindowMenu, AReleaseOutsideEveryItemChoosesNothingAndCloses) {
  struct Case {
    const char *what;
    std::function<void(RightButton &, const MenuPopupView &)> drag;
    size_t waits;
  } cases[] = {
      {"in the window, away from the menu",
       [](RightButton &r, const MenuPopupView &) { r.release(r.a.window(), 150, 150); }, 1},
      {"on the menu's title: it stays",
       [](RightButton &r, const MenuPopupView &v) { r.release(v.window, 4, r.mid(v, 0)); }, 2},
      {"on the submenu's row: it stays",
       [](RightButton &r, const MenuPopupView &v) { r.release(v.window, 4, r.mid(v, 1)); }, 2},
  };
  for (const Case &c : cases) {
    RightButton r;
    r.run(10, 10, {[&](const MenuPopupView &v) { c.drag(r, v); }});
    EXPECT_TRUE(r.actions.values.empty()) << c.what;
    EXPECT_EQ(r.waits.size(), c.waits) << c.what;
  }
}

}  // namespace
