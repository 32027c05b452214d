// The command table and its one hook, told apart by the hook data.
#include "app/commands.h"

#include "app/application.h"
#include "app/settings_class.h"
#include "host/dos.h"

namespace {

// The active viewer window, else any, to the front of the desktop.
void toFront(Object *app) {
  Object *win = reinterpret_cast<Object *>(DoMethod(app, MUIM_QIRO_FindWindowByID, 0));
  if (!win)
    win = reinterpret_cast<Object *>(DoMethod(app, MUIM_QIRO_FindWindowByID, -1));
  DoMethod(win, MUIM_Window_ToFront);
  set(win, MUIA_Window_Activate, TRUE);
}

// A quoted FILE is a path as it stands.
bool fileQuoted(Object *app) {
  // The hook's parsed arguments no longer show quotes, so the raw command line in rm_Args[0] is
  // searched instead. With no message at hand FILE counts as unquoted.
  const auto *msg = reinterpret_cast<const RexxMsg *>(xget(app, MUIA_Application_RexxMsg));
  return msg && host::ArgumentQuoted(msg->rm_Args[0], "FILE");
}

IPTR Rexx(struct Hook *h, APTR obj, APTR params) {
  auto *app = static_cast<Object *>(obj);
  auto *args = static_cast<IPTR *>(params);
  // One function serves the whole table: h_Data holds the REXX_ value of the command that came in.
  switch (reinterpret_cast<IPTR>(h->h_Data)) {
    case REXX_ABOUT:
      DoMethod(app, MUIM_QIRO_About, 0);
      break;
    case REXX_SAVE:
      DoMethod(qiroSettingsGroup(app), MUIM_QIROSettings_Save);
      break;
    case REXX_OPEN: {
      // The slots follow the order of the template: args[0] is FILE or null, args[1] is nonzero
      // when NEWTAB was given.
      char *file = reinterpret_cast<char *>(args[0]);
      // Rewrites the argument itself: an unquoted my\file.pdf becomes "my file.pdf", a quoted one
      // keeps its backslash.
      if (file && !fileQuoted(app))
        qiroDecodeFileName(file);
      DoMethod(app, MUIM_QIRO_OpenFile, 0, file, args[1] ? 0 : 2);
      break;
    }
    case REXX_APPTOFRONT:
      toFront(app);
      break;
  }
  return 0;
}

// The order must match the REXX_ enum, because rexxcommands picks its hook by that value as the
// index.
struct Hook rexxHooks[] = {
    {{}, Rexx, nullptr, reinterpret_cast<APTR>(REXX_ABOUT)},
    {{}, Rexx, nullptr, reinterpret_cast<APTR>(REXX_SAVE)},
    {{}, Rexx, nullptr, reinterpret_cast<APTR>(REXX_OPEN)},
    {{}, Rexx, nullptr, reinterpret_cast<APTR>(REXX_APPTOFRONT)},
};

char kAbout[] = "ABOUT", kSave[] = "SAVE", kOpen[] = "OPEN", kOpenTemplate[] = "FILE/K,NEWTAB/S",
     kToFront[] = "APPTOFRONT", kToFrontTemplate[] = "APPTOFRONT/S";

}  // namespace

// The number is the count of template arguments: 2 for FILE and NEWTAB. The null name ends the
// table.
struct MUI_Command rexxcommands[] = {
    {kAbout, nullptr, 0, &rexxHooks[REXX_ABOUT], {}},
    {kSave, nullptr, 0, &rexxHooks[REXX_SAVE], {}},
    {kOpen, kOpenTemplate, 2, &rexxHooks[REXX_OPEN], {}},
    {kToFront, kToFrontTemplate, 1, &rexxHooks[REXX_APPTOFRONT], {}},
    {nullptr, nullptr, 0, nullptr, {}},
};

// One character replaces another, so the length stays. file must be a writable, terminated string
// and not null.
void qiroDecodeFileName(char *file) {
  for (char *p = file; *p; p++)
    if (*p == '\\')
      *p = ' ';
}
