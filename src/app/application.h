// The application object: the one QIROClass object of a run. It owns the render object, the
// viewer windows (QIROWindowClass, numbered 1, 2, 3 ... and never renumbered), the recent-file
// list and, once first needed, the log window. Main task only; other threads reach it through
// MUIM_Application_PushMethod.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

// Window ids of the methods below: 0 the active viewer window, -1 any viewer window, any other
// value the viewer window with that number.
// Opening modes: 0 replaces the active tab's document, 1 always opens a new tab, 2 opens a new
// tab unless the active tab is the empty placeholder, which is then filled.
#define MUIM_QIRO_OpenFile QIRO_METHOD(kQIRO, 0x01)          // windowid, filename, mode
#define MUIM_QIRO_CreateTab QIRO_METHOD(kQIRO, 0x02)         // windowid
#define MUIM_QIRO_CreateWindow QIRO_METHOD(kQIRO, 0x03)      // → the new window or NULL
#define MUIM_QIRO_HandleAppMessage QIRO_METHOD(kQIRO, 0x04)  // windowid, appmessage
#define MUIM_QIRO_RequestFile QIRO_METHOD(kQIRO, 0x05)
#define MUIM_QIRO_OpenRecentFile QIRO_METHOD(kQIRO, 0x06)  // windowid, idx
#define MUIM_QIRO_FindWindowByID QIRO_METHOD(kQIRO, 0x07)  // windowid
#define MUIM_QIRO_FindActiveWindow QIRO_METHOD(kQIRO, 0x08)
#define MUIM_QIRO_CloseWindow QIRO_METHOD(kQIRO, 0x09)  // windowid
#define MUIM_QIRO_LogMessage QIRO_METHOD(kQIRO, 0x0a)   // severity, message (malloc'd, freed here)
#define MUIM_QIRO_NewActiveWindow QIRO_METHOD(kQIRO, 0x0b)  // window
#define MUIM_QIRO_SettingsUse QIRO_METHOD(kQIRO, 0x0c)
#define MUIM_QIRO_SettingsSave QIRO_METHOD(kQIRO, 0x0d)
#define MUIM_QIRO_SettingsCancel QIRO_METHOD(kQIRO, 0x0e)
#define MUIM_QIRO_SettingsApply QIRO_METHOD(kQIRO, 0x0f)
#define MUIM_QIRO_About QIRO_METHOD(kQIRO, 0x10)
#define MUIM_QIRO_PrintDocument QIRO_METHOD(kQIRO, 0x11)
#define MUIM_QIRO_SelectionCopy QIRO_METHOD(kQIRO, 0x12)
#define MUIM_QIRO_SaveFile QIRO_METHOD(kQIRO, 0x13)  // windowid, filename, mode
#define MUIM_QIRO_ExportDocument QIRO_METHOD(kQIRO, 0x14)
// doc: a viewer window is about to free it; the print window lets go of it first.
#define MUIM_QIRO_ReleaseDocument QIRO_METHOD(kQIRO, 0x15)
// The settings as they stand go to "ENV:QIRO.config", as the application's disposal does.
#define MUIM_QIRO_StoreSettings QIRO_METHOD(kQIRO, 0x16)

#define MUIA_QIRO_Renderer QIRO_ATTR(kQIRO, 0x001)      // G: the render object
#define MUIA_QIRO_WindowsSleep QIRO_ATTR(kQIRO, 0x002)  // S

// The recent-file list in the application data: ids 1000 + i, newest first.
#define ID_QIRO_RECENT0 1000
#define QIRO_RECENT_COUNT 10

struct MUIP_QIRO_OpenFile {
  STACKED ULONG MethodID;
  STACKED LONG windowid;
  STACKED STRPTR filename;
  STACKED LONG mode;
};
struct MUIP_QIRO_CreateTab {
  STACKED ULONG MethodID;
  STACKED LONG windowid;
};
struct MUIP_QIRO_HandleAppMessage {
  STACKED ULONG MethodID;
  STACKED LONG windowid;
  STACKED APTR appmessage;  // struct AppMessage *
};
struct MUIP_QIRO_RequestFile {
  STACKED ULONG MethodID;
  STACKED LONG mode;
  STACKED STRPTR initialfile;
  STACKED STRPTR initialdir;
  STACKED STRPTR initialpath;
};
struct MUIP_QIRO_OpenRecentFile {
  STACKED ULONG MethodID;
  STACKED LONG windowid;
  STACKED LONG idx;
};
struct MUIP_QIRO_FindWindowByID {
  STACKED ULONG MethodID;
  STACKED LONG windowid;
};
#define MUIP_QIRO_CloseWindow MUIP_QIRO_FindWindowByID
struct MUIP_QIRO_LogMessage {
  STACKED ULONG MethodID;
  STACKED LONG severity;
  STACKED STRPTR message;
};
struct MUIP_QIRO_NewActiveWindow {
  STACKED ULONG MethodID;
  STACKED Object *window;
};
struct MUIP_QIRO_ReleaseDocument {
  STACKED ULONG MethodID;
  STACKED APTR doc;
};
struct MUIP_QIRO_SaveFile {
  STACKED ULONG MethodID;
  STACKED LONG windowid;
  STACKED STRPTR filename;
  STACKED LONG mode;
};

ULONG create_QIROClass(void);
void delete_QIROClass(void);
Class *getQIROClass(void);
struct MUI_CustomClass *getQIROClassroot(void);

// A line about what the user asked for (an open, a save, a menu item) that failed: it goes
// into the log and the log window opens, whatever the setting. text is copied. Main task.
void qiroReport(Object *app, ULONG severity, const char *text);

// The application's settings group (QIROSettingsClass), which lives as long as the application.
Object *qiroSettingsGroup(Object *app);
// The recent-file list of an application object, newest first (tests and the benchmark).
const char *qiroRecentFile(Object *app, int idx);
