// The menu tree as a table walked once, and the Open Recent submenu.
#include "app/menus.h"

#include <vector>

#include "app/application.h"
#include "app/settings_class.h"
#include "host/mui/widgets/family.h"
#include "host/mui/widgets/menustrip.h"
#include "support/qiro_locale.h"

namespace {

// One row: a menu (title only), an item of the menu above, or a bar (no id, no title).
struct Row {
  bool menu;
  ULONG id;
  LONG msg;  // catalog id; 0 for a bar
  const char *key;
};

constexpr Row kRows[] = {
    {true, MEN_PROJECT, MSG_MENU_PROJECT_ID, nullptr},
    {false, MEN_WINDOW_NEW, MSG_MENU_NEWWIN_ID, "N"},
    {false, MEN_TAB_NEW, MSG_MENU_NEWTAB_ID, "T"},
    {false, MEN_OPEN_FILE, MSG_MENU_FILE_ID, nullptr},
    {false, MEN_OPEN_RECENT, MSG_MENU_RECENT_ID, nullptr},
    {false, MEN_SAVE_FILE, MSG_MENU_SAVE_ID, nullptr},
    {false, MEN_EXPORT, MSG_MENU_EXPORT_ID, nullptr},
    {false, MEN_PRINT, MSG_MENU_PRINT_ID, "P"},
    {false, 0, 0, nullptr},
    {false, MEN_ABOUT, MSG_MENU_ABOUT_ID, "?"},
    {false, 0, 0, nullptr},
    {false, MEN_QUIT, MSG_MENU_QUIT_ID, "Q"},
    {true, MEN_EDIT, MSG_MENU_EDIT_ID, nullptr},
    {false, MEN_EDIT_COPY, MSG_MENU_COPY_ID, "C"},
    {true, MEN_WINDOWS, MSG_MENU_WINDOWS_ID, nullptr},
    {false, MEN_WINDOWS_LOG, MSG_MENU_LOG_ID, nullptr},
    {true, MEN_SETTINGS, MSG_MENU_SETTINGS_ID, nullptr},
    {false, MEN_SETTINGS_SETTINGS, MSG_MENU_SETTINGS_SETTINGS_ID, nullptr},
    {false, MEN_SETTINGS_SAVESETTINGS, MSG_MENU_SETTINGS_SAVE_ID, nullptr},
    {false, MEN_SETTINGS_MUI, MSG_MENU_SETTINGS_MUI_ID, nullptr},
};

Object *makeItem(const Row &r) {
  CONST_STRPTR title = r.msg ? locale_getstr(r.msg) : NM_BARLABEL;
  return MenuitemObject, MUIA_Menuitem_Title, title, MUIA_UserData, r.id, r.key ? MUIA_Menuitem_Shortcut : TAG_IGNORE,
         r.key, TAG_DONE);
}

// tags followed by every member as MUIA_Family_Child, ended.
TagItem *children(std::vector<TagItem> &tags, const std::vector<Object *> &members) {
  for (Object *member : members)
    tags.push_back({MUIA_Family_Child, reinterpret_cast<IPTR>(member)});
  tags.push_back({TAG_DONE, 0});
  return tags.data();
}

// A menu is made once its items are.
Object *makeMenu(const Row &title, const std::vector<Object *> &items) {
  std::vector<TagItem> tags = {{MUIA_Menu_Title, reinterpret_cast<IPTR>(locale_getstr(title.msg))},
                               {MUIA_UserData, title.id}};
  return MUI_NewObjectA(MUIC_Menu, children(tags, items));
}

void disposeAll(const std::vector<Object *> &objects) {
  for (Object *o : objects)
    MUI_DisposeObject(o);
}

template <class... Words>
void onTrigger(Object *strip, ULONG id, Object *target, Words... words) {
  DoMethod(qiroMenuItem(strip, id), MUIM_Notify, MUIA_Menuitem_Trigger, MUIV_EveryTime, target,
           sizeof...(words), static_cast<IPTR>(words)...);
}

}  // namespace

