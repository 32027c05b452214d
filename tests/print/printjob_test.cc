// The print job in its print process: page sequences, progress, stopping and closing, errors,
// with the real page-list gadget, the real back end and a stand-in for the dialog that logs
// the messages the process pushes.
#include "printing_test.h"
#include "tests/harness/document.h"
#include "tests/harness/text_fixtures.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "host/display/headless/headless.h"
#include "print/pagenumberclass.h"
#include "engine/poppler.h"
#include "print/printer.h"
#include "host/dos/spooler.h"

namespace {

using printing_test::document;
using printing_test::pagesOf;
using printing_test::scratch;

struct DialogData {
  printershared s;
  Object *proc;
  std::vector<std::string> log;
};

DISPATCHER(dialogDispatcher) {
  auto *d = static_cast<DialogData *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o)
        return 0;
      // The superclass hands back raw instance memory, so the C++ members are constructed in place
      // here and destroyed by hand in OM_DISPOSE. The pointer is taken again from o because during
      // OM_NEW obj is not yet the new instance.
      d = new (INST_DATA(cl, o)) DialogData{};
      d->s.self = o;
      // The process runs MUIM_Process_Process of this class on this object. Automatic launch is
      // off so that the process starts only once proc and s.self are set.
      d->proc =
          MUI_NewObject(MUIC_Process, MUIA_Process_SourceClass, cl, MUIA_Process_SourceObject, o,
                        MUIA_Process_Name, "[QIRO]: Printing process", MUIA_Process_Priority, -1,
                        MUIA_Process_AutoLaunch, FALSE, MUIA_Process_StackSize, 1000000, TAG_DONE);
      DoMethod(d->proc, MUIM_Process_Launch);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      // The order matters: quit tells the process to leave, disposing its object waits until it
      // has left, and only then may the data it works on be destroyed.
      d->s.quit = 1;
      MUI_DisposeObject(d->proc);
      d->~DialogData();
      break;
    case MUIM_Process_Process:
      printerProcess(&d->s, reinterpret_cast<MUIP_Process_Process *>(msg)->kill);
      return 0;
    case MUIM_QIROPrinter_StatusUpdate: {
      auto *m = reinterpret_cast<MUIP_QIROPrinter_StatusUpdate *>(msg);
      char status[256];
      printerStatusText(status, m->page_number);
      // An entry joins the status text and the progress count: page 3 with two pages before it
      // becomes "Printing page 3... 2".
      d->log.push_back(std::string(status) + " " + std::to_string(m->actual_page));
      return 1;
    }
    case MUIM_QIROPrinter_Error:
      d->log.push_back("error");
      return 1;
    case MUIM_QIROPrinter_Stop:
      // A true result means there is no job to wait for, so Done is sent from here. Otherwise the
      // process sends it when the job has ended.
      if (printerStop(&d->s))
        DoMethod(obj, MUIM_QIROPrinter_Done);
      return 1;
    case MUIM_QIROPrinter_Close:
      if (printerClose(&d->s))
        d->log.push_back("closed");
      return 1;
    case MUIM_QIROPrinter_Done:
      d->log.push_back("done");
      // A close requested during a job is only remembered. printerDone then returns true and Close
      // is sent again, so "closed" follows "done" in the log.
      if (printerDone(&d->s))
        DoMethod(obj, MUIM_QIROPrinter_Close);
      return 1;
  }
  return DoSuperMethodA(cl, obj, msg);
}

MUI_CustomClass *dialogClass() {
  static MUI_CustomClass *c =
      MUI_CreateCustomClass(nullptr, MUIC_Window, nullptr, sizeof(DialogData), dialogDispatcher);
  return c;
}

