// Printing the whole way through the test's own print server: the dialog's Start, the print
// process, the PostScript or raster back end, "PS:" or printer.device, lp, cupsd and the
// queue's output file, which is read back for its pages, their order and size, the level
// and the rendered content.
#include <memory>

#include "engine/poppler.h"
#include "host/mui/requesters/modal.h"
#include "print/printer.h"
#include "print_server.h"
#include "printing_test.h"
#include "tests/harness/document.h"

namespace {

using printing_test::document;
using printing_test::PrintServer;

// The text of each page of a PDF file ("Page 3" for the fixtures' pages).
std::vector<std::string> pageTexts(const std::string &pdf) {
  // A file that does not open gives a false doc, so the loop is skipped and the result is an empty
  // list, which fails the callers' comparison.
  harness::Document doc(pdf);
  std::vector<std::string> texts;
  for (int p = 1; doc && p <= pdfGetPagesNum(doc.get()); p++) {
    pdfSelectionText *t = pdfBuildTextForSelection(doc.get(), p, 0, 0, 1, 1);
    // A page without text still adds an entry, so the list keeps one string per page and positions
    // match page numbers less one.
    std::string s = t ? t->utf8 : "";
    pdfDisposeTextForSelection(doc.get(), t);
    const size_t at = s.find("Page ");
    // The search for the end starts at + 5, past the space inside "Page ". For "Page 3\n" with at
    // 0 it finds the newline at 6 and keeps six characters. With no delimiter left, npos - at is a
    // huge count, which substr cuts to the end of the string.
    texts.push_back(at == std::string::npos ? s
                                            : s.substr(at, s.find_first_of("\n ", at + 5) - at));
  }
  return texts;
}

// The server is shared by the tests of the suite, while the application, the dialog and the
// six-page document are new for each. A test has to collect its jobs with finishedJobs, or the
// next test gets them.
class EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new PrintServer; }
  static void TearDownTestSuite() { delete server; }
  void SetUp() override {
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks app
    // before it touches the objects.
    ASSERT_EQ(server->failure(), "");
    app = MUI_NewObject(MUIC_Application, MUIA_Application_Title, "printing", TAG_DONE);
    win = NewObject(getQIROPrinterClass(), nullptr, MUIA_QIROPrinter_PSName, "PS:", TAG_DONE);
    DoMethod(app, OM_ADDMEMBER, win);
    // Points into the window's own instance data, so the tests can reach its gadgets and state
    // directly. It is valid only until win is disposed.
    d = static_cast<QIROPrinterData *>(INST_DATA(getQIROPrinterClass(), win));
    DoMethod(win, MUIM_QIROPrinter_PrintDocument, doc.get());
  }
  void TearDown() override {
    if (!app)
      return;
    // The window was added by hand, so it is taken out before its own disposal; disposing it while
    // still a member would leave the application with a dead child.
    DoMethod(app, OM_REMMEMBER, win);
    MUI_DisposeObject(win);
    MUI_DisposeObject(app);
  }
  // Types into the first child of the strNumbers group. NextObject steps from the head of the
  // child list and returns that first object.
  void typePages(const char *text) const {
    auto *kids = reinterpret_cast<MinList *>(xget(d->strNumbers, MUIA_Group_ChildList));
    Object *state = reinterpret_cast<Object *>(kids->mlh_Head);
    set(NextObject(&state), MUIA_String_Contents, text);
  }
  // Presses Print and runs the main loop until Done; the requester's title, if one came up.
  std::string print() {
    std::string title;
    // The lambda holds a reference to the local title, so the hook is removed again before this
    // method returns.
    host::mui::SetModalIdleHook(
        [&](Object *req) { title = reinterpret_cast<const char *>(xget(req, MUIA_Window_Title)); });
    set(d->btnPrint, MUIA_Pressed, FALSE);
    while (d->s.printing) {
      ULONG signals = 0;
      DoMethod(app, MUIM_Application_NewInput, &signals);
      // NewInput may itself have finished the job. Without the second look at printing, Wait could
      // sleep for a signal that no longer comes.
      if (d->s.printing && signals)
        Wait(signals);
    }
    host::mui::SetModalIdleHook(nullptr);
    return title;
  }

  static PrintServer *server;
  harness::Document doc{document(6)};
  Object *app = nullptr, *win = nullptr;
  QIROPrinterData *d = nullptr;
};
PrintServer *EndToEnd::server;

