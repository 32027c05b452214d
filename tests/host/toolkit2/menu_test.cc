// Window menus: the right mouse button shows the application's strip, shortcuts choose items,
// and a choice notifies the item's trigger and the application's menu action.
#include <gtest/gtest.h>

#include <functional>

#include "host/mui/widgets/menupopup.h"
#include "host/mui/widgets/menustrip.h"
#include "ui.h"

using namespace widgets_test;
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

// An application with one open window; the strip goes to the window or to the application.
struct App {
  qiro::display::HeadlessDisplay &d = qiro::display::HeadlessDisplay::get();
  Object *app, *win;
  App(Object *windowStrip, Object *appStrip) {
    win = MUI_NewObject(MUIC_Window, MUIA_Window_Title, "Menus", MUIA_Window_Width, 200,
                        MUIA_Window_Height, 200, MUIA_Window_Menustrip, windowStrip,
                        MUIA_Window_RootObject, MUI_NewObject(MUIC_Area, TAG_DONE), TAG_DONE);
    app = MUI_NewObject(MUIC_Application, MUIA_Application_Menustrip, appStrip,
                        MUIA_Application_Window, win, TAG_DONE);
    set(win, MUIA_Window_Open, TRUE);
  }
  ~App() { MUI_DisposeObject(app); }
  qiro::display::Window *window() const {
    return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  }
  void run() {
    ULONG sigs = 0;
    DoMethod(app, MUIM_Application_NewInput, &sigs);
  }
};

TEST(WindowMenu, ShortcutsChooseItemsWithTheCommandKey) {
  Menus m;
  App a(m.strip, nullptr);  // the window's own strip
  Recorder actions(a.app, MUIA_Application_MenuAction);
  Recorder trig(m.quit, MUIA_Menuitem_Trigger);
  a.d.key(a.window(), 0x10, IEQUALIFIER_CONTROL);                       // q
  a.d.key(a.window(), 0x3A, IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT);  // ?
  a.d.key(a.window(), 0x33, IEQUALIFIER_RCOMMAND);                      // c
  a.d.key(a.window(), 0x34, IEQUALIFIER_CONTROL);                       // v: no item
  a.d.key(a.window(), 0x10);                                            // q alone: not a shortcut
  a.run();
  EXPECT_EQ(actions.values, (std::vector<IPTR>{13, 2, 15}));
  EXPECT_EQ(trig.values, (std::vector<IPTR>{reinterpret_cast<IPTR>(m.quit)}));
  set(m.copy, MUIA_Menuitem_Enabled, FALSE);
  a.d.key(a.window(), 0x33, IEQUALIFIER_CONTROL);
  a.run();
  EXPECT_EQ(actions.values.size(), 3u);
}

TEST(WindowMenu, RightButtonShowsTheApplicationStripAndReleaseChooses) {
  Menus m;
  App a(nullptr, m.strip);
  Recorder actions(a.app, MUIA_Application_MenuAction);
  Recorder sub(host::mui::FamilyMember(m.recent, 0), MUIA_Menuitem_Trigger);
  // Rows: Project, Open Recent (a submenu title), /tmp/a.pdf, About, Quit, Edit, Copy.
  auto releaseOn = [&](LONG row) {
    host::mui::SetMenuPopupIdleHook([&, row, once = true](const MenuPopupView &v) mutable {
      if (once)
        a.d.release(v.window, v.left + 4, v.rowTop(row) + v.rowHeight / 2, qiro::display::kMenuUp);
      once = false;
    });
    a.d.press(a.window(), 10, 10, qiro::display::kMenuDown);
    a.run();
  };
  releaseOn(4);
  releaseOn(2);
  releaseOn(1);  // the submenu's title: nothing chosen, the pop-up stays until its input runs out
  EXPECT_EQ(actions.values, (std::vector<IPTR>{13, 100}));
  EXPECT_EQ(sub.values.size(), 1u);
}

}  // namespace
