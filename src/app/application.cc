// QIROClass: viewer windows by number, opening with the recent-file list, the list in the
// application data, dropped files; the menus, commands, requesters and hand-offs come from
// their own modules and are wired here.
#include "app/application.h"

#include <limits.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/commands.h"
#include "app/handoffs.h"
#include "app/logwindow.h"
#include "app/menus.h"
#include "app/requestfile.h"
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

// Implements the application object as a custom class on MUIC_Application, with this struct as its
// instance data. QIRODispatcher sorts the messages: some are handled here, others passed to the
// settings, printer or window objects, the rest to the superclass. Handlers reach one another by
// DoMethod on the application, so menus, notifications and code share one path. Viewer windows are
// found by number, where 0 means the active one and -1 any; the active one is marked by a nonzero
// MUIA_Window_ID. create_QIROClass has to succeed before getQIROClass is called.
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
  Object *settingswin;
  QIRORequesters requesters;
  bool windowsAsleep;  // the viewer windows were put to sleep while the print window is open
};

struct MUI_CustomClass *qiroClass;

Data *data(Class *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

// The answer is whether the object knows the attribute, not its value. This tells viewer windows
// from the settings and print windows, which belong to the application too.
bool isViewerWindow(Object *win) {
  IPTR id = 0;
  return GetAttr(MUIA_QIROWindow_ID, win, &id) != 0;
}

LONG windowNumber(Object *win) {
  return static_cast<LONG>(xget(win, MUIA_QIROWindow_ID));
}

// ---- windows ----

IPTR mFindActiveWindow(Object *obj) {
  // The first viewer window carrying the mark counts as active. The result is 0 when none carries
  // it, for example before the first window is made.
  for (Object *win : host::mui::ApplicationWindows(obj))
    if (isViewerWindow(win) && xget(win, MUIA_Window_ID) != 0)
      return reinterpret_cast<IPTR>(win);
  return 0;
}

IPTR mFindWindowByID(Object *obj, LONG windowid) {
  // Window numbers start at 1, so 0 and -1 are free for their special meanings: 0 asks for the
  // active window, -1 takes the first viewer window there is, 3 only window 3.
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
  // Marks one window and clears the others, so that mFindActiveWindow has a single answer. Windows
  // other than viewers are left alone, as their ids have another use.
  for (Object *win : host::mui::ApplicationWindows(obj))
    if (isViewerWindow(win))
      set(win, MUIA_Window_ID, win == active ? MAKE_ID('Q', 'I', 'W', 'O') : 0);
  return 0;
}

IPTR mCreateWindow(Object *obj, Data *d) {
  Object *ref = reinterpret_cast<Object *>(DoMethod(obj, MUIM_QIRO_FindActiveWindow));
  // Counted up before use and never down, so the first window is 1 and the number of a closed
  // window is not given out again, even if creation fails.
  d->windowid++;
  // 20 pixels right of and below the active window, or from the screen's corner without one.
  Object *win = NewObject(getQIROWindowClass(), NULL, MUIA_QIROWindow_ID, d->windowid,
                          MUIA_Window_ID, MAKE_ID('Q', 'I', 'W', 'O'), MUIA_Window_LeftEdge, 20,
                          MUIA_Window_TopEdge, 20, MUIA_Window_RefWindow, ref, TAG_DONE);
  if (!win)
    return 0;
  // Sleeps nest, and the end of printing sends FALSE to every viewer window. A window made in
  // between therefore needs a TRUE of its own to be undone.
  if (d->windowsAsleep)
    set(win, MUIA_Window_Sleep, TRUE);  // as the others, while printing
  DoMethod(obj, OM_ADDMEMBER, win);
  // The notification carries the number rather than the object, so mCloseWindow looks the window
  // up again and returns 0 if it has gone.
  DoMethod(win, MUIM_Notify, MUIA_Window_CloseRequest, TRUE, obj, 2, MUIM_QIRO_CloseWindow,
           d->windowid);
  // The new window is marked active from its creation; this notification takes the mark off the
  // others once the desktop activates it.
  DoMethod(win, MUIM_Notify, MUIA_Window_Activate, TRUE, obj, 2, MUIM_QIRO_NewActiveWindow, win);
  set(win, MUIA_Window_Open, TRUE);
  return reinterpret_cast<IPTR>(win);
}

IPTR mCloseWindow(Object *obj, LONG windowid) {
  Object *win = findWindow(obj, windowid);
  if (!win)
    return 0;
  // The documents are released while the window still exists. It then leaves the application
  // before its disposal, so that the application does not keep a member that is gone.
  qiroReleaseDocuments(win, nullptr);
  set(win, MUIA_Window_Open, FALSE);
  DoMethod(obj, OM_REMMEMBER, win);
  MUI_DisposeObject(win);
  // Only viewer windows count here: the program quits with the last of them, even if the settings
  // or print window is still open.
  if (!findWindow(obj, -1))
    DoMethod(obj, MUIM_Application_ReturnID, MUIV_Application_ReturnID_Quit);
  return 1;
}

// ---- opening and the recent files ----

void setupRecent(Object *obj, Data *d) {
  qiroSetupRecent(reinterpret_cast<Object *>(xget(obj, MUIA_Application_Menustrip)), obj, d->recent,
                  QIRO_RECENT_COUNT);
}

void addRecent(Object *obj, Data *d, const char *filename) {
  // A known path, compared without regard to case, keeps its place and is not moved to the front.
  // The early return also matters when filename is itself an entry, as from mOpenRecentFile:
  // nothing is freed or moved under it.
  for (int i = 0; i < QIRO_RECENT_COUNT && d->recent[i] && *d->recent[i]; i++)
    if (strcasecmp(d->recent[i], filename) == 0)
      return;
  // The last entry is freed before the move overwrites its pointer. From a, b, c in a full list of
  // three, opening d gives d, a, b.
  free(d->recent[QIRO_RECENT_COUNT - 1]);
  memmove(&d->recent[1], &d->recent[0], sizeof(char *) * (QIRO_RECENT_COUNT - 1));
  d->recent[0] = strduplicate(filename);
  setupRecent(obj, d);
}

STRPTR requestFile(Object *obj, LONG mode) {
  return reinterpret_cast<STRPTR>(DoMethod(obj, MUIM_QIRO_RequestFile, mode, 0, 0, 0));
}

IPTR mOpenFile(Object *obj, Data *d, MUIP_QIRO_OpenFile *m) {
  LONG mode = m->mode;
  Object *win = findWindow(obj, m->windowid);
  // With no window of that number a new one is made and the caller's mode is replaced by 2. This
  // happens before the file requester, so the new window stays when the user cancels.
  if (!win) {
    win = reinterpret_cast<Object *>(DoMethod(obj, MUIM_QIRO_CreateWindow));
    mode = 2;
  }
  STRPTR filename = m->filename ? m->filename : requestFile(obj, QIRO_REQUEST_OPEN);
  if (!filename)
    return 0;
  if (!win)
    return 1;
  // Only a file the window has opened enters the recent list. The method still returns 1 on
  // failure; 0 means that there was no file name.
  if (!DoMethod(win, MUIM_QIROWindow_OpenFile, filename, mode))
    return 1;
  addRecent(obj, d, filename);
  return 1;
}

IPTR mOpenRecentFile(Object *obj, Data *d, MUIP_QIRO_OpenRecentFile *m) {
  // Covers an index outside the list as well as a slot that is unused or empty.
  if (m->idx < 0 || m->idx >= QIRO_RECENT_COUNT || !d->recent[m->idx] || !*d->recent[m->idx])
    return 0;
  return DoMethod(obj, MUIM_QIRO_OpenFile, m->windowid, d->recent[m->idx], 2);
}

IPTR mSaveFile(Object *obj, MUIP_QIRO_SaveFile *m) {
  Object *win = findWindow(obj, m->windowid);
  STRPTR filename = m->filename ? m->filename : requestFile(obj, QIRO_REQUEST_SAVE);
  if (!filename)
    return 0;
  DoMethod(win, MUIM_QIROWindow_SaveFile, filename, m->mode);
  return 1;
}

IPTR mExport(Class *cl, Object *obj, MUIP_Export *m) {
  Data *d = data(cl, obj);
  // Entries fill the list from the front, so the first empty one ends it. The length includes the
  // closing null byte, which mImport insists on: "/a.pdf" has 6 characters and is stored as 7
  // bytes.
  for (int i = 0; i < QIRO_RECENT_COUNT && d->recent[i] && *d->recent[i]; i++)
    DoMethod(m->dataspace, MUIM_Dataspace_Add, d->recent[i],
             static_cast<LONG>(strlen(d->recent[i]) + 1), ID_QIRO_RECENT0 + i);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

IPTR mImport(Class *cl, Object *obj, MUIP_Import *m) {
  Data *d = data(cl, obj);
  // Counts the entries accepted, so that the list stays without gaps: if the second of three
  // stored files no longer exists, the first and third land in slots 0 and 1.
  int next = 0;
  for (int i = 0; i < QIRO_RECENT_COUNT; i++) {
    const char *path = reinterpret_cast<const char *>(
        DoMethod(m->dataspace, MUIM_Dataspace_Find, ID_QIRO_RECENT0 + i));
    // The block comes from a file: a path must end within it.
    const auto len =
        static_cast<LONG>(DoMethod(m->dataspace, MUIM_Dataspace_Length, ID_QIRO_RECENT0 + i));
    struct stat st;
    // strnlen returns len itself when the block holds no null byte, so such a block is refused
    // before stat reads it as a string. Empty paths and files that stat cannot find are passed
    // over too.
    if (!path || len < 1 || strnlen(path, size_t(len)) == size_t(len) || !*path ||
        stat(path, &st) != 0)
      continue;
    free(d->recent[next]);
    d->recent[next++] = strduplicate(path);
  }
  setupRecent(obj, d);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

// Only the first file of a drop counts, and only a PDF by its name.
IPTR mHandleAppMessage(Object *obj, MUIP_QIRO_HandleAppMessage *m) {
  auto *msg = static_cast<AppMessage *>(m->appmessage);
  if (!msg || msg->am_NumArgs < 1 || !msg->am_ArgList[0].wa_Lock || !msg->am_ArgList[0].wa_Name)
    return 0;
  // The buffer is filled as a C string by the two calls and then cut to its real length, since the
  // suffix test below counts from the end.
  std::string path(PATH_MAX, '\0');
  if (!NameFromLock(msg->am_ArgList[0].wa_Lock, path.data(), static_cast<LONG>(path.size())) ||
      !AddPart(path.data(), msg->am_ArgList[0].wa_Name, static_cast<ULONG>(path.size())))
    return 0;
  path.resize(strlen(path.c_str()));
  // The length is tested first, as stepping back 4 characters from the end of a shorter path would
  // leave the string. Case does not matter: "a.PDF" passes.
  if (path.size() < 4 || strcasecmp(path.c_str() + path.size() - 4, ".pdf") != 0)
    return 0;
  DoMethod(obj, MUIM_QIRO_OpenFile, m->windowid, path.c_str(), 2);
  return 0;
}

// ---- the settings window's buttons ----

// Use and Save store the values and apply them; Cancel takes the last used ones back. Each
// closes the window. Open documents keep their state: new views read the settings.
IPTR mSettings(Object *obj, Data *d, ULONG method) {
  switch (method) {
    case MUIM_QIRO_SettingsUse:
    case MUIM_QIRO_SettingsSave:
      // The inner call is an argument and so runs first: the values are stored before
      // SettingsApply is sent. That method has no case in this switch and falls through to the
      // closing of the window, which is why Use and Save can return here.
      DoMethod(obj, MUIM_QIRO_SettingsApply,
               DoMethod(d->settings, method == MUIM_QIRO_SettingsUse ? MUIM_QIROSettings_Use
                                                                     : MUIM_QIROSettings_Save));
      return 0;
    case MUIM_QIRO_SettingsCancel:
      DoMethod(d->settings, MUIM_QIROSettings_Cancel);
      break;
  }
  set(d->settingswin, MUIA_Window_Open, FALSE);
  return 0;
}

// ---- life ----

bool isSetting(ULONG attr) {
  // A range test, so the settings attributes have to be numbered without foreign ones between
  // Layout and PSMode; a new setting outside the range would not reach the settings object.
  return attr >= MUIA_QIROSettings_Layout && attr <= MUIA_QIROSettings_PSMode;
}

IPTR mNew(Class *cl, Object *obj, opSet *m) {
  // The menu strip and both windows are built before the application because they are passed to it
  // as creation tags. A failure at one step skips the later ones, and a missing printer stands for
  // a failure of any of them.
  Object *strip = qiroCreateMenustrip();
  SettingsWindow sw = strip ? CreateSettingsWindow() : SettingsWindow{};
  Object *printer = sw.window ? NewObject(getQIROPrinterClass(), NULL, TAG_DONE) : nullptr;
  if (!printer) {
    MUI_DisposeObject(sw.window);
    MUI_DisposeObject(strip);
    return 0;
  }
  // MUIA_Application_Window is given twice, once for each window. The caller's own tags follow
  // through TAG_MORE.
  obj = DoSuperNew(cl, obj, MUIA_Application_Menustrip, strip, MUIA_Application_Commands,
                   rexxcommands, MUIA_Application_Window, sw.window, MUIA_Application_Window,
                   printer, TAG_MORE, m->ops_AttrList);
  if (!obj)
    return 0;
  // The instance data exists only once the superclass has made the object, so nothing may be
  // stored in it earlier.
  Data *d = data(cl, obj);
  *d = Data{};
  d->settings = sw.settings;
  d->settingswin = sw.window;
  d->printer = printer;
  d->renderer = NewObject(getRendererClass(), NULL, TAG_DONE);
  if (!d->renderer) {
    // Runs this class's own disposal on the half-built object. That sends StoreSettings to
    // d->settings, so the fields above must be set before this point.
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }
  qiroCreateRequesters(&d->requesters);
  // The menus, buttons and printer are bound last, since they need the finished application object
  // as their target.
  qiroBindMenus(strip, obj, sw.window, sw.settings);
  BindSettingsWindow(sw, obj, MUIM_QIRO_SettingsUse, MUIM_QIRO_SettingsSave,
                     MUIM_QIRO_SettingsCancel);
  qiroBindPrinter(obj, printer);
  return reinterpret_cast<IPTR>(obj);
}

IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *d = data(cl, obj);
  // First of all, as the settings object lives in a window that is disposed below.
  DoMethod(obj, MUIM_QIRO_StoreSettings);
  for (Object *win : host::mui::ApplicationWindows(obj))  // the print window may go last
    if (isViewerWindow(win))
      qiroReleaseDocuments(win, nullptr);
  // A second pass, so that every viewer has released its documents while the printer object, which
  // ReleaseDocument messages are sent to, still exists. The superclass comes last, because the
  // instance data goes with the object.
  for (Object *win : host::mui::ApplicationWindows(obj)) {
    set(win, MUIA_Window_Open, FALSE);
    DoMethod(obj, OM_REMMEMBER, win);
    MUI_DisposeObject(win);
  }
  MUI_DisposeObject(d->renderer);
  qiroFreeRequesters(&d->requesters);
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
  // Settings can be read from the application like attributes of its own; the settings object
  // holds the values and supplies the result.
  if (isSetting(m->opg_AttrID))
    return GetAttr(m->opg_AttrID, d->settings, m->opg_Storage);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

IPTR mSet(Class *cl, Object *obj, opSet *m) {
  Data *d = data(cl, obj);
  TagItem *state = m->ops_AttrList;
  // The loop only looks at the tags: the whole list still goes to the superclass afterwards,
  // including those handled here.
  while (TagItem *t = NextTagItem(&state)) {
    if (isSetting(t->ti_Tag))
      set(d->settings, t->ti_Tag, t->ti_Data);
    // Both sides are compared as truth values, so TRUE, TRUE, FALSE puts each window to sleep once
    // and wakes it once. Without the test the second TRUE would leave the windows asleep.
    if (t->ti_Tag == MUIA_QIRO_WindowsSleep && (t->ti_Data != 0) != d->windowsAsleep) {
      // Once per change: the window sleeps nest, and the print window may be opened twice.
      d->windowsAsleep = t->ti_Data != 0;
      for (Object *win : host::mui::ApplicationWindows(obj))
        if (isViewerWindow(win))
          set(win, MUIA_Window_Sleep, d->windowsAsleep);
    }
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

DISPATCHER(QIRODispatcher) {
  // A case that returns ends the message here; one that breaks, such as MUIM_DragDrop, does its
  // work and then lets the superclass see the message too.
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
      // Answers -1 when no window has that number, and otherwise whatever the window returns.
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
      // The two fields are passed by address because nothing else in this class sets them; they
      // start as NULL. The same holds for the about box.
      return LogMessage(obj, &d->logger, &d->loggerwin, m->severity, m->message);
    }
    case MUIM_QIRO_NewActiveWindow:
      return mNewActiveWindow(obj, reinterpret_cast<MUIP_QIRO_NewActiveWindow *>(msg)->window);
    case MUIM_QIRO_SaveFile:
      return mSaveFile(obj, reinterpret_cast<MUIP_QIRO_SaveFile *>(msg));
    case MUIM_QIRO_HandleAppMessage:
      return mHandleAppMessage(obj, reinterpret_cast<MUIP_QIRO_HandleAppMessage *>(msg));
    case MUIM_QIRO_RequestFile:
      return reinterpret_cast<IPTR>(qiroRequestFile(
          obj, &data(cl, obj)->requesters, reinterpret_cast<MUIP_QIRO_RequestFile *>(msg)));
    case MUIM_QIRO_SettingsUse:
    case MUIM_QIRO_SettingsSave:
    case MUIM_QIRO_SettingsCancel:
    case MUIM_QIRO_SettingsApply:
      return mSettings(obj, data(cl, obj), msg->MethodID);
    case MUIM_QIRO_About:
      return qiroAbout(obj, &data(cl, obj)->aboutbox);
    case MUIM_QIRO_PrintDocument:
      return qiroPrintDocument(obj, data(cl, obj)->printer);
    case MUIM_QIRO_StoreSettings:
      // Stores the values as the Use button does, but without SettingsApply, so the settings
      // window is not closed.
      return DoMethod(data(cl, obj)->settings, MUIM_QIROSettings_Use);
    case MUIM_QIRO_ReleaseDocument:
      return DoMethod(data(cl, obj)->printer, MUIM_QIROPrinter_ReleaseDocument,
                      reinterpret_cast<MUIP_QIRO_ReleaseDocument *>(msg)->doc);
    case MUIM_QIRO_SelectionCopy:
      return qiroSelectionCopy(obj);
    case MUIM_QIRO_ExportDocument:
      return qiroExportDocument(obj, data(cl, obj)->reggae_export);
    case MUIM_DragDrop: {
      auto *m = reinterpret_cast<MUIP_DragDrop *>(msg);
      qiroTearOff(obj, m->obj, m->x, m->y);
      break;
    }
    case MUIM_Application_OpenConfigWindow:  // the toolkit has no settings editor of its own
      qiroReport(obj, 0, "The toolkit has no settings editor; QIRO's own are under Settings.");
      break;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

void qiroReport(Object *app, ULONG severity, const char *text) {
  // The text is logged before the second message, so that it is already there when the log window
  // opens.
  DoMethod(app, MUIM_QIRO_LogMessage, severity, strduplicate(text));
  DoMethod(app, MUIM_QIRO_LogMessage, 0, nullptr);  // without a text: opens the log window
}

Object *qiroSettingsGroup(Object *app) {
  // Reads the instance data directly, so app must be an object of this class; nothing checks it.
  // The settings window keeps ownership of the result.
  return data(getQIROClass(), app)->settings;
}

const char *qiroRecentFile(Object *app, int idx) {
  if (idx < 0 || idx >= QIRO_RECENT_COUNT)
    return nullptr;
  // The string stays the application's and is valid only until the recent list changes. An unused
  // slot gives NULL, as an index out of range does.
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
  // Cleared so that a second call does nothing and getQIROClassroot returns NULL again.
  qiroClass = NULL;
}

Class *getQIROClass(void) {
  // Dereferences the class pointer without a test, so it may be called only between
  // create_QIROClass and delete_QIROClass.
  return qiroClass->mcc_Class;
}
struct MUI_CustomClass *getQIROClassroot(void) {
  return qiroClass;
}
