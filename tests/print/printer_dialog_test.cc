// The print dialog on the headless display: its gadgets after PrintDocument, the rows the
// choices show and hide, the attributes bound to the settings, and Start, Stop, Close and
// Done in every order, with the print process held at a gate where the order matters.
#include <chrono>
#include <memory>

#include "engine/poppler.h"
#include "host/dos/assigns.h"
#include "host/mui/requesters/modal.h"
#include "print/arrowstring_class.h"
#include "print/pagenumberclass.h"
#include "print/printer.h"
#include "printing_test.h"
#include "tests/harness/document.h"
#include "tests/harness/screen.h"

namespace {

using printing_test::document;
using printing_test::Gate;
using printing_test::pagesOf;
using printing_test::scratch;

Object *parent(Object *o) {
  return reinterpret_cast<Object *>(xget(o, MUIA_Parent));
}

class Dialog : public ::testing::Test {
 protected:
  // The instance data gives the tests direct access to the gadgets and the job state, and is valid
  // until the window is disposed of. Each test prints to a file named after itself, so one test's
  // output cannot be taken for another's.
  void SetUp() override {
    app = MUI_NewObject(MUIC_Application, MUIA_Application_Title, "printing", TAG_DONE);
    win = NewObject(getQIROPrinterClass(), nullptr, TAG_DONE);
    ASSERT_TRUE(win);
    DoMethod(app, OM_ADDMEMBER, win);
    d = static_cast<QIROPrinterData *>(INST_DATA(getQIROPrinterClass(), win));
    output =
        (scratch() /
         (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ps"))
            .string();
    set(d->strOutput, MUIA_String_Contents, output.c_str());
  }
  void TearDown() override {
    // Taken out of the application first, because disposing of an application also disposes of the
    // windows it still has.
    DoMethod(app, OM_REMMEMBER, win);
    MUI_DisposeObject(win);
    MUI_DisposeObject(app);
  }
  // The fixture keeps each document open until the test is over, so an earlier one stays valid
  // after a second is passed to the dialog.
  void *open(int pages) {
    docs.emplace_back(document(pages));
    return docs.back().get();
  }
  IPTR printDocument(void *doc) { return DoMethod(win, MUIM_QIROPrinter_PrintDocument, doc); }
  // The buttons act on release, so clearing the attribute stands for the end of a click.
  static void press(Object *button) { set(button, MUIA_Pressed, FALSE); }
  // strNumbers is a group whose first child is the string field; NextObject steps from the list
  // head to that child.
  std::string listText() const {
    auto *kids = reinterpret_cast<MinList *>(xget(d->strNumbers, MUIA_Group_ChildList));
    Object *state = reinterpret_cast<Object *>(kids->mlh_Head);
    return reinterpret_cast<const char *>(xget(NextObject(&state), MUIA_String_Contents));
  }
  void typePages(const char *text) const {
    auto *kids = reinterpret_cast<MinList *>(xget(d->strNumbers, MUIA_Group_ChildList));
    Object *state = reinterpret_cast<Object *>(kids->mlh_Head);
    set(NextObject(&state), MUIA_String_Contents, text);
  }
  LONG value(Object *o, ULONG attr = MUIA_Numeric_Value) const { return LONG(xget(o, attr)); }
  // 0 is the page with the options, 1 the page with the progress display.
  LONG page() const { return value(d->grpPage, MUIA_Group_ActivePage); }
  bool shown(Object *o) const { return xget(o, MUIA_ShowMe) != 0; }
  bool isOpen() const { return xget(win, MUIA_Window_Open) != 0; }
  // Call this before pressing Print. At 0 the job is held before it opens its output; at 2, in a
  // plain three-page job, it is held during the second page. A second call destroys the previous
  // gate while d->s still has its hook, so no job may be running then.
  void holdAt(int32_t at) {
    gate = std::make_unique<Gate>(at);
    d->s.gate = gate->hook();
  }
  // Runs the main loop until the job in hand has ended (Done ran).
  void runUntilDone() {
    while (d->s.printing) {
      ULONG signals = 0;
      DoMethod(app, MUIM_Application_NewInput, &signals);
      // Handling the input may itself have run Done and cleared the flag, so it is tested again;
      // waiting regardless could sleep for a signal that never comes.
      if (d->s.printing && signals)
        Wait(signals);
    }
  }
  // {-1} stands for a file that does not exist, which keeps it apart from a file that exists but
  // holds no pages (an empty list).
  std::vector<int> printed() const {
    return std::filesystem::exists(output) ? pagesOf(fixtures::readFile(output))
                                           : std::vector<int>{-1};
  }

  std::unique_ptr<Gate> gate;  // outlives the dialog
  Object *app = nullptr, *win = nullptr;
  QIROPrinterData *d = nullptr;
  std::vector<harness::Document> docs;
  std::string output;
};

TEST_F(Dialog, ADocumentSetsTheSlidersAndThePageListAndOpensTheWindow) {
  EXPECT_EQ(printDocument(open(12)), 1u);
  EXPECT_TRUE(isOpen());
  for (Object *s : {d->sldFirst, d->sldLast}) {
    EXPECT_EQ(value(s, MUIA_Numeric_Min), 1);
    EXPECT_EQ(value(s, MUIA_Numeric_Max), 12);
  }
  EXPECT_EQ(value(d->sldLast), 12);
  EXPECT_EQ(listText(), "1 - 12");
  set(d->sldFirst, MUIA_Numeric_Value, 4);
  EXPECT_EQ(listText(), "4 - 12");
  EXPECT_EQ(page(), 0);
}

std::vector<Object *> children(Object *group) {
  std::vector<Object *> kids;
  auto *list = reinterpret_cast<MinList *>(xget(group, MUIA_Group_ChildList));
  Object *state = reinterpret_cast<Object *>(list->mlh_Head);
  while (Object *o = NextObject(&state))
    kids.push_back(o);
  return kids;
}

TEST_F(Dialog, TheWindowIsKnownAsPRTNAndItsFieldsTakeOnlyWhatTheyCanHold) {
  printDocument(open(3));
  EXPECT_EQ(xget(win, MUIA_Window_ID), MAKE_ID('P', 'R', 'T', 'N'));
  set(d->cycPageScaling, MUIA_Cycle_Active, 2);
  set(d->cycPagesPerSheet, MUIA_Cycle_Active, 4);  // "Custom" shows the two number fields
  // The second child of the cycle gadget's group is the custom group. Its children 0 and 2 are the
  // number fields used below.
  const std::vector<Object *> custom = children(children(parent(d->cycPagesPerSheet))[1]);
  auto &screen = qiro::display::HeadlessDisplay::get();
  auto *window = reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  struct Case {
    Object *field;
    // The page list keeps digits, commas, minus signs and spaces, so "1-3,xyz+!5 ;7" becomes
    // "1-3,5 7". The number fields keep digits only, so "1a-2" becomes "12".
    const char *typed, *kept;
  } cases[] = {
      {children(d->strNumbers)[0], "1-3,xyz+!5 ;7", "1-3,5 7"},
      {custom[0], "1a-2", "12"},
      {custom[2], "x9", "9"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    set(c.field, MUIA_String_Contents, "");
    // A click in the middle of the field makes it active, so that it receives the typed keys.
    // Setting the contents directly would not show what the field does with typed characters.
    screen.click(window, _mleft(c.field) + _mwidth(c.field) / 2,
                 _mtop(c.field) + _mheight(c.field) / 2);
    screen.type(window, c.typed);
    // The input is already queued, so the loop runs until the queue is empty and never needs to
    // Wait.
    while (screen.pending()) {
      ULONG signals = 0;
      DoMethod(app, MUIM_Application_NewInput, &signals);
    }
    EXPECT_STREQ(reinterpret_cast<const char *>(xget(c.field, MUIA_String_Contents)), c.kept);
  }
}

TEST_F(Dialog, BothPagesAreDrawnAndTheProgressPageShowsThePrinter) {
  printDocument(open(3));
  auto *window = reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  ASSERT_TRUE(window);
  EXPECT_TRUE(
      qiro::display::HeadlessDisplay::savePng(window, harness::outputPath("print-options.png")));
  set(d->grpPage, MUIA_Group_ActivePage, 1);
  EXPECT_TRUE(
      qiro::display::HeadlessDisplay::savePng(window, harness::outputPath("print-progress.png")));
  // The printer's grey body, as drawn.
  int body = 0;
  for (int y = 0; y < value(win, MUIA_Window_Height); y++)
    for (int x = 0; x < value(win, MUIA_Window_Width); x++) {
      const uint32_t p = qiro::display::HeadlessDisplay::pixel(window, x, y);
      // Allows a difference of 2 either way. Adding to both sides avoids c - want, which would
      // wrap in unsigned arithmetic for a darker pixel.
      auto near = [](uint32_t c, uint32_t want) { return c + 2 >= want && c <= want + 2; };
      body += near(p >> 16 & 0xff, 184) && near(p >> 8 & 0xff, 189) && near(p & 0xff, 199);
    }
  EXPECT_GT(body, 2000);
}

TEST_F(Dialog, ASmallerDocumentLowersTheFirstPageAndResetTakesItsCount) {
  printDocument(open(12));
  set(d->sldFirst, MUIA_Numeric_Value, 10);
  printDocument(open(5));
  // The first page was 10, beyond the new end, so it drops to 5 and the list becomes a single
  // page.
  EXPECT_EQ(value(d->sldFirst), 5);
  EXPECT_EQ(listText(), "5 - 5");
  press(d->btnReset);
  EXPECT_EQ(value(d->sldFirst), 1);
  EXPECT_EQ(value(d->sldLast), 5);
  EXPECT_EQ(listText(), "1 - 5");
}

TEST_F(Dialog, TheChoicesShowAndHideTheirRows) {
  Object *psRow = parent(d->cycPSVersion);
  // Two levels up from the cycle gadget is a group that shows one child at a time. It and the page
  // order group turn to page 1 together when several pages go on a sheet.
  Object *perSheet = parent(parent(d->cycPagesPerSheet));
  Object *order = parent(d->cycPagesOrder);
  EXPECT_TRUE(shown(psRow));
  set(d->chkPS, MUIA_Selected, FALSE);
  EXPECT_FALSE(shown(psRow));
  set(d->chkPS, MUIA_Selected, TRUE);
  EXPECT_TRUE(shown(psRow));

  EXPECT_EQ(value(perSheet, MUIA_Group_ActivePage), 0);
  set(d->cycPageScaling, MUIA_Cycle_Active, PRINTSCALING_MULTIPLE);
  EXPECT_EQ(value(perSheet, MUIA_Group_ActivePage), 1);
  EXPECT_EQ(value(order, MUIA_Group_ActivePage), 1);
  Object *custom = nullptr;
  {
    auto *kids =
        reinterpret_cast<MinList *>(xget(parent(d->cycPagesPerSheet), MUIA_Group_ChildList));
    Object *state = reinterpret_cast<Object *>(kids->mlh_Head);
    // Steps over the cycle gadget itself; the next child is the custom group.
    NextObject(&state);
    custom = NextObject(&state);
  }
  EXPECT_FALSE(shown(custom));
  set(d->cycPagesPerSheet, MUIA_Cycle_Active, 4);
  EXPECT_TRUE(shown(custom));
  set(d->cycPagesPerSheet, MUIA_Cycle_Active, 1);
  EXPECT_FALSE(shown(custom));
  set(d->cycPageScaling, MUIA_Cycle_Active, PRINTSCALING_BEST);
  EXPECT_EQ(value(perSheet, MUIA_Group_ActivePage), 0);
  EXPECT_EQ(value(order, MUIA_Group_ActivePage), 0);

  // Collating only matters with more than one copy, so the row follows the copies field in both
  // directions.
  EXPECT_FALSE(shown(d->grpCollate));
  set(d->strCopies, MUIA_String_Integer, 2);
  EXPECT_TRUE(shown(d->grpCollate));
  set(d->strCopies, MUIA_String_Integer, 1);
  EXPECT_FALSE(shown(d->grpCollate));
}

// Counts the dialog's notifications of one attribute and keeps the last value.
struct Watch {
  // The hook keeps this object's address, so a Watch must not be copied or moved once constructed.
  Watch(Object *obj, ULONG attr) {
    // The unary plus turns the lambda into a plain function pointer, which the cast needs. args[0]
    // is the new value, put there in place of MUIV_TriggerValue.
    hook.h_Entry = reinterpret_cast<HOOKFUNC>(+[](Hook *h, Object *, IPTR *args) -> IPTR {
      auto *w = static_cast<Watch *>(h->h_Data);
      w->count++;
      w->last = args[0];
      return 0;
    });
    hook.h_Data = this;
    // The 3 counts the arguments of the notification that follow it: the method, the hook and the
    // trigger value.
    DoMethod(obj, MUIM_Notify, attr, MUIV_EveryTime, obj, 3, MUIM_CallHook, &hook,
             MUIV_TriggerValue);
  }
  Hook hook{};
  int count = 0;
  IPTR last = 0;
};

TEST_F(Dialog, TheBoundAttributesFollowTheirGadgetsOnceAndSetThem) {
  Watch mode(win, MUIA_QIROPrinter_PrintingMode), name(win, MUIA_QIROPrinter_PSName),
      level(win, MUIA_QIROPrinter_PSMode);
  set(d->chkPS, MUIA_Selected, FALSE);
  EXPECT_EQ(mode.count, 1);
  EXPECT_EQ(mode.last, 0u);
  set(d->strOutput, MUIA_String_Contents, "PS:");
  EXPECT_EQ(name.count, 1);
  EXPECT_STREQ(reinterpret_cast<const char *>(name.last), "PS:");
  set(d->cycPSVersion, MUIA_Cycle_Active, 1);
  EXPECT_EQ(level.count, 1);
  EXPECT_EQ(level.last, 1u);

  // Now the other direction: setting the attributes has to move the gadgets. As each side updates
  // the other, an unguarded pair would go on notifying; the count of at most 3 allows two more
  // after the first.
  SetAttrs(win, MUIA_QIROPrinter_PrintingMode, TRUE, MUIA_QIROPrinter_PSName, "lp.ps",
           MUIA_QIROPrinter_PSMode, 0, TAG_DONE);
  EXPECT_TRUE(xget(d->chkPS, MUIA_Selected));
  EXPECT_TRUE(shown(parent(d->cycPSVersion)));
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(d->strOutput, MUIA_String_Contents)), "lp.ps");
  EXPECT_EQ(value(d->cycPSVersion, MUIA_Cycle_Active), 0);
  EXPECT_LE(mode.count, 3);  // ended, not looping
}

TEST_F(Dialog, APrintRunsTheJobWithTheProgressPageAndReturnsToTheOptions) {
  printDocument(open(6));
  // Typed after PrintDocument, which writes the list itself and would replace this text.
  typePages("2-3");
  set(d->strCopies, MUIA_String_Integer, 2);
  holdAt(3);
  press(d->btnPrint);
  EXPECT_EQ(page(), 1);
  // Two pages in two copies make 4 steps. The copies come out collated, as 2, 3, 2, 3.
  EXPECT_EQ(value(d->gauge, MUIA_Gauge_Max), 4);
  ASSERT_TRUE(gate->waitHeld());
  gate->release();
  runUntilDone();
  EXPECT_EQ(printed(), (std::vector<int>{2, 3, 2, 3}));
  EXPECT_EQ(page(), 0);
  // The gauge and its text keep their last values after the job, so they can still be read once
  // the options are back.
  EXPECT_EQ(value(d->gauge, MUIA_Gauge_Current), 3);
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(d->gauge, MUIA_Gauge_InfoText)),
               "Printing page 3...");
  EXPECT_TRUE(isOpen());
}