// Gives each test a six-page document, a page-list gadget and a dialog whose process is already
// launched and idle. Page text, choices and gate must be set before start(), which takes them into
// the job and wakes the process.
class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = harness::Document(document(6));
    ASSERT_TRUE(doc);
    list = NewObject(getQIRONumberGeneratorClass(), nullptr, TAG_DONE);
    dialog = NewObject(dialogClass()->mcc_Class, nullptr, TAG_DONE);
    app = MUI_NewObject(MUIC_Application, MUIA_Application_Title, "printing", TAG_DONE);
    DoMethod(app, OM_ADDMEMBER, dialog);
    data()->s.doc = doc.get();
    data()->s.strNumbers = list;
    SetAttrs(list, MUIA_QIRONumberGenerator_Max, 6, MUIA_QIRONumberGenerator_Last, 6, TAG_DONE);
    // Naming the output after the running test keeps one test from reading pages another has
    // printed.
    output =
        (scratch() /
         (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ps"))
            .string();
    // The defaults are PostScript, all pages in rising order, one collated copy and no scaling,
    // written to the test's own file.
    choices = {true, 0, true,          false, PRINTSTEP_ALL, true, 1, PRINTSCALING_NONE,
               0,    0, output.c_str()};
  }
  // The dialog goes first because disposing it ends the process, which may still use the list and
  // the document. A test that has disposed the dialog itself sets it to null, so it is not removed
  // from the application again.
  void TearDown() override {
    if (dialog)
      DoMethod(app, OM_REMMEMBER, dialog);
    MUI_DisposeObject(dialog);
    MUI_DisposeObject(app);
    MUI_DisposeObject(list);
  }
  DialogData *data() const {
    return static_cast<DialogData *>(INST_DATA(dialogClass()->mcc_Class, dialog));
  }
  void typePages(const char *text) const {
    auto *kids = reinterpret_cast<MinList *>(xget(list, MUIA_Group_ChildList));
    // NextObject returns the object at the state and then steps on, so its first call from the
    // list's head yields the group's first child, the field that takes the text.
    Object *state = reinterpret_cast<Object *>(kids->mlh_Head);
    set(NextObject(&state), MUIA_String_Contents, text);
  }
  void start() {
    ASSERT_TRUE(printerStart(&data()->s, &choices));
    // The process sleeps until this signal. After printerStart alone the job is in hand but
    // nothing is printed, which TheJobTakesTheGadgetsAndTheOutputName relies on.
    DoMethod(data()->proc, MUIM_Process_Signal, SIGBREAKF_CTRL_D);
  }
  // Holds the process before it sends page (0: as it wakes) until the gate is released.
  void holdAt(int32_t page) {
    gate = std::make_unique<printing_test::Gate>(page);
    data()->s.gate = gate->hook();
  }
  // Runs the main loop until the dialog has logged Done.
  void runUntilDone() {
    auto done = [&] {
      return std::find(data()->log.begin(), data()->log.end(), "done") != data()->log.end();
    };
    while (!done()) {
      ULONG signals = 0;
      DoMethod(app, MUIM_Application_NewInput, &signals);
      // NewInput may just have delivered Done. Waiting after that could sleep for good, as no
      // further message need come.
      if (!done() && signals)
        Wait(signals);
    }
  }
  std::vector<int> printed() const { return pagesOf(fixtures::readFile(output)); }
  // Keeps only the progress entries and drops their 14-character prefix: "Printing page 2... 1"
  // gives "2... 1", while "done" and "error" are left out.
  std::vector<std::string> statuses() const {
    std::vector<std::string> v;
    for (const std::string &e : data()->log)
      if (e.rfind("Printing page ", 0) == 0)
        v.push_back(e.substr(14));
    return v;
  }

  std::unique_ptr<printing_test::Gate> gate;  // outlives the dialog
  harness::Document doc;
  Object *list = nullptr, *dialog = nullptr, *app = nullptr;
  std::string output;
  printerchoices choices{};
};

TEST_F(PrintJob, CollatedCopiesRepeatTheWholeList) {
  typePages("1-3,5");
  choices.copies = 2;
  start();
  // Collated copies count in the total: four listed pages times two copies make eight, and
  // progress runs from 0 to 7.
  EXPECT_EQ(data()->s.pj.total_pages, 8);
  runUntilDone();
  EXPECT_EQ(printed(), (std::vector<int>{1, 2, 3, 5, 1, 2, 3, 5}));
  EXPECT_EQ(statuses(), (std::vector<std::string>{"1... 0", "2... 1", "3... 2", "5... 3", "1... 4",
                                                  "2... 5", "3... 6", "5... 7"}));
  EXPECT_EQ(data()->log.back(), "done");
  EXPECT_EQ(data()->s.printing.load(), 0);
}

