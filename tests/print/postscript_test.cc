// The PostScript back end on real documents, written to real files.
#include "printing_test.h"
#include "tests/harness/document.h"

#include "engine/poppler.h"
#include "print/poppler_printer.h"

namespace {

using printing_test::document;
using printing_test::pagesOf;
using printing_test::scratch;

harness::Document open(int pages) {
  return harness::openDocument(document(pages));
}

// Prints each page as a sheet of its own and returns the whole file as text. An empty page list is
// allowed and still runs the start and the end of the job.
std::string print(void *doc, const std::vector<int> &pages, int mode, const std::string &name) {
  printerjob job{};
  job.mode = uint8_t(mode);
  const std::string path = scratch() / name;
  printercontext *ctx = pdfPrintInit(doc, path.c_str(), 1, pdfGetPagesNum(doc), &job);
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed start is recorded
  // here and the function then leaves by hand.
  EXPECT_TRUE(ctx);
  if (!ctx)
    return "";
  for (int p : pages) {
    // The first slot holds the page, counted from 1; the other 63 are zero.
    int slot[64] = {p};
    EXPECT_EQ(pdfPrintPage(ctx, slot, 1, 1), 1) << p;
  }
  // The file is read only after the job has ended, when the trailer is written too.
  EXPECT_EQ(pdfPrintEnd(ctx), 1);
  return fixtures::readFile(path);
}

TEST(PostScript, WritesThePagesInTheOrderGiven) {
  harness::Document doc = open(4);
  // Neither sorted nor free of duplicates: page 1 must come out twice and page 4 last.
  const std::string ps = print(doc.get(), {3, 1, 1, 4}, PRINTMODE_PS2, "order.ps");
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(ps.find("%%Title: qiro ps document output"), std::string::npos);
  EXPECT_NE(ps.find("%%LanguageLevel: 2"), std::string::npos);
  EXPECT_EQ(pagesOf(ps), (std::vector<int>{3, 1, 1, 4}));
  EXPECT_EQ(printing_test::announcedPages(ps), 4);  // no list announced: the whole document
  EXPECT_NE(ps.find("%%EOF"), std::string::npos);
}

TEST(PostScript, LevelThreeAndAJobWithoutPagesStillHasHeaderAndTrailer) {
  harness::Document doc = open(2);
  const std::string ps = print(doc.get(), {}, PRINTMODE_PS3, "empty.ps");
  EXPECT_NE(ps.find("%%LanguageLevel: 3"), std::string::npos);
  EXPECT_TRUE(pagesOf(ps).empty());
  EXPECT_NE(ps.find("%%Trailer"), std::string::npos);
  EXPECT_NE(ps.find("%%EOF"), std::string::npos);
}

TEST(PostScript, AnOutputThatCannotBeOpenedOrARasterJobGivesNoContext) {
  harness::Document doc = open(1);
  printerjob job{};
  const std::string missing = scratch() / "no-such-dir" / "x.ps";
  EXPECT_EQ(pdfPrintInit(doc.get(), missing.c_str(), 1, 1, &job), nullptr);
  // This path lies in a directory that exists, so the mode is the only reason left for the
  // refusal.
  job.mode = PRINTMODE_RASTER;
  const std::string path = scratch() / "raster.ps";
  EXPECT_EQ(pdfPrintInit(doc.get(), path.c_str(), 1, 1, &job), nullptr);
  // Ending a job that never started must be harmless, so a caller may pass on the null it got.
  pdfPrintEnd(nullptr);
}

TEST(PostScript, APageOutsideTheDocumentFailsAndTheJobGoesOn) {
  harness::Document doc = open(2);
  printerjob job{};
  const std::string path = scratch() / "outside.ps";
  printercontext *ctx = pdfPrintInit(doc.get(), path.c_str(), 1, 2, &job);
  ASSERT_TRUE(ctx);
  // Page 3 lies just past the end of a document of two pages.
  int bad[64] = {3}, good[64] = {2};
  EXPECT_EQ(pdfPrintPage(ctx, bad, 0, 1), 0);
  EXPECT_EQ(pdfPrintPage(ctx, good, 0, 1), 1);
  // The earlier failure does not spoil the job: it ends well, and the file holds page 2 alone.
  EXPECT_EQ(pdfPrintEnd(ctx), 1);
  EXPECT_EQ(pagesOf(fixtures::readFile(path)), std::vector<int>{2});
}

TEST(PostScript, ThePagesCarryTheDocumentsMedia) {
  harness::Document doc = open(2);
  const std::string ps = print(doc.get(), {1, 2}, PRINTMODE_PS2, "boxes.ps");
  // On failure the start of the file is printed, where the header comments stand.
  EXPECT_NE(ps.find("%%DocumentMedia: A4 595 842"), std::string::npos) << ps.substr(0, 600);
  EXPECT_NE(ps.find("%%PageMedia: A4"), std::string::npos);
}

TEST(OutputName, CarriesTheArgumentsForAHandlerAndLeavesAFileNameAlone) {
  // Only bare "PS:" and "LPT:" get arguments here; "RAM:" and names with a file stay as typed. The
  // pages per sheet count only with PRINTSCALING_MULTIPLE, so 2 leaves no trace in the first two
  // rows. COPIES stays 1 even when the job asks for 2 or 3.
  struct Case {
    const char *text;
    int scaling, perSheet, copies;
    const char *name;
  } cases[] = {
      {"PS:", PRINTSCALING_NONE, 2, 1, "PS:COPIES=1 ARGS=// FORMAT=PS"},
      {"PS:", PRINTSCALING_BEST, 2, 2, "PS:COPIES=1 ARGS=/fit-to-page / FORMAT=PS"},
      {"PS:", PRINTSCALING_MULTIPLE, 99, 1, "PS:COPIES=1 ARGS=/number-up=99 / FORMAT=PS"},
      {"LPT:", PRINTSCALING_MULTIPLE, 4, 3, "LPT:COPIES=1 ARGS=/number-up=4 / FORMAT=PS"},
      {"RAM:test.ps", PRINTSCALING_BEST, 2, 2, "RAM:test.ps"},
      {"RAM:", PRINTSCALING_NONE, 2, 1, "RAM:"},
      {"/tmp/out.ps", PRINTSCALING_NONE, 2, 1, "/tmp/out.ps"},
  };
  for (const Case &c : cases) {
    printerjob job{};
    job.page_scaling = uint8_t(c.scaling);
    job.pages_per_sheet = c.perSheet;
    job.copies = c.copies;
    printerComposeOutput(&job, c.text);
    EXPECT_STREQ(job.output, c.name);
  }
}

}  // namespace
