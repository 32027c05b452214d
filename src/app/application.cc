// QIROClass: viewer windows by number, opening with the recent-file list, the list in the
// application data, dropped files and the command port's commands. Methods the menus and the
// settings, print and about windows will send are answered without effect until those exist.
#include "app/application.h"

#include <limits.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/logwindow.h"
#include "app/settings_class.h"
#include "app/settingswindow.h"
#include "app/window.h"
#include "host/dos/locks.h"
#include "host/dos/paths.h"
#include "host/mui/arexx.h"
#include "host/mui/data.h"
#include "host/workbench.h"
#include "print/printer.h"
#include "support/functions.h"
#include "view/renderer_class.h"

namespace {

struct Data {
  Object *renderer;
  Object *menu;
  LONG windowid;
  Object *logger;
  Object *loggerwin;
  Object *settings;
  Object *printer;
  Object *reggae_export;
  char *recent[QIRO_RECENT_COUNT];
  Object *aboutbox;
};

struct MUI_CustomClass *qiroClass;

Data *data(Class *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

bool isViewerWindow(Object *win) {
  IPTR id = 0;
  return GetAttr(MUIA_QIROWindow_ID, win, &id) != 0;
}

LONG windowNumber(Object *win) {
  return static_cast<LONG>(xget(win, MUIA_QIROWindow_ID));
}

// ---- the command port ----

enum { REXX_ABOUT, REXX_SAVE, REXX_OPEN, REXX_APPTOFRONT };

// A sender writes each space of a path as a backslash; a path with a backslash of its own
// comes quoted, with its spaces as they are. So a name that exists as given, or that holds a
// space, is taken as it is.
void decodeFileName(char *file) {
  struct stat st;
  if (std::strchr(file, ' ') || stat(file, &st) == 0)
    return;
  for (char *p = file; *p; p++)
    if (*p == '\\')
      *p = ' ';
}

IPTR Rexx(struct Hook *h, APTR obj, APTR params) {
  auto *args = static_cast<IPTR *>(params);
  if (reinterpret_cast<IPTR>(h->h_Data) == REXX_OPEN) {
    char *file = reinterpret_cast<char *>(args[0]);
    if (file)
      decodeFileName(file);
    DoMethod(static_cast<Object *>(obj), MUIM_QIRO_OpenFile, 0, file, args[1] ? 0 : 2);
  }
  return 0;
}

struct Hook rexxHooks[] = {
    {{}, Rexx, nullptr, reinterpret_cast<APTR>(REXX_ABOUT)},
    {{}, Rexx, nullptr, reinterpret_cast<APTR>(REXX_SAVE)},
    {{}, Rexx, nullptr, reinterpret_cast<APTR>(REXX_OPEN)},
    {{}, Rexx, nullptr, reinterpret_cast<APTR>(REXX_APPTOFRONT)},
};

char kAbout[] = "ABOUT", kSave[] = "SAVE", kOpen[] = "OPEN", kOpenTemplate[] = "FILE/K,NEWTAB/S",
     kToFront[] = "APPTOFRONT", kToFrontTemplate[] = "APPTOFRONT/S";

struct MUI_Command rexxcommands[] = {
    {kAbout, nullptr, 0, &rexxHooks[REXX_ABOUT], {}},
    {kSave, nullptr, 0, &rexxHooks[REXX_SAVE], {}},
    {kOpen, kOpenTemplate, 2, &rexxHooks[REXX_OPEN], {}},
    {kToFront, kToFrontTemplate, 1, &rexxHooks[REXX_APPTOFRONT], {}},
    {nullptr, nullptr, 0, nullptr, {}},
};

// ---- windows ----

IPTR mFindActiveWindow(Object *obj) {
  for (Object *win : host::mui::ApplicationWindows(obj))
    if (isViewerWindow(win) && xget(win, MUIA_Window_ID) != 0)
      return reinterpret_cast<IPTR>(win);
  return 0;
}

IPTR mFindWindowByID(Object *obj, LONG windowid) {
  if (windowid == 0)
    return DoMethod(obj, MUIM_QIRO_FindActiveWindow);
  for (Object *win : host::mui::ApplicationWindows(obj))
    if (isViewerWindow(win) && (windowid == -1 || windowNumber(win) == windowid))
      return reinterpret_cast<IPTR>(win);
  return 0;
}

Object *findWindow(Object *obj, LONG windowid) {
  return reinterpret_cast<Object *>(DoMethod(obj, MUIM_QIRO_FindWindowByID, windowid));
}

IPTR mNewActiveWindow(Object *obj, Object *active) {
  for (Object *win : host::mui::ApplicationWindows(obj))
    if (isViewerWindow(win))
      set(win, MUIA_Window_ID, win == active ? MAKE_ID('Q', 'I', 'W', 'O') : 0);
  return 0;
}

IPTR mCreateWindow(Object *obj, Data *d) {
  Object *ref = reinterpret_cast<Object *>(DoMethod(obj, MUIM_QIRO_FindActiveWindow));
  d->windowid++;
  Object *win =
      NewObject(getQIROWindowClass(), NULL, MUIA_QIROWindow_ID, d->windowid, MUIA_Window_ID,
                MAKE_ID('Q', 'I', 'W', 'O'), MUIA_Window_RefWindow, ref, TAG_DONE);
  if (!win)
    return 0;
  DoMethod(obj, OM_ADDMEMBER, win);
  DoMethod(win, MUIM_Notify, MUIA_Window_CloseRequest, TRUE, obj, 2, MUIM_QIRO_CloseWindow,
           d->windowid);
  DoMethod(win, MUIM_Notify, MUIA_Window_Activate, TRUE, obj, 2, MUIM_QIRO_NewActiveWindow, win);
  set(win, MUIA_Window_Open, TRUE);
  return reinterpret_cast<IPTR>(win);
}

IPTR mCloseWindow(Object *obj, LONG windowid) {
  Object *win = findWindow(obj, windowid);
  if (!win)
    return 0;
  set(win, MUIA_Window_Open, FALSE);
  DoMethod(obj, OM_REMMEMBER, win);
  MUI_DisposeObject(win);
  if (!findWindow(obj, -1))
    DoMethod(obj, MUIM_Application_ReturnID, MUIV_Application_ReturnID_Quit);
  return 1;
}

// ---- opening and the recent files ----

void addRecent(Data *d, const char *filename) {
  for (int i = 0; i < QIRO_RECENT_COUNT && d->recent[i] && *d->recent[i]; i++)
    if (strcasecmp(d->recent[i], filename) == 0)
      return;
  free(d->recent[QIRO_RECENT_COUNT - 1]);
  memmove(&d->recent[1], &d->recent[0], sizeof(char *) * (QIRO_RECENT_COUNT - 1));
  d->recent[0] = strduplicate(filename);
}

IPTR mOpenFile(Object *obj, Data *d, MUIP_QIRO_OpenFile *m) {
  LONG mode = m->mode;
  Object *win = findWindow(obj, m->windowid);
  if (!win) {
    win = reinterpret_cast<Object *>(DoMethod(obj, MUIM_QIRO_CreateWindow));
    mode = 2;
  }
  if (!m->filename)
    return 0;  // the open requester comes with the menus
  if (!win)
    return 0;
  if (!DoMethod(win, MUIM_QIROWindow_OpenFile, m->filename, mode))
    return 1;
  addRecent(d, m->filename);
  return 1;
}

IPTR mOpenRecentFile(Object *obj, Data *d, MUIP_QIRO_OpenRecentFile *m) {
  if (m->idx < 0 || m->idx >= QIRO_RECENT_COUNT || !d->recent[m->idx] || !*d->recent[m->idx])
    return 0;
  return DoMethod(obj, MUIM_QIRO_OpenFile, m->windowid, d->recent[m->idx], 2);
}

IPTR mSaveFile(Object *obj, MUIP_QIRO_SaveFile *m) {
  Object *win = findWindow(obj, m->windowid);
  if (!m->filename)
    return 0;  // the save requester comes with the menus
  DoMethod(win, MUIM_QIROWindow_SaveFile, m->filename, m->mode);
  return 1;
}

IPTR mExport(Class *cl, Object *obj, MUIP_Export *m) {
  Data *d = data(cl, obj);
  for (int i = 0; i < QIRO_RECENT_COUNT && d->recent[i] && *d->recent[i]; i++)
    DoMethod(m->dataspace, MUIM_Dataspace_Add, d->recent[i],
             static_cast<LONG>(strlen(d->recent[i]) + 1), ID_QIRO_RECENT0 + i);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

IPTR mImport(Class *cl, Object *obj, MUIP_Import *m) {
  Data *d = data(cl, obj);
  int next = 0;
  for (int i = 0; i < QIRO_RECENT_COUNT; i++) {
    const char *path = reinterpret_cast<const char *>(
        DoMethod(m->dataspace, MUIM_Dataspace_Find, ID_QIRO_RECENT0 + i));
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0)
      continue;
    free(d->recent[next]);
    d->recent[next++] = strduplicate(path);
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

// Only the first file of a drop counts, and only a PDF by its name.
IPTR mHandleAppMessage(Object *obj, MUIP_QIRO_HandleAppMessage *m) {
  auto *msg = static_cast<AppMessage *>(m->appmessage);
  if (!msg || msg->am_NumArgs < 1 || !msg->am_ArgList[0].wa_Lock || !msg->am_ArgList[0].wa_Name)
    return 0;
  std::string path(PATH_MAX, '\0');
  if (!NameFromLock(msg->am_ArgList[0].wa_Lock, path.data(), static_cast<LONG>(path.size())) ||
      !AddPart(path.data(), msg->am_ArgList[0].wa_Name, static_cast<ULONG>(path.size())))
    return 0;
  path.resize(strlen(path.c_str()));
  if (path.size() < 4 || strcasecmp(path.c_str() + path.size() - 4, ".pdf") != 0)
    return 0;
  DoMethod(obj, MUIM_QIRO_OpenFile, m->windowid, path.c_str(), 2);
  return 0;
}

// ---- the log ----

// ---- life ----

bool isSetting(ULONG attr) {
  return attr >= MUIA_QIROSettings_Layout && attr <= MUIA_QIROSettings_PSMode;
}

IPTR mNew(Class *cl, Object *obj, opSet *m) {
  SettingsWindow settings = CreateSettingsWindow();
  Object *printer = settings.window ? NewObject(getQIROPrinterClass(), NULL, TAG_DONE) : nullptr;
  if (!printer) {
    MUI_DisposeObject(settings.window);
    return 0;
  }
  obj = DoSuperNew(cl, obj, MUIA_Application_Commands, rexxcommands, MUIA_Application_Window,
                   settings.window, MUIA_Application_Window, printer, TAG_MORE, m->ops_AttrList);
  if (!obj)
    return 0;
  Data *d = data(cl, obj);
  *d = Data{};
  d->settings = settings.settings;
  d->printer = printer;
  d->renderer = NewObject(getRendererClass(), NULL, TAG_DONE);
  if (!d->renderer) {
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }
  BindSettingsWindow(settings, obj, MUIM_QIRO_SettingsUse, MUIM_QIRO_SettingsSave,
                     MUIM_QIRO_SettingsCancel);
  return reinterpret_cast<IPTR>(obj);
}

IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *d = data(cl, obj);
  DoMethod(d->settings, MUIM_QIROSettings_Use);
  for (Object *win : host::mui::ApplicationWindows(obj)) {
    set(win, MUIA_Window_Open, FALSE);
    DoMethod(obj, OM_REMMEMBER, win);
    MUI_DisposeObject(win);
  }
  MUI_DisposeObject(d->renderer);
  for (char *&entry : d->recent) {
    free(entry);
    entry = nullptr;
  }
  return DoSuperMethodA(cl, obj, msg);
}

IPTR mGet(Class *cl, Object *obj, opGet *m) {
  Data *d = data(cl, obj);
  if (m->opg_AttrID == MUIA_QIRO_Renderer) {
    *m->opg_Storage = reinterpret_cast<IPTR>(d->renderer);
    return TRUE;
  }
  if (isSetting(m->opg_AttrID))
    return GetAttr(m->opg_AttrID, d->settings, m->opg_Storage);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

IPTR mSet(Class *cl, Object *obj, opSet *m) {
  Data *d = data(cl, obj);
  TagItem *state = m->ops_AttrList;
  while (TagItem *t = NextTagItem(&state)) {
    if (isSetting(t->ti_Tag))
      set(d->settings, t->ti_Tag, t->ti_Data);
    if (t->ti_Tag == MUIA_QIRO_WindowsSleep)
      for (Object *win : host::mui::ApplicationWindows(obj))
        if (isViewerWindow(win))
          set(win, MUIA_Window_Sleep, t->ti_Data);
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

DISPATCHER(QIRODispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<opGet *>(msg));
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<opSet *>(msg));
    case MUIM_Import:
      return mImport(cl, obj, reinterpret_cast<MUIP_Import *>(msg));
    case MUIM_Export:
      return mExport(cl, obj, reinterpret_cast<MUIP_Export *>(msg));
    case MUIM_QIRO_OpenFile:
      return mOpenFile(obj, data(cl, obj), reinterpret_cast<MUIP_QIRO_OpenFile *>(msg));
    case MUIM_QIRO_CreateTab: {
      Object *win = findWindow(obj, reinterpret_cast<MUIP_QIRO_CreateTab *>(msg)->windowid);
      return win ? DoMethod(win, MUIM_QIROWindow_CreateTab) : static_cast<IPTR>(-1);
    }
    case MUIM_QIRO_CreateWindow:
      return mCreateWindow(obj, data(cl, obj));
    case MUIM_QIRO_OpenRecentFile:
      return mOpenRecentFile(obj, data(cl, obj), reinterpret_cast<MUIP_QIRO_OpenRecentFile *>(msg));
    case MUIM_QIRO_FindWindowByID:
      return mFindWindowByID(obj, reinterpret_cast<MUIP_QIRO_FindWindowByID *>(msg)->windowid);
    case MUIM_QIRO_FindActiveWindow:
      return mFindActiveWindow(obj);
    case MUIM_QIRO_CloseWindow:
      return mCloseWindow(obj, reinterpret_cast<MUIP_QIRO_CloseWindow *>(msg)->windowid);
    case MUIM_QIRO_LogMessage: {
      auto *m = reinterpret_cast<MUIP_QIRO_LogMessage *>(msg);
      Data *d = data(cl, obj);
      return LogMessage(obj, &d->logger, &d->loggerwin, m->severity, m->message);
    }
    case MUIM_QIRO_NewActiveWindow:
      return mNewActiveWindow(obj, reinterpret_cast<MUIP_QIRO_NewActiveWindow *>(msg)->window);
    case MUIM_QIRO_SaveFile:
      return mSaveFile(obj, reinterpret_cast<MUIP_QIRO_SaveFile *>(msg));
    case MUIM_QIRO_HandleAppMessage:
      return mHandleAppMessage(obj, reinterpret_cast<MUIP_QIRO_HandleAppMessage *>(msg));
    case MUIM_QIRO_RequestFile:
    case MUIM_QIRO_SettingsUse:
    case MUIM_QIRO_SettingsSave:
    case MUIM_QIRO_SettingsCancel:
    case MUIM_QIRO_SettingsApply:
    case MUIM_QIRO_About:
    case MUIM_QIRO_PrintDocument:
    case MUIM_QIRO_SelectionCopy:
    case MUIM_QIRO_ExportDocument:
      return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

const char *qiroRecentFile(Object *app, int idx) {
  if (idx < 0 || idx >= QIRO_RECENT_COUNT)
    return nullptr;
  return data(getQIROClass(), app)->recent[idx];
}

ULONG create_QIROClass(void) {
  qiroClass =
      MUI_CreateCustomClass(NULL, MUIC_Application, NULL, sizeof(Data), ENTRY(QIRODispatcher));
  if (!qiroClass)
    return FALSE;
  qiroClass->mcc_Class->cl_ID = "QIROClass";
  return TRUE;
}

void delete_QIROClass(void) {
  if (qiroClass)
    MUI_DeleteCustomClass(qiroClass);
  qiroClass = NULL;
}

Class *getQIROClass(void) {
  return qiroClass->mcc_Class;
}
struct MUI_CustomClass *getQIROClassroot(void) {
  return qiroClass;
}
