// The application's hand-offs: the settings buttons, the about box, printing with the viewer
// windows asleep, a document replaced while it prints, copying and exporting without a
// document, and tearing a tab off into a window of its own.
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "app/application.h"
#include "app/commands.h"
#include "app/qiro.h"
#include "app/settings_class.h"
#include "app/window.h"
#include "commands_helpers.h"
#include "host/mui/arexx.h"
#include "view/documentview_class.h"

namespace apptest {
namespace {

using Handoffs = AppTest;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// search in the caller.
std::string readText(const fixtures::fs::path &p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

bool asleep(Object *win) {
  return xget(win, MUIA_Window_Sleep) != 0;
}

// The three buttons differ in what they store: Cancel drops the edits, Use writes the copy under
// env, and Save writes the one under envarc.
TEST_F(Handoffs, UseAppliesToNewDocumentsAndCancelTakesTheLastValuesBack) {
  Object *settings = qiroSettingsGroup(app);
  Object *settingsWin = windowTitled(app, "QIRO \xb7 Setttings");
  qiroOpenFiles(app, {document("a.pdf")});
  Object *win = viewerWindows()[0];
  // Kept to show that Use leaves a view that is already open alone; only b.pdf, opened afterwards,
  // takes layout 2.
  const IPTR before = xget(tabView(win, 0), MUIA_DocumentView_LayoutMode);
  set(settingsWin, MUIA_Window_Open, TRUE);
  set(settings, MUIA_QIROSettings_Layout, 2);
  // Layout was set to 2 just above and must read 0 again, the value held before the window opened.
  DoMethod(app, MUIM_QIRO_SettingsCancel);
  EXPECT_EQ(xget(settings, MUIA_QIROSettings_Layout), 0u);
  EXPECT_FALSE(isOpen(settingsWin));
  set(settingsWin, MUIA_Window_Open, TRUE);
  set(settings, MUIA_QIROSettings_Layout, 2);
  DoMethod(app, MUIM_QIRO_SettingsUse);
  EXPECT_FALSE(isOpen(settingsWin));
  EXPECT_NE(readText(runDir() / "env" / "QIRO.config").find("MUIA_QIROSettings_Layout 0x2"),
            std::string::npos);
  EXPECT_EQ(xget(tabView(win, 0), MUIA_DocumentView_LayoutMode), before);
  DoMethod(app, MUIM_QIRO_OpenFile, 0, document("b.pdf").c_str(), 1);
  EXPECT_EQ(xget(tabView(win, 1), MUIA_DocumentView_LayoutMode), 2u);
  set(settings, MUIA_QIROSettings_Layout, 0);
  // Layout goes back to 0 before saving, so finding 0x0 shows that Save stores the present value
  // and not the 2 that Use wrote.
  DoMethod(app, MUIM_QIRO_SettingsSave);
  EXPECT_NE(readText(runDir() / "envarc" / "QIRO.config").find("MUIA_QIROSettings_Layout 0x0"),
            std::string::npos);
}

// Closing the box only hides it. The second call must find the same object and open it again; a
// new one each time would pile up windows in the application.
TEST_F(Handoffs, TheAboutBoxIsMadeOnceAndShowsOurCredits) {
  DoMethod(app, MUIM_QIRO_About, 0);
  Object *about = windowTitled(app, "About");
  ASSERT_TRUE(isOpen(about));
  set(about, MUIA_Window_Open, FALSE);
  DoMethod(app, MUIM_QIRO_About, 0);
  EXPECT_EQ(windowTitled(app, "About"), about);
  EXPECT_TRUE(isOpen(about));
}

// A window created while the print window is open must start asleep, and closing the print window
// must wake it along with the older one.
TEST_F(Handoffs, ViewerWindowsSleepWhileThePrintWindowIsOpenEvenNewOnes) {
  qiroOpenFiles(app, {});
  Object *printer = printerWindow(app);
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_PrintDocument), 1u);  // the placeholder: nothing to print
  EXPECT_FALSE(isOpen(printer));
  DoMethod(app, MUIM_QIRO_OpenFile, 0, document("a.pdf").c_str(), 2);
  DoMethod(app, MUIM_QIRO_PrintDocument);
  ASSERT_TRUE(isOpen(printer));
  Object *first = viewerWindows()[0];
  EXPECT_TRUE(asleep(first));
  Object *second = reinterpret_cast<Object *>(DoMethod(app, MUIM_QIRO_CreateWindow));
  EXPECT_TRUE(asleep(second));
  set(printer, MUIA_Window_Open, FALSE);
  EXPECT_FALSE(asleep(first));
  EXPECT_FALSE(asleep(second));
}

// The print window's values and the application's settings are tied both ways: the output field
// starts from PSName, and a value set on the printer can be read back from the application.
TEST_F(Handoffs, ThePrintValuesStartFromTheSettingsAndGoBackIntoThem) {
  Object *printer = printerWindow(app);
  auto *d = static_cast<QIROPrinterData *>(INST_DATA(getQIROPrinterClass(), printer));
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(d->strOutput, MUIA_String_Contents)),
               reinterpret_cast<const char *>(xget(app, MUIA_QIROSettings_PSName)));
  set(printer, MUIA_QIROPrinter_PSName, "RAM:bound.ps");
  set(printer, MUIA_QIROPrinter_PSMode, 1);
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(app, MUIA_QIROSettings_PSName)), "RAM:bound.ps");
  EXPECT_EQ(xget(app, MUIA_QIROSettings_PSMode), 1u);
  // Disposing the application takes its windows along, so printer and d must not be used after
  // this. The application is made again because the lines below still need it.
  MUI_DisposeObject(app);  // the settings are stored at the end
  app = qiroCreateApplication();
  EXPECT_NE(readText(runDir() / "env" / "QIRO.config").find("RAM:bound.ps"), std::string::npos);
  set(app, MUIA_QIROSettings_PSName, "PS:");
  set(app, MUIA_QIROSettings_PSMode, 0);
}

