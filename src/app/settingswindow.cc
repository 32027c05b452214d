// The settings window: the group, the button row and the notifications of the buttons.
#include "app/settingswindow.h"

#include "app/settings_class.h"
#include "support/qiro_locale.h"

namespace {
// Builds the settings group and its three buttons from the inside out, then hands all of them back
// in one struct. Creation and binding are two steps: the window must exist before the application
// object does, while the buttons can notify the application only once it exists. So
// BindSettingsWindow has to follow a successful CreateSettingsWindow.
constexpr const char *kTitle = "QIRO \xb7 Setttings";  // ISO-8859-1, as every toolkit text
}  // namespace

SettingsWindow CreateSettingsWindow() {
  SettingsWindow w{};
  w.settings = NewObject(getQIROSettingsClass(), nullptr, MUIA_Frame, MUIV_Frame_Group, TAG_DONE);
  w.save = MUI_MakeObject(MUIO_Button, locale_getstr(MSG_SAVE_ID));
  w.use = MUI_MakeObject(MUIO_Button, locale_getstr(MSG_USE_ID));
  w.cancel = MUI_MakeObject(MUIO_Button, locale_getstr(MSG_CANCEL_ID));
  Object *buttons = MUI_NewObject(
      MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, w.save, MUIA_Group_Child, w.use,
      MUIA_Group_Child, MUI_MakeObject(MUIO_HSpace, 0), MUIA_Group_Child, w.cancel, TAG_DONE);
  Object *root =
      MUI_NewObject(MUIC_Group, MUIA_Group_Child, w.settings, MUIA_Group_Child, buttons, TAG_DONE);
  w.window = MUI_NewObject(MUIC_Window, MUIA_Window_Title, kTitle, MUIA_Window_Width,
                           MUIV_Window_Width_Screen(30), MUIA_Window_Height,
                           MUIV_Window_Height_Screen(40), MUIA_Window_ID,
                           MAKE_ID('Q', 'I', 'S', 'T'), MUIA_Window_RootObject, root, TAG_DONE);
  // All seven objects are checked together, so a caller need only test the window pointer: a
  // partial result comes back as an all-null struct.
  if (!w.window || !root || !buttons || !w.settings || !w.save || !w.use || !w.cancel) {
    MUI_DisposeObject(w.window);  // with whatever of the rest it holds
    return {};
  }
  DoMethod(w.window, MUIM_Notify, MUIA_Window_CloseRequest, TRUE, MUIV_Notify_Self, 3, MUIM_Set,
           MUIA_Window_Open, FALSE);
  return w;
}

void BindSettingsWindow(const SettingsWindow &w, Object *app, ULONG useMethod, ULONG saveMethod,
                        ULONG cancelMethod) {
  // Pressed turning FALSE is the release of the button, which completes a click. The 1 counts the
  // words that follow, here just the method ID.
  DoMethod(w.cancel, MUIM_Notify, MUIA_Pressed, FALSE, app, 1, cancelMethod);
  DoMethod(w.save, MUIM_Notify, MUIA_Pressed, FALSE, app, 1, saveMethod);
  DoMethod(w.use, MUIM_Notify, MUIA_Pressed, FALSE, app, 1, useMethod);
}