TEST_F(Dialog, AbortReturnsTheOptionsWithinASecondFromASpoolerThatNeverReads) {
  printing_test::FakeLp lp;
  lp.neverRead();
  printDocument(open(6));
  set(d->strOutput, MUIA_String_Contents, "PS:");
  press(d->btnPrint);
  // Waits until the spooler process exists, so the abort reaches a job that is already writing to
  // it.
  ASSERT_GT(lp.waitStarted(), 0);
  press(d->btnCancel);  // Abort
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // Polls without Wait, so a job that does not end runs into the deadline and fails the checks
  // below, instead of blocking the test.
  while (d->s.printing && std::chrono::steady_clock::now() < until) {
    ULONG signals = 0;
    DoMethod(app, MUIM_Application_NewInput, &signals);
  }
  EXPECT_EQ(d->s.printing.load(), 0);
  EXPECT_EQ(page(), 0);
  EXPECT_TRUE(isOpen());
}

TEST_F(Dialog, StopOrCloseBeforeTheProcessWakesDropsTheJob) {
  for (bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "stop");
    // Removes any earlier output, so that {-1} below proves this job did not create the file.
    std::filesystem::remove(output);
    printDocument(open(3));
    holdAt(0);
    press(d->btnPrint);
    ASSERT_TRUE(gate->waitHeld());
    press(close ? d->btnCancelOptions : d->btnCancel);
    // The button only leaves a request. The process is still held, so the dialog cannot change
    // back until the job has ended.
    EXPECT_EQ(page(), 1);  // the job in hand still shows
    EXPECT_TRUE(isOpen());
    gate->release();
    runUntilDone();
    EXPECT_EQ(printed(), std::vector<int>{-1});  // the output was never opened
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(isOpen(), !close);
    // Both requests are cleared when the job ends; one left set would carry over to the next
    // print.
    EXPECT_EQ(d->s.quit.load(), 0);
    EXPECT_EQ(d->s.close.load(), 0);
  }
}