TEST_F(EndToEnd, PostScriptCopiesComeOutCollatedInOneJobAtTheLevelChosen) {
  // Two copies of 1-3,5 make eight pages. Collated they run 1, 2, 3, 5 and then again 1, 2, 3, 5,
  // inside one job. Pages and copies are set once and must survive the first round for the second
  // to pass.
  typePages("1-3,5");
  set(d->strCopies, MUIA_String_Integer, 2);
  for (int level : {2, 3}) {
    SCOPED_TRACE(level);
    set(d->cycPSVersion, MUIA_Cycle_Active, level - 2);
    // An empty title means that no requester came up while the job ran.
    EXPECT_EQ(print(), "");
    auto jobs = server->finishedJobs();
    ASSERT_EQ(server->failure(), "");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, 9);  // completed
    // The level is looked up in the spooled document, as lp submitted it. The pages below come
    // from the filtered PDF, where the PostScript header is gone.
    EXPECT_NE(jobs[0].document.find("%%LanguageLevel: " + std::to_string(level)),
              std::string::npos);
    EXPECT_EQ(pageTexts(jobs[0].output),
              (std::vector<std::string>{"Page 1", "Page 2", "Page 3", "Page 5", "Page 1", "Page 2",
                                        "Page 3", "Page 5"}));
    harness::Document out(jobs[0].output);
    ASSERT_TRUE(out);
    // A4 in points, with one point of tolerance for rounding on the way through the filters.
    EXPECT_NEAR(pdfGetPageMediaWidth(out.get(), 1), 595.3, 1);
    EXPECT_NEAR(pdfGetPageMediaHeight(out.get(), 1), 841.9, 1);
  }
}

TEST_F(EndToEnd, RasterPagesComeOutOneJobEachWithThePageOnThem) {
  // Two pages must give two jobs here, where the PostScript path puts all its pages into one.
  typePages("2-3");
  set(d->chkPS, MUIA_Selected, FALSE);
  EXPECT_EQ(print(), "");
  auto jobs = server->finishedJobs();
  ASSERT_EQ(server->failure(), "");
  ASSERT_EQ(jobs.size(), 2u);
  for (const auto &job : jobs) {
    SCOPED_TRACE(job.id);
    EXPECT_EQ(job.state, 9);
    // rfind with position 0 can match only at the start, so this is a prefix test. The hex escape
    // ends after 89 because P is not a hex digit.
    EXPECT_EQ(job.document.rfind("\x89PNG", 0), 0u);
    harness::Document out(job.output);
    ASSERT_TRUE(out);
    ASSERT_EQ(pdfGetPagesNum(out.get()), 1);
    EXPECT_NEAR(pdfGetPageMediaWidth(out.get(), 1), 595.3, 1);
    EXPECT_NEAR(pdfGetPageMediaHeight(out.get(), 1), 841.9, 1);
    ASSERT_TRUE(
        pdfDisplayPageSlice(out.get(), 1, 0.2, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr));
    pdfBitmap bm;
    pdfGetBitmap(out.get(), &bm);
    // Counts the pixels that are not pure white; the mask drops the top byte, which holds no
    // colour.
    long inked = 0;
    for (int y = 0; y < bm.height; y++)
      for (int x = 0; x < bm.width; x++)
        inked +=
            (reinterpret_cast<const uint32_t *>(bm.data + y * bm.stride)[x] & 0xffffff) != 0xffffff;
    // More than a fiftieth of the page must be inked. At scale 0.2 A4 is about 119 by 168 pixels,
    // so some 400 pixels are needed and a blank page fails.
    EXPECT_GT(inked, long(bm.width) * bm.height / 50);
  }
}

TEST_F(EndToEnd, WithoutAPrintServerTheDialogShowsTheError) {
  const char *socket = std::getenv("CUPS_SERVER");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = socket ? socket : "";
  // No server listens on this name, so both back ends must end in the same requester.
  setenv("CUPS_SERVER", (server->dir() / "none.sock").c_str(), 1);
  set(d->chkPS, MUIA_Selected, FALSE);
  EXPECT_EQ(print(), "QIRO  Print Document Error");
  set(d->chkPS, MUIA_Selected, TRUE);
  EXPECT_EQ(print(), "QIRO  Print Document Error");  // lp ends before it reads the stream
  // Put back before the server is asked for its jobs, and for the later tests, which share it.
  setenv("CUPS_SERVER", saved.c_str(), 1);
  // The dialog must be back on its first page, ready for another try.
  EXPECT_EQ(xget(d->grpPage, MUIA_Group_ActivePage), 0u);
  EXPECT_TRUE(server->finishedJobs().empty());
}

}  // namespace