TEST_F(PrintJob, UncollatedCopiesRepeatEachPage) {
  typePages("1-3,5");
  choices.copies = 2;
  choices.collate = false;
  start();
  // Uncollated copies do not count: the total stays at four though eight pages are printed, and
  // each listed page reports progress once, not once per copy.
  EXPECT_EQ(data()->s.pj.total_pages, 4);
  runUntilDone();
  EXPECT_EQ(printed(), (std::vector<int>{1, 1, 2, 2, 3, 3, 5, 5}));
  EXPECT_EQ(statuses(), (std::vector<std::string>{"1... 0", "2... 1", "3... 2", "5... 3"}));
}

TEST_F(PrintJob, OddEvenAndReverse) {
  struct Case {
    int32_t step;
    bool reverse;
    std::vector<int> pages;
  } cases[] = {
      {PRINTSTEP_ODD, false, {1, 3, 5}},
      {PRINTSTEP_EVEN, false, {2}},
      {PRINTSTEP_ODD, true, {5, 3, 1}},
      {PRINTSTEP_ALL, true, {5, 3, 2, 1}},
  };
  typePages("1-3,5");
  for (const Case &c : cases) {
    data()->log.clear();
    choices.step = c.step;
    choices.reverse = c.reverse;
    start();
    // The total is that of the list before the odd or even choice is applied. The choice goes by
    // page number, not by place in the list: page 5 stands fourth and still counts as odd.
    EXPECT_EQ(data()->s.pj.total_pages, 4);
    runUntilDone();
    EXPECT_EQ(printed(), c.pages);
  }
}

TEST_F(PrintJob, TheHeaderAnnouncesThePagesTheStreamHolds) {
  harness::Document big(document(193));
  data()->s.doc = big.get();
  // The gadget was set up for six pages, so its limits must follow the larger document before
  // pages 190 to 193 can be asked for.
  SetAttrs(list, MUIA_QIRONumberGenerator_Max, 193, MUIA_QIRONumberGenerator_Last, 193, TAG_DONE);
  struct Case {
    const char *list;
    int32_t step, copies;
    bool collate, reverse;
    int pages;
  } cases[] = {
      {"1-3", PRINTSTEP_ALL, 1, true, false, 3},
      {"1-3,5", PRINTSTEP_ODD, 1, true, false, 3},
      {"1-3,5", PRINTSTEP_EVEN, 1, true, true, 1},
      {"1-3,5", PRINTSTEP_ALL, 2, true, false, 8},
      {"1-3,5", PRINTSTEP_ALL, 3, false, true, 12},
      {"2,2,190-193", PRINTSTEP_ALL, 1, true, false, 6},
      {"", PRINTSTEP_ALL, 2, true, false, 0},
  };
  // Unlike total_pages, the announced count must equal what is really sent, after the odd or even
  // choice and with all copies. Four pages in three uncollated copies give 12, "2,2,190-193" keeps
  // its duplicate and gives 6, and an empty list announces 0 rather than leaving the comment out.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.list);
    data()->log.clear();
    typePages(c.list);
    choices.step = c.step;
    choices.copies = c.copies;
    choices.collate = c.collate;
    choices.reverse = c.reverse;
    start();
    runUntilDone();
    const std::string ps = fixtures::readFile(output);
    EXPECT_EQ(pagesOf(ps).size(), size_t(c.pages));
    EXPECT_EQ(printing_test::announcedPages(ps), c.pages);
  }
}

TEST_F(PrintJob, ZeroCopiesPrintOneAndAnEmptyListOpensAndClosesTheOutput) {
  typePages("");
  choices.copies = 0;
  start();
  // printerStart writes the corrected number back into the choices as well as into the job.
  EXPECT_EQ(choices.copies, 1);
  EXPECT_EQ(data()->s.pj.copies, 1);
  runUntilDone();
  const std::string ps = fixtures::readFile(output);
  EXPECT_TRUE(pagesOf(ps).empty());
  EXPECT_NE(ps.find("%%EOF"), std::string::npos);
  EXPECT_EQ(data()->log, std::vector<std::string>{"done"});
}