TEST_F(Dialog, AbortAndCloseDuringAPageEndAfterIt) {
  for (bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "abort");
    printDocument(open(3));
    set(d->strCopies, MUIA_String_Integer, 1);
    holdAt(2);
    press(d->btnPrint);
    ASSERT_TRUE(gate->waitHeld());
    // This pass closes through the method, where the test above uses the button on the options
    // page.
    if (close)
      DoMethod(win, MUIM_QIROPrinter_Close);
    else
      press(d->btnCancel);
    EXPECT_TRUE(isOpen());
    gate->release();
    runUntilDone();
    // The page in hand is completed and page 3 is never begun. The second pass gives the same
    // list, so the output is written anew, not appended to.
    EXPECT_EQ(printed(), (std::vector<int>{1, 2}));
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(isOpen(), !close);
  }
}

TEST_F(Dialog, StopWhileIdleIsDoneAtOnceAndCloseClosesAtOnce) {
  printDocument(open(2));
  press(d->btnCancel);
  EXPECT_EQ(page(), 0);
  // With no job running there is nothing to stop, so the request may not stay set for the next
  // print.
  EXPECT_EQ(d->s.quit.load(), 0);
  set(win, MUIA_Window_CloseRequest, TRUE);
  EXPECT_FALSE(isOpen());
}