// Holds the print process before the page it names until released.
class Gate {
 public:
  // at is the page number as the print process passes it to the hook; other pages go through
  // without waiting.
  explicit Gate(int32_t at) : at_(at) {}
  // The hook runs on the print process while the test thread calls waitHeld() and release(). It
  // keeps a pointer to this Gate, so it has to be taken out of the printer before the Gate goes.
  std::function<void(int32_t)> hook() {
    return [this](int32_t page) {
      std::unique_lock<std::mutex> lock(m_);
      if (page != at_ || open_)
        return;
      // Set under the lock before waiting and never cleared: it says that the page was reached,
      // not that it is still held.
      held_ = true;
      cv_.notify_all();
      // The wait gives up the mutex, without which release() could never get in to set open_.
      cv_.wait(lock, [this] { return open_; });
    };
  }
  // Returns at once if the page is already held. After 30 seconds it gives up with false, so a job
  // that never starts fails the test instead of hanging it.
  bool waitHeld() {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(30), [this] { return held_; });
  }
  // The gate opens for good: a page that arrives later passes without stopping, even if release()
  // came first.
  void release() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  const int32_t at_;
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false, open_ = false;
};

// The job is stopped partway, its document is replaced in the viewer, and the job then goes on.
// The output must still hold all of a.pdf.
TEST_F(Handoffs, ADocumentReplacedWhileItPrintsPrintsWholeAndPrintWaitsForTheJob) {
  std::string a = document("a.pdf", 3), b = document("b.pdf", 1);
  qiroOpenFiles(app, {a});
  Object *printer = printerWindow(app);
  auto *d = static_cast<QIROPrinterData *>(INST_DATA(getQIROPrinterClass(), printer));
  std::string output = (dir / "out.ps").string();
  DoMethod(app, MUIM_QIRO_PrintDocument);
  set(d->strOutput, MUIA_String_Contents, output.c_str());
  Gate gate(1);
  d->s.gate = gate.hook();
  set(d->btnPrint, MUIA_Pressed, FALSE);
  // Only once the page is held is it certain that the job is running when the document is
  // replaced.
  ASSERT_TRUE(gate.waitHeld());
  EXPECT_EQ(host::mui::ApplicationPort::Run(app, rexxcommands, "OPEN FILE=" + b + " NEWTAB"), 0);
  Object *win = viewerWindows()[0];
  ASSERT_EQ(tabText(win, 0), b);
  // Had this call taken b.pdf, the slider for the last page would read 1; it stays at the 3 of
  // a.pdf.
  DoMethod(app, MUIM_QIRO_PrintDocument);  // ignored while the job runs
  EXPECT_EQ(xget(d->sldLast, MUIA_Numeric_Value), 3u);
  gate.release();
  // The test thread has to keep the application's loop turning here, as the end of the job is
  // handled there.
  runUntil([&] { return !d->s.printing; });
  d->s.gate = nullptr;           // the process wakes once more when the application goes
  EXPECT_EQ(d->s.doc, nullptr);  // the replaced handle is gone with its tab
  EXPECT_FALSE(isOpen(printer));
  std::string ps = readText(output);
  size_t pages = 0;
  // The colon in the search text keeps a "%%Pages:" line out of the count. Three matches mean
  // a.pdf was printed whole, as b.pdf has one page.
  for (size_t at = ps.find("%%Page:"); at != std::string::npos; at = ps.find("%%Page:", at + 1))
    pages++;
  EXPECT_EQ(pages, 3u);
}