Object *qiroCreateMenustrip(void) {
  std::vector<Object *> menus, items;
  const Row *title = nullptr;
  bool failed = false;
  auto close = [&] {
    if (!title)
      return;
    Object *menu = failed ? nullptr : makeMenu(*title, items);
    if (menu)
      menus.push_back(menu);
    else
      disposeAll(items), failed = true;
    items.clear();
  };
  for (const Row &r : kRows) {
    if (r.menu) {
      close();
      title = &r;
    } else if (Object *item = failed ? nullptr : makeItem(r)) {
      items.push_back(item);
    } else {
      failed = true;
    }
  }
  close();
  std::vector<TagItem> tags;
  Object *strip = failed ? nullptr : MUI_NewObjectA(MUIC_Menustrip, children(tags, menus));
  if (!strip)
    disposeAll(menus);
  return strip;
}

Object *qiroMenuItem(Object *strip, ULONG id) {
  for (ULONG m = 0; Object *menu = host::mui::FamilyMember(strip, m); m++)
    for (ULONG i = 0; Object *item = host::mui::FamilyMember(menu, i); i++)
      if (xget(item, MUIA_UserData) == id)
        return item;
  return nullptr;
}

void qiroBindMenus(Object *strip, Object *app, Object *settingsWindow, Object *settings) {
  onTrigger(strip, MEN_WINDOW_NEW, app, MUIM_QIRO_CreateWindow);
  onTrigger(strip, MEN_TAB_NEW, app, MUIM_QIRO_CreateTab, 0);
  onTrigger(strip, MEN_OPEN_FILE, app, MUIM_QIRO_OpenFile, 0, 0, 2);
  onTrigger(strip, MEN_SAVE_FILE, app, MUIM_QIRO_SaveFile, 0, 0, 0);
  onTrigger(strip, MEN_EXPORT, app, MUIM_QIRO_ExportDocument);
  onTrigger(strip, MEN_PRINT, app, MUIM_QIRO_PrintDocument);
  onTrigger(strip, MEN_ABOUT, app, MUIM_QIRO_About, 0);
  onTrigger(strip, MEN_QUIT, app, MUIM_Application_ReturnID, MUIV_Application_ReturnID_Quit);
  onTrigger(strip, MEN_EDIT_COPY, app, MUIM_QIRO_SelectionCopy);
  onTrigger(strip, MEN_WINDOWS_LOG, app, MUIM_QIRO_LogMessage, 0, 0);
  onTrigger(strip, MEN_SETTINGS_SETTINGS, settingsWindow, MUIM_Set, MUIA_Window_Open, TRUE);
  onTrigger(strip, MEN_SETTINGS_SAVESETTINGS, settings, MUIM_QIROSettings_Save);
  onTrigger(strip, MEN_SETTINGS_MUI, app, MUIM_Application_OpenConfigWindow, 0);
}

void qiroSetupRecent(Object *strip, Object *app, char *const *recent, int count) {
  Object *submenu = qiroMenuItem(strip, MEN_OPEN_RECENT);
  if (!submenu)
    return;
  DoMethod(strip, MUIM_Menustrip_InitChange);
  while (Object *old = host::mui::FamilyMember(submenu, 0)) {
    DoMethod(submenu, MUIM_Family_Remove, old);
    MUI_DisposeObject(old);
  }
  for (int i = 0; i < count && recent[i] && *recent[i]; i++) {
    Object *item =
        MenuitemObject, MUIA_Menuitem_Title, recent[i], MUIA_Menuitem_CopyStrings, TRUE, TAG_DONE);
    if (!item)
      break;
    DoMethod(item, MUIM_Notify, MUIA_Menuitem_Trigger, MUIV_EveryTime, app, 3,
             MUIM_QIRO_OpenRecentFile, 0, i);
    DoMethod(submenu, MUIM_Family_AddTail, item);
  }
  DoMethod(strip, MUIM_Menustrip_ExitChange);
}