TEST_F(Dialog, AnotherDocumentWhileAJobRunsIsIgnored) {
  printDocument(open(6));
  holdAt(0);
  press(d->btnPrint);
  ASSERT_TRUE(gate->waitHeld());
  // 0 reports the refusal, where an accepted document gives 1. The sliders and the list must still
  // describe the running job's six pages.
  EXPECT_EQ(printDocument(open(2)), 0u);
  EXPECT_EQ(value(d->sldLast), 6);
  EXPECT_EQ(listText(), "1 - 6");
  gate->release();
  runUntilDone();
  EXPECT_EQ(printed(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Dialog, TheJobKeepsItsDocumentWhenTheTabClosesIt) {
  // Opened directly and not through open(), because the test deletes it itself and the fixture
  // would delete it a second time.
  void *doc = pdfNew(document(4).c_str());
  printDocument(doc);
  holdAt(0);
  press(d->btnPrint);
  ASSERT_TRUE(gate->waitHeld());
  // The job is held before its first page, so all four pages are read after the caller's document
  // is gone.
  pdfDelete(doc);  // the tab is closed while the job waits
  gate->release();
  runUntilDone();
  EXPECT_EQ(printed(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Dialog, AnOutputThatCannotBeOpenedShowsTheRequesterThenTheOptions) {
  printDocument(open(2));
  set(d->strOutput, MUIA_String_Contents, (scratch() / "missing" / "x.ps").c_str());
  std::string title;
  // The hook runs while the requester is up and notes its title. It refers to the local string, so
  // it is removed again before the test ends.
  host::mui::SetModalIdleHook(
      [&](Object *req) { title = reinterpret_cast<const char *>(xget(req, MUIA_Window_Title)); });
  press(d->btnPrint);
  runUntilDone();
  host::mui::SetModalIdleHook(nullptr);
  EXPECT_EQ(title, "QIRO  Print Document Error");
  EXPECT_EQ(page(), 0);
}

TEST_F(Dialog, PrinterPreferencesRunTheEditorForTheDriver) {
  fixtures::TempDir sys;
  std::filesystem::create_directories(sys / "Prefs");
  for (const char *name : {"PrinterPS", "Printer"}) {
    fixtures::writeFile(sys / "Prefs" / name, std::string("#!/bin/sh\necho ") + name + " > \"" +
                                                  (sys / "ran").string() + "\"\n");
    std::filesystem::permissions(sys / "Prefs" / name, std::filesystem::perms::owner_all);
  }
  host::SetAssign("SYS", sys.path().c_str());
  DoMethod(win, MUIM_QIROPrinter_PrinterPrefs);
  // PostScript output is on by default, which selects PrinterPS. The file is read straight after
  // the call, so the method must not return before the editor has finished.
  EXPECT_EQ(fixtures::readFile(sys / "ran"), "PrinterPS\n");
  set(d->chkPS, MUIA_Selected, FALSE);
  DoMethod(win, MUIM_QIROPrinter_PrinterPrefs);
  EXPECT_EQ(fixtures::readFile(sys / "ran"), "Printer\n");
  host::SetAssign("SYS", nullptr);
}

}  // namespace
