// The application's menu strip: Project, Edit, Windows and Settings, every item reaching the
// application (or the settings window and group) through its trigger notification each time it
// is chosen, and the Open Recent submenu rebuilt from the recent-file list. Each item carries
// its MEN_ id as MUIA_UserData. The application owns the strip once it is handed over as
// MUIA_Application_Menustrip. Main task only.
#pragma once

#include "host/mui.h"

enum {
  MEN_PROJECT = 1,
  MEN_ABOUT,
  MEN_OPEN_FILE,
  MEN_OPEN_URL,  // no item
  MEN_SAVE_FILE,
  MEN_TAB_NEW,
  MEN_TAB_CLOSE,  // no item
  MEN_WINDOW_NEW,
  MEN_WINDOW_CLOSE,  // no item
  MEN_EXPORT,
  MEN_OPEN_RECENT,
  MEN_PRINT,
  MEN_QUIT,
  MEN_EDIT,
  MEN_EDIT_COPY,
  MEN_WINDOWS,
  MEN_WINDOWS_LOG,
  MEN_SETTINGS,
  MEN_SETTINGS_SETTINGS,
  MEN_SETTINGS_SAVESETTINGS,
  MEN_SETTINGS_MUI,
  MEN_OPEN_RECENT0 = 100,  // the recent-file items carry no id of their own
};

// The strip with its menus and items, before the application exists; NULL when it cannot be
// made (nothing is left then).
Object *qiroCreateMenustrip(void);
// Once the application exists: every item's action. settingsWindow is opened by
// "Settings...", settings gets "Save as Default".
void qiroBindMenus(Object *strip, Object *app, Object *settingsWindow, Object *settings);
// The item with the MEN_ id in the strip, NULL when there is none.
Object *qiroMenuItem(Object *strip, ULONG id);
// The Open Recent submenu afresh from recent (count entries, newest first, ended early by the
// first NULL or empty one); each item opens its entry with MUIM_QIRO_OpenRecentFile(0, i).
void qiroSetupRecent(Object *strip, Object *app, char *const *recent, int count);