TEST_F(PrintJob, AnOutputThatCannotBeOpenedReportsAnErrorThenDone) {
  // The parent directory does not exist, so the file cannot be created. Done must still follow the
  // error, or runUntilDone would never return.
  const std::string missing = (scratch() / "missing" / "x.ps").string();
  choices.output = missing.c_str();
  start();
  runUntilDone();
  EXPECT_EQ(data()->log, (std::vector<std::string>{"error", "done"}));
}

TEST_F(PrintJob, AbortFinishesThePageInHandAndEndsTheOutput) {
  choices.copies = 3;
  choices.collate = false;
  // The process is held before page 1 is sent, so the stop surely arrives with that page in hand.
  // It is still printed, but its two further copies and all later pages are dropped.
  holdAt(1);
  start();
  ASSERT_TRUE(gate->waitHeld());
  DoMethod(dialog, MUIM_QIROPrinter_Stop);
  gate->release();
  runUntilDone();
  EXPECT_EQ(printed(), std::vector<int>{1});
  EXPECT_NE(fixtures::readFile(output).find("%%EOF"), std::string::npos);
  EXPECT_EQ(data()->log.back(), "done");
  // A stop ends only the job. If quit were set, the process itself would leave and could serve no
  // further job.
  EXPECT_EQ(data()->s.quit.load(), 0);
}

TEST_F(PrintJob, CloseDuringAJobClosesAfterThePageInHand) {
  holdAt(1);
  start();
  ASSERT_TRUE(gate->waitHeld());
  DoMethod(dialog, MUIM_QIROPrinter_Close);
  EXPECT_EQ(data()->log, std::vector<std::string>{});  // still open
  gate->release();
  runUntilDone();
  EXPECT_EQ(printed(), std::vector<int>{1});
  EXPECT_EQ(data()->log.back(), "closed");
  // The remembered request is cleared once it has been carried out, so it cannot close the dialog
  // after a later job.
  EXPECT_EQ(data()->s.close.load(), 0);
}

TEST_F(PrintJob, StopWithoutAJobIsDoneAtOnce) {
  DoMethod(dialog, MUIM_QIROPrinter_Stop);
  EXPECT_EQ(data()->log, std::vector<std::string>{"done"});
}

TEST_F(PrintJob, TheJobTakesTheGadgetsAndTheOutputName) {
  choices = {true, 1, false, true, PRINTSTEP_EVEN, false, 4, PRINTSCALING_MULTIPLE, 3, 7, "PS:"};
  // printerStart is called without the waking signal, so the job's fields can be checked while the
  // process stays asleep.
  ASSERT_TRUE(printerStart(&data()->s, &choices));
  const printerjob &pj = data()->s.pj;
  EXPECT_EQ(pj.first, 1);
  EXPECT_EQ(pj.last, 6);
  EXPECT_EQ(pj.mode, PRINTMODE_PS3);
  EXPECT_EQ(pj.autorotatescale, 0);
  EXPECT_EQ(pj.reverse, 1);
  EXPECT_EQ(pj.step, PRINTSTEP_EVEN);
  // Neither the even step nor the four uncollated copies change the total, which is the six pages
  // of the list.
  EXPECT_EQ(pj.total_pages, 6);
  EXPECT_EQ(pj.copies, 4);
  // perSheet is the position of a choice, not a number of pages: position 3 stands for nine pages
  // on a sheet.
  EXPECT_EQ(pj.pages_per_sheet, 9);
  EXPECT_EQ(pj.pages_order, 7);
  // The spooler is asked for one copy although four were chosen, because the copies are already in
  // the stream. Asking for four here would multiply them.
  EXPECT_STREQ(pj.output, "PS:COPIES=1 ARGS=/number-up=9 / FORMAT=PS");
  EXPECT_FALSE(printerStart(&data()->s, &choices));  // a job is in hand until Done
  printerDone(&data()->s);
  pdfDelete(data()->s.jobdoc);  // the process would have, had it been woken
  choices.postscript = false;
  ASSERT_TRUE(printerStart(&data()->s, &choices));
  // Without PostScript the job takes the raster mode, although the level that gave PRINTMODE_PS3
  // above is still set in the choices.
  EXPECT_EQ(data()->s.pj.mode, PRINTMODE_RASTER);
  printerDone(&data()->s);
}

}  // namespace

