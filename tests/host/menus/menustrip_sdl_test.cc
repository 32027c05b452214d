// The menu pop-up's own loop on the SDL back end (dummy video driver): input that SDL queues
// is read while the call runs, and a break ends it without being lost for the main loop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "host/display/sdl/sdl.h"
#include "host/mui.h"
#include "host/mui/widgets/menustrip.h"

namespace {

using qiro::display::Display;

void pushKey(uint32_t window, SDL_Scancode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
  }
}

TEST(MenuPopupSdl, ReadsQueuedKeysAndEndsOnABreak) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Display::select(Display::Backend::Sdl);
  ASSERT_EQ(Display::get().backend(), Display::Backend::Sdl);
  Object *button = MUI_NewObject(MUIC_Area, MUIA_FixHeight, 20, TAG_DONE);
  Object *win = MUI_NewObject(MUIC_Window, MUIA_Window_Width, 200, MUIA_Window_Height, 200,
                              MUIA_Window_RootObject, button, TAG_DONE);
  Object *app = MUI_NewObject(MUIC_Application, MUIA_Application_Window, win, TAG_DONE);
  set(win, MUIA_Window_Open, TRUE);
  for (int i = 0; i < 4; ++i) {  // whatever the desktop says about the new window
    ULONG sigs = 0;
    DoMethod(app, MUIM_Application_NewInput, &sigs);
  }
  Object *menu = MUI_NewObject(MUIC_Menu, MUIA_Menu_Title, "Zoom", TAG_DONE);
  for (IPTR data : {7, 8})
    DoMethod(
        menu, OM_ADDMEMBER,
        MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "item", MUIA_UserData, data, TAG_DONE));
  Object *strip = MUI_NewObject(MUIC_Menustrip, MUIA_Family_Child, menu, TAG_DONE);

  auto *w = static_cast<qiro::display::SdlWindow *>(
      reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window)));
  pushKey(w->id(), SDL_SCANCODE_DOWN);
  pushKey(w->id(), SDL_SCANCODE_DOWN);
  pushKey(w->id(), SDL_SCANCODE_RETURN);
  EXPECT_EQ(DoMethod(strip, MUIM_Menustrip_Popup, button, 0, 0, 20), 8u);

  SetSignal(0, SIGBREAKF_CTRL_C);
  Signal(FindTask(nullptr), SIGBREAKF_CTRL_C);
  EXPECT_EQ(DoMethod(strip, MUIM_Menustrip_Popup, button, 0, 0, 20), 0u);
  EXPECT_TRUE(SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C);

  MUI_DisposeObject(strip);
  MUI_DisposeObject(app);
}

}  // namespace
