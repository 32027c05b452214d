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

TEST(WindowMenu, RightButtonShowsTheApplicationStripAndReleaseChooses) {
  Menus m;
  Screen a(MUI_NewObject(MUIC_Area, TAG_DONE), 200, 200, Screen::open, nullptr,
           m.strip);  // the application's strip
  Recorder actions(a.app, MUIA_Application_MenuAction);
  Recorder sub(host::mui::FamilyMember(m.recent, 0), MUIA_Menuitem_Trigger);
  // Rows: Project, Open Recent (a submenu title), /tmp/a.pdf, About, Quit, Edit, Copy.
  auto releaseOn = [&](LONG row) {
    host::mui::SetMenuPopupIdleHook([&, row, once = true](const MenuPopupView &v) mutable {
      if (once)
        a.display().release(v.window, v.left + 4, v.rowTop(row) + v.rowHeight / 2,
                            qiro::display::kMenuUp);
      once = false;
    });
    a.display().press(a.window(), 10, 10, qiro::display::kMenuDown);
    a.run();
  };
  releaseOn(4);
  releaseOn(2);
  releaseOn(1);  // the submenu's title: nothing chosen, the pop-up stays until its input runs out
  EXPECT_EQ(actions.values, (std::vector<IPTR>{13, 100}));
  EXPECT_EQ(sub.values.size(), 1u);
}

}  // namespace