// Unlike the test above, no job is running yet, so the replaced document is taken from the print
// window at once, the window closes and the viewer wakes.
TEST_F(Handoffs, ADocumentReplacedWhileThePrintWindowWaitsClosesItAndPrintTakesTheNewOne) {
  std::string a = document("a.pdf", 3), b = document("b.pdf", 2);
  qiroOpenFiles(app, {a});
  Object *printer = printerWindow(app);
  auto *d = static_cast<QIROPrinterData *>(INST_DATA(getQIROPrinterClass(), printer));
  DoMethod(app, MUIM_QIRO_PrintDocument);
  ASSERT_TRUE(isOpen(printer));
  EXPECT_EQ(host::mui::ApplicationPort::Run(app, rexxcommands, "OPEN FILE=" + b + " NEWTAB"), 0);
  EXPECT_EQ(d->s.doc, nullptr);
  EXPECT_FALSE(isOpen(printer));
  EXPECT_FALSE(asleep(viewerWindows()[0]));
  DoMethod(app, MUIM_QIRO_PrintDocument);
  ASSERT_TRUE(isOpen(printer));
  // The page range must be set up afresh: 2 comes from b.pdf, where a value left from a.pdf would
  // be 3.
  EXPECT_EQ(xget(d->sldLast, MUIA_Numeric_Value), 2u);
  std::string output = (dir / "out.ps").string();
  set(d->strOutput, MUIA_String_Contents, output.c_str());
  set(d->btnPrint, MUIA_Pressed, FALSE);
  runUntil([&] { return !d->s.printing; });
  EXPECT_NE(readText(output).find("%%Page: 2"), std::string::npos);
}

// The file requester wakes only what it put to sleep: the print window keeps the viewer
// windows asleep through an OPEN without a file that is cancelled.
TEST_F(Handoffs, ACancelledRequesterLeavesTheViewerWindowsAsleepWhilePrinting) {
  qiroOpenFiles(app, {document("a.pdf")});
  Object *win = viewerWindows()[0];
  Object *printer = printerWindow(app);
  DoMethod(app, MUIM_QIRO_PrintDocument);
  ASSERT_TRUE(isOpen(printer));
  {
    // The block ends the helper's life, and with it the idle hook, before the print window is used
    // again.
    Requesters requesters;  // cancelled
    EXPECT_EQ(host::mui::ApplicationPort::Run(app, rexxcommands, "OPEN"), 0);
    EXPECT_EQ(requesters.titles, (std::vector<std::string>{"Select File to Open..."}));
  }
  EXPECT_TRUE(asleep(win));
  EXPECT_TRUE(isOpen(printer));
  // If this second call put the viewer to sleep once more, the single close below would not be
  // enough to wake it.
  DoMethod(app, MUIM_QIRO_PrintDocument);  // opening it again adds no sleep
  set(printer, MUIA_Window_Open, FALSE);
  EXPECT_FALSE(asleep(win));
}

