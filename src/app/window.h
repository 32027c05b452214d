// A viewer window: documents in tabs. The window's root is a page group whose first child is
// the tab bar (TitleClass) and whose page i + 1 belongs to tab i. A page holds either the empty
// placeholder (MUIA_UserData 1) or a wrapper group with the tab's document view. The window
// owns its tab bar, pages and document views; the application owns the window. Main task only.
#pragma once

#include <string>

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIM_QIROWindow_OpenFile QIRO_METHOD(kQIROWindow, 0x01)      // filename, mode → TRUE
#define MUIM_QIROWindow_CreateTab QIRO_METHOD(kQIROWindow, 0x02)     // → the new tab's index
#define MUIM_QIROWindow_UpdateActive QIRO_METHOD(kQIROWindow, 0x05)  // active (tab index)
#define MUIM_QIROWindow_DetachView QIRO_METHOD(kQIROWindow, 0x06)    // tabind, &page, &title
#define MUIM_QIROWindow_AttachView QIRO_METHOD(kQIROWindow, 0x07)    // tabind, page, title
#define MUIM_QIROWindow_SaveFile QIRO_METHOD(kQIROWindow, 0x08)      // filename, mode

#define MUIA_QIROWindow_ID QIRO_ATTR(kQIROWindow, 0x001)  // IG: the window's number
#define MUIA_QIROWindow_PDFDocument \
  QIRO_ATTR(kQIROWindow, 0x002)                                   // G: the active tab's handle or 0
#define MUIA_QIROWindow_ActiveView QIRO_ATTR(kQIROWindow, 0x003)  // G: not answered without a view

struct MUIP_QIROWindow_OpenFile {
  STACKED ULONG MethodID;
  STACKED STRPTR filename;
  STACKED LONG mode;
};
struct MUIP_QIROWindow_UpdateActive {
  STACKED ULONG MethodID;
  STACKED LONG active;
};
struct MUIP_QIROWindow_DetachView {
  STACKED ULONG MethodID;
  STACKED LONG tabind;
  STACKED Object **docview;  // out: the tab's page
  STACKED Object **title;    // out: the tab's title button
};
struct MUIP_QIROWindow_AttachView {
  STACKED ULONG MethodID;
  STACKED LONG tabind;
  STACKED Object *docview;
  STACKED Object *title;
};
struct MUIP_QIROWindow_SaveFile {
  STACKED ULONG MethodID;
  STACKED STRPTR filename;
  STACKED LONG mode;
};

ULONG create_QIROWindowClass(void);
void delete_QIROWindowClass(void);
Class *getQIROWindowClass(void);
struct MUI_CustomClass *getQIROWindowClassroot(void);

// One tab's title: a group holding the text that names the tab.
ULONG create_QIROTitleButtonClass(void);
void delete_QIROTitleButtonClass(void);
Class *getQIROTitleButtonClass(void);
struct MUI_CustomClass *getQIROTitleButtonClassroot(void);

// Before the tab whose title button is `title` (NULL: every tab) of the viewer window win is
// disposed of, while win is still the application's: tells the application that the
// documents shown there go, so the print window lets go of them first
// (MUIM_QIRO_ReleaseDocument). Placeholders hold none.
void qiroReleaseDocuments(Object *win, Object *title);

// The window title for a document title or file name as the window shows it: "QIRO [text]",
// UTF-8 with control characters dropped, cut on a character boundary to 255 bytes.
std::string qiroWindowTitle(const char *text);
