// The hand-offs: each finds the active viewer window where it needs one and passes the work on.
#include "app/handoffs.h"

#include "app/application.h"
#include "app/settings_class.h"
#include "app/title_class.h"
#include "app/window.h"
#include "host/exec/debug.h"
#include "host/mui/data.h"
#include "host/mui/requesters/aboutbox.h"
#include "print/printer.h"
#include "view/documentview_class.h"

// These functions pass a request from the application to the object that can carry it out.
// Printing, copying and exporting share one path: find the active viewer window, ask it for its
// document or view, and forward the call only when there is one. Nothing is stored here; the
// caller passes in the print window, the exporter and the place where the about box is kept. The
// tear-off runs all its refusing tests before it makes a window or moves a tab.
#define MUIM_QIROExporter_ExportDocument 0x2301  // doc

namespace {

constexpr const char *kCredits =
    "QIRO\n"
    "A PDF viewer with tabs, search, selection and printing.\n"
    "\n"
    "Pages are drawn by poppler and cairo;\n"
    "fonts are found through FreeType and fontconfig.";

Object *activeWindow(Object *app) {
  return reinterpret_cast<Object *>(DoMethod(app, MUIM_QIRO_FindActiveWindow));
}

// GetAttr answers FALSE when an object does not know the attribute, so the application's other
// windows drop out here; the id itself is not used.
bool isViewerWindow(Object *win) {
  IPTR id = 0;
  return GetAttr(MUIA_QIROWindow_ID, win, &id) != 0;
}

// Strictly inside the window's rectangle on the screen.
bool inside(Object *win, LONG x, LONG y) {
  // Signed values keep the comparison right for a window whose edge lies at a negative position.
  // With left 100 and width 200, x counts as inside from 101 to 299.
  const LONG left = static_cast<LONG>(xget(win, MUIA_Window_LeftEdge));
  const LONG top = static_cast<LONG>(xget(win, MUIA_Window_TopEdge));
  return left < x && x < left + static_cast<LONG>(xget(win, MUIA_Window_Width)) && top < y &&
         y < top + static_cast<LONG>(xget(win, MUIA_Window_Height));
}

// Copies the setting into the printer once, then lets every later change in the printer flow back
// to the application. The value is set before the notification exists, so this first copy does not
// echo back. A later change of the setting does not reach the printer through here.
void bind(Object *app, Object *printer, ULONG printerAttr, ULONG settingsAttr) {
  IPTR value = 0;
  GetAttr(settingsAttr, app, &value);
  set(printer, printerAttr, value);
  DoMethod(printer, MUIM_Notify, printerAttr, MUIV_EveryTime, app, 3, MUIM_Set, settingsAttr,
           MUIV_TriggerValue);
}

}  // namespace

IPTR qiroAbout(Object *app, Object **aboutbox) {
  // A failed creation leaves the pointer null, so the next call tries again.
  if (!*aboutbox) {
    *aboutbox = MUI_NewObject(MUIC_Aboutbox, MUIA_Aboutbox_Credits, kCredits, TAG_DONE);
    if (!*aboutbox)
      return 0;
    // A window must belong to an application before it can open; as a member it is also disposed
    // of with the application.
    DoMethod(app, OM_ADDMEMBER, *aboutbox);
  }
  set(*aboutbox, MUIA_Window_Open, TRUE);
  return 0;
}

IPTR qiroPrintDocument(Object *app, Object *printer) {
  Object *win = activeWindow(app);
  IPTR doc = 0;
  // doc starts as 0 and is tested after the query too, since a window can answer with no document.
  if (win && GetAttr(MUIA_QIROWindow_PDFDocument, win, &doc) && doc)
    DoMethod(printer, MUIM_QIROPrinter_PrintDocument, doc);
  return 1;
}

IPTR qiroSelectionCopy(Object *app) {
  Object *win = activeWindow(app);
  IPTR view = 0;
  if (win && GetAttr(MUIA_QIROWindow_ActiveView, win, &view) && view)
    DoMethod(reinterpret_cast<Object *>(view), MUIM_DocumentView_SelectionCopy);
  return 1;
}

IPTR qiroExportDocument(Object *app, Object *exporter) {
  Object *win = activeWindow(app);
  IPTR doc = 0;
  if (win)
    GetAttr(MUIA_QIROWindow_PDFDocument, win, &doc);
  kprintf("QIRO_ExportDocument\n");
  if (doc)
    DoMethod(exporter, MUIM_QIROExporter_ExportDocument, doc);
  return 1;
}

// Call this once for each print window: every call adds four more notifications.
void qiroBindPrinter(Object *app, Object *printer) {
  DoMethod(printer, MUIM_Notify, MUIA_Window_Open, MUIV_EveryTime, app, 3, MUIM_Set,
           MUIA_QIRO_WindowsSleep, MUIV_TriggerValue);
  bind(app, printer, MUIA_QIROPrinter_PSName, MUIA_QIROSettings_PSName);
  bind(app, printer, MUIA_QIROPrinter_PrintingMode, MUIA_QIROSettings_PrintingMode);
  bind(app, printer, MUIA_QIROPrinter_PSMode, MUIA_QIROSettings_PSMode);
}

bool qiroTearOff(Object *app, Object *dragged, LONG x, LONG y) {
  Object *bar = reinterpret_cast<Object *>(xget(dragged, MUIA_Parent));
  // Only the success of the query counts: a parent that does not know the attribute is no title
  // bar, so the dragged object is no tab.
  IPTR isTitle = 0;
  if (!bar || !GetAttr(MUIA_Title_IsDocumentTitle, bar, &isTitle))
    return false;
  // Moving the only tab would leave its old window without one.
  if (xget(bar, MUIA_Group_ChildCount) <= 1)
    return false;
  // Every open viewer window is tested: a drop on any of them is no tear-off.
  for (Object *win : host::mui::ApplicationWindows(app))
    if (isViewerWindow(win) && xget(win, MUIA_Window_Open) && inside(win, x, y))
      return false;
  Object *from = reinterpret_cast<Object *>(xget(dragged, MUIA_WindowObject));
  // The new window is made before the tab is detached, so a failure here leaves the tab where it
  // was.
  Object *to = reinterpret_cast<Object *>(DoMethod(app, MUIM_QIRO_CreateWindow));
  if (!from || !to)
    return false;
  Object *page = nullptr, *title = nullptr;
  // Detaching fills in page and title, which are then handed over together to the new window. If
  // it fails, the window just made is closed by its number, so that no empty one stays behind.
  if (!DoMethod(from, MUIM_QIROWindow_DetachView, -1, &page, &title)) {
    DoMethod(app, MUIM_QIRO_CloseWindow, xget(to, MUIA_QIROWindow_ID));
    return false;
  }
  return DoMethod(to, MUIM_QIROWindow_AttachView, -1, page, title) != 0;
}