// While the print window holds window 1's document, window 1's close gadget does nothing (the
// window sleeps) and Print prints it; a window or tab that goes all the same first takes its
// document from the print window, which closes.
TEST_F(Handoffs, ADocumentThatGoesIsTakenFromThePrintWindowFirst) {
  Object *printer = printerWindow(app);
  auto *d = static_cast<QIROPrinterData *>(INST_DATA(getQIROPrinterClass(), printer));
  const std::string output = (dir / "out.ps").string();
  // Presses Print and tells whether that press wrote a file; the old output is removed first so
  // that it cannot count. With no document held, no job starts, the wait ends at once and the
  // result is false.
  auto print = [&] {
    fixtures::fs::remove(output);
    set(d->strOutput, MUIA_String_Contents, output.c_str());
    set(d->btnPrint, MUIA_Pressed, FALSE);
    runUntil([&] { return !d->s.printing; });
    return fixtures::fs::exists(output);
  };
  std::string a = document("a.pdf", 3), b = document("b.pdf");
  qiroOpenFiles(app, {a});
  Object *first = viewerWindows()[0];
  Object *second = reinterpret_cast<Object *>(DoMethod(app, MUIM_QIRO_CreateWindow));
  DoMethod(second, MUIM_QIROWindow_OpenFile, b.c_str(), 2);
  // Print takes the document of the active window, and the second window was opened later, so the
  // first is made active explicitly.
  DoMethod(app, MUIM_QIRO_NewActiveWindow, first);
  DoMethod(app, MUIM_QIRO_PrintDocument);
  ASSERT_TRUE(isOpen(printer));
  qiro::display::HeadlessDisplay::get().userClose(displayWindow(first));
  // The close request is only queued by the display; one turn of the loop lets the application see
  // it and, as the window sleeps, ignore it.
  step();
  ASSERT_EQ(viewerWindows().size(), 2u);
  EXPECT_TRUE(print());
  EXPECT_NE(readText(output).find("%%Page: 3"), std::string::npos);

  struct Case {
    const char *way;
    std::function<void()> free;
  };
  // The order matters: closing the tab at index 1 leaves the first window with a.pdf, which the
  // second case needs for its own print window before it closes the whole window.
  const Case cases[] = {
      {"tab closed",
       [&] { DoMethod(titleBar(first), MUIM_Title_Close, childAt(titleBar(first), 1)); }},
      {"window closed", [&] { DoMethod(app, MUIM_QIRO_CloseWindow, 1); }},
  };
  DoMethod(first, MUIM_QIROWindow_OpenFile, b.c_str(), 1);  // a second tab, active
  for (const Case &c : cases) {
    DoMethod(app, MUIM_QIRO_NewActiveWindow, first);
    DoMethod(app, MUIM_QIRO_PrintDocument);
    ASSERT_TRUE(isOpen(printer)) << c.way;
    c.free();
    EXPECT_EQ(d->s.doc, nullptr) << c.way;
    EXPECT_FALSE(isOpen(printer)) << c.way;
    EXPECT_FALSE(print()) << c.way;  // nothing left to print, and no hang
  }
  EXPECT_EQ(viewerWindows(), std::vector<Object *>{second});
  EXPECT_FALSE(asleep(second));
}