namespace {

TEST_F(PrintJob, ThePrintSpoolerGetsTheJobWithItsScaling) {
  // The fake must be on PATH before the job opens "PS:", and the job must be over before lp leaves
  // scope, since its destructor takes the directory off PATH again.
  printing_test::FakeLp lp;
  typePages("2-3");
  choices.output = "PS:";
  choices.copies = 2;
  choices.scaling = PRINTSCALING_BEST;
  start();
  runUntilDone();
  // A document without a title is named by the program.
  EXPECT_EQ(lp.args(), (std::vector<std::string>{"-t", "QIRO", "-n", "1", "-o", "fit-to-page"}));
  EXPECT_EQ(pagesOf(lp.input()), (std::vector<int>{2, 3, 2, 3}));  // the copies are in the stream
  EXPECT_EQ(data()->log.back(), "done");
  EXPECT_EQ(std::count(data()->log.begin(), data()->log.end(), "error"), 0);
}

TEST_F(PrintJob, TheSpoolersJobIsNamedByTheDocumentsTitle) {
  printing_test::FakeLp lp;
  harness::Document titled(
      fixtures::writeTitled(scratch() / "titled.pdf", "<< /Title (Annual report; `x` $HOME) >>"));
  data()->s.doc = titled.get();
  choices.output = "PS:";
  start();
  runUntilDone();
  // The title must arrive as one argument with its semicolon, backquotes and $HOME unexpanded,
  // which shows that no shell has interpreted it. With no scaling chosen, no "-o" option follows.
  EXPECT_EQ(lp.args(), (std::vector<std::string>{"-t", "Annual report; `x` $HOME", "-n", "1"}));
}

TEST_F(PrintJob, ASpoolerThatRefusesTheJobIsReported) {
  printing_test::FakeLp lp;
  lp.exitWith(2);
  choices.output = "PS:";
  start();
  runUntilDone();
  // lp exits with 2 only after it has read everything, so progress entries come first and the
  // error is the last entry but one.
  EXPECT_EQ(data()->log.end()[-2], "error");
  EXPECT_EQ(data()->log.back(), "done");
}

TEST_F(PrintJob, ACustomNumberOfPagesPerSheetIsRefusedByTheSpooler) {
  printing_test::FakeLp lp;
  choices.output = "PS:";
  choices.scaling = PRINTSCALING_MULTIPLE;
  choices.perSheet = 4;  // "Custom"
  start();
  runUntilDone();
  // No progress entry comes before the error, so the job fails before it reports a first page.
  EXPECT_EQ(data()->log, (std::vector<std::string>{"error", "done"}));
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

// A bounded wait for a condition another process or thread brings about.
bool waitFor(const std::function<bool()> &condition) {
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (!condition() && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The condition is checked once more after the loop, so it must stay true once it has become
  // true.
  return condition();
}

// Signal 0 delivers nothing and only tests whether the process exists. An ended child that nobody
// has waited for still exists, so ESRCH shows it was also collected. The check for a positive id
// matters because waitStarted may give -1, which kill takes to mean every process it may signal.
bool reaped(pid_t pid) {
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

class StuckOutput : public PrintJob {
 protected:
  bool done() const {
    return std::find(data()->log.begin(), data()->log.end(), "done") != data()->log.end();
  }
  // Polls instead of calling Wait, as runUntilDone does, so that a job that never ends fails the
  // test at the bound rather than blocking it.
  bool doneWithin(std::chrono::milliseconds bound) {
    const auto until = Clock::now() + bound;
    while (!done() && Clock::now() < until) {
      ULONG signals = 0;
      DoMethod(app, MUIM_Application_NewInput, &signals);
      std::this_thread::yield();
    }
    return done();
  }
  bool errored() const {
    return std::find(data()->log.begin(), data()->log.end(), "error") != data()->log.end();
  }
};

TEST_F(StuckOutput, AbortEndsASpoolerThatTakesNothingOrNeverEnds) {
  for (bool reads : {false, true}) {
    SCOPED_TRACE(reads ? "reads all, never ends" : "never reads");
    data()->log.clear();
    printing_test::FakeLp lp;
    // The script looks for these files as it runs, so they must be there before start() launches
    // it.
    reads ? lp.neverEnd() : lp.neverRead();
    choices.output = "PS:";
    start();
    // Waiting for the process id makes sure the stop meets a spooler that is already running.
    const pid_t pid = lp.waitStarted();
    ASSERT_GT(pid, 0);
    if (reads) {  // the job waits for lp to end once lp has read it all
      ASSERT_TRUE(waitFor([&] { return lp.input().find("%%EOF") != std::string::npos; }));
    }
    DoMethod(dialog, MUIM_QIROPrinter_Stop);
    EXPECT_TRUE(doneWithin(std::chrono::seconds(1)));
    EXPECT_TRUE(reaped(pid));
    EXPECT_FALSE(errored());  // the user stopped it
  }
}

TEST_F(StuckOutput, ASpoolerWithoutProgressFailsTheJobAfterTheStallLimit) {
  printing_test::FakeLp lp;
  lp.neverRead();
  // Set before the job starts, and far below the ten seconds allowed below, so that the stall
  // limit is what ends the job. It applies beyond this test and is therefore raised again before
  // the results are checked.
  host::SetSpoolerStallLimit(std::chrono::milliseconds(300));
  choices.output = "PS:";
  start();
  const pid_t pid = lp.waitStarted();
  EXPECT_TRUE(doneWithin(std::chrono::seconds(10)));
  host::SetSpoolerStallLimit(std::chrono::minutes(1));
  // Running into the limit is reported as an error, unlike a stop by the user.
  EXPECT_TRUE(errored());
  EXPECT_TRUE(reaped(pid));
}

TEST_F(StuckOutput, AFifoWithoutAReaderFailsAtOnceAndOneThatStopsReadingCanBeAborted) {
  const std::string fifo = (scratch() / "output.fifo").string();
  // mkfifo fails if the name already exists, so anything left under it is removed first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  choices.output = fifo.c_str();
  start();
  EXPECT_TRUE(doneWithin(std::chrono::seconds(1)));
  EXPECT_TRUE(errored());
  // Without O_NONBLOCK this open would itself block until a writer came.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // holds it, reads nothing
  ASSERT_GE(reader, 0);
  harness::Document big(document(193));  // more than the FIFO holds
  data()->s.doc = big.get();
  SetAttrs(list, MUIA_QIRONumberGenerator_Max, 193, MUIA_QIRONumberGenerator_Last, 193, TAG_DONE);
  data()->log.clear();
  start();
  const int full = fcntl(reader, F_GETPIPE_SZ);
  // FIONREAD tells how many bytes lie unread. Once they reach the pipe's capacity, say 65536 of
  // 65536, the next write has to wait, so the stop below meets a job that is really stuck.
  ASSERT_TRUE(waitFor([&] {  // the job's writes wait
    int held = 0;
    return ioctl(reader, FIONREAD, &held) == 0 && held >= full;
  }));
  DoMethod(dialog, MUIM_QIROPrinter_Stop);
  EXPECT_TRUE(doneWithin(std::chrono::seconds(1)));
  EXPECT_FALSE(errored());
  close(reader);
}

TEST_F(StuckOutput, TheDialogsEndEndsAJobStuckOnItsSpooler) {
  printing_test::FakeLp lp;
  lp.neverRead();
  choices.output = "PS:";
  start();
  const pid_t pid = lp.waitStarted();
  ASSERT_GT(pid, 0);
  const auto before = Clock::now();
  DoMethod(app, OM_REMMEMBER, dialog);
  MUI_DisposeObject(dialog);
  // Keeps TearDown from removing and disposing the same dialog a second time.
  dialog = nullptr;
  // Disposal waits for the print process to leave, so a short time here shows that the blocked
  // write was broken off. The spooler must be gone by the time disposal returns.
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
  EXPECT_TRUE(reaped(pid));
}

}  // namespace