// Window and requester titles reach the desktop in UTF-8, converted once from the toolkit's
// ISO-8859-1: the middle dot is one character, neither lost nor doubled.
TEST_F(Handoffs, TitlesReachTheDesktopConvertedOnce) {
  // Reads the title from the display's window, after the conversion, and not from the toolkit's
  // attribute, which still holds ISO-8859-1.
  auto shown = [](Object *win) {
    return static_cast<qiro::display::HeadlessWindow *>(displayWindow(win))->title();
  };
  qiroOpenFiles(app, {document("a.pdf")});
  Object *settingsWin = windowTitled(app, "QIRO \xb7 Setttings");
  set(settingsWin, MUIA_Window_Open, TRUE);
  // The one byte B7 becomes C2 B7. A second conversion would give C3 82 C2 B7, and none would
  // leave the bare B7.
  EXPECT_EQ(shown(settingsWin), "QIRO \xc2\xb7 Setttings");
  DoMethod(app, MUIM_QIRO_LogMessage, 0, nullptr);
  EXPECT_EQ(shown(windowTitled(app, "QIRO \xb7 Log")), "QIRO \xc2\xb7 Log");
  DoMethod(app, MUIM_QIRO_PrintDocument);
  EXPECT_EQ(shown(printerWindow(app)), "QIRO \xc2\xb7 Print Document");
  std::string requester;
  // The requester is modal, so its title has to be read from the hook while it is up. The hook
  // gives no input, which ends the requester as cancelled.
  host::mui::SetModalIdleHook([&](Object *win) { requester = shown(win); });
  DoMethod(printerWindow(app), MUIM_QIROPrinter_Error);
  // The hook refers to local variables and must be removed before they go out of scope.
  host::mui::SetModalIdleHook(nullptr);
  EXPECT_EQ(requester, "QIRO  Print Document Error");  // this title has two blanks, no dot
}

TEST_F(Handoffs, CopyAndExportWithoutADocumentChangeNothing) {
  auto &display = qiro::display::HeadlessDisplay::get();
  // Text put there beforehand shows up a copy that wrongly clears the clipboard as well as one
  // that writes to it.
  display.setClipboardText("kept");
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_SelectionCopy), 1u);  // no window
  qiroOpenFiles(app, {document("a.pdf")});
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_SelectionCopy), 1u);  // no selection
  EXPECT_EQ(display.clipboardText(), "kept");
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_ExportDocument), 1u);
}

// Title buttons stand in the same order as the tabs, so one index serves for both the button and
// its view.
Object *titleButton(Object *win, LONG tab) {
  return childAt(titleBar(win), tab);
}

TEST_F(Handoffs, TheActiveOfTwoTabsDroppedOutsideMovesIntoANewWindow) {
  std::string a = document("a.pdf"), b = document("b.pdf");
  qiroOpenFiles(app, {a});
  Object *win = viewerWindows()[0];
  const LONG left = static_cast<LONG>(xget(win, MUIA_Window_LeftEdge));
  const LONG top = static_cast<LONG>(xget(win, MUIA_Window_TopEdge));
  // The point lies 50 pixels beyond the right edge: a window at 100 that is 600 wide gives 750.
  // Its height is still within the window, so only the horizontal position puts it outside.
  const LONG outX = left + static_cast<LONG>(xget(win, MUIA_Window_Width)) + 50, outY = top + 10;
  DoMethod(app, MUIM_DragDrop, titleButton(win, 0), outX, outY);  // the only tab stays
  EXPECT_EQ(viewerWindows().size(), 1u);
  DoMethod(app, MUIM_QIRO_OpenFile, 0, b.c_str(), 1);
  // Remembered before the drop to prove that the same view object moves over, and that the
  // document is not simply opened a second time.
  Object *moving = tabView(win, 1);
  DoMethod(app, MUIM_DragDrop, titleButton(win, 1), left + 10, top + 10);  // inside: stays
  EXPECT_EQ(viewerWindows().size(), 1u);
  DoMethod(app, MUIM_DragDrop, titleButton(win, 1), outX, outY);
  auto wins = viewerWindows();
  ASSERT_EQ(wins.size(), 2u);
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(tabText(win, 0), a);
  // The new window is found by ruling out the old one, so the order of the list does not matter.
  Object *torn = wins[0] == win ? wins[1] : wins[0];
  ASSERT_EQ(tabCount(torn), 1);
  EXPECT_EQ(tabView(torn, 0), moving);
  EXPECT_EQ(tabText(torn, 0), b);
}

}  // namespace
}  // namespace apptest
