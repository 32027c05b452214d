// The output of qiro-bench's document text subcommands, which other tools read.
#include "text_documents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the benchmark program as a child process and compares its standard output and exit status
// with fixed expectations. bench() builds a shell command, reads the pipe to its end and returns
// both. The table cases need status 0 and a byte-for-byte match, so a change in key order, spacing
// or number format fails them. Search output contains a time and is therefore checked in pieces,
// and the error cases look only at the status.
struct BenchRun {
  int status;
  std::string out;
};

// The fixture paths hold no characters the shell treats specially.
BenchRun bench(const std::string &arguments) {
  // The arguments reach the shell unquoted. Standard error is dropped, so messages there cannot
  // disturb the exact comparison.
  std::string command = std::string(QIRO_BENCH) + " " + arguments + " 2>/dev/null";
  FILE *pipe = popen(command.c_str(), "r");
  // Status -1 means that there is no exit code: the pipe could not be opened or the program did
  // not exit normally.
  BenchRun run{-1, ""};
  if (!pipe)
    return run;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.out.append(buffer, got);
  // pclose() waits for the child and yields its wait status, so it comes after the output has been
  // read to the end.
  int status = pclose(pipe);
  // The wait status is encoded; a program that ends with exit(2) gives 2 here, one killed by a
  // signal gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct OutputCase {
  const char *name;
  std::string arguments;
  std::string out;
};

void PrintTo(const OutputCase &c, std::ostream *os) {
  *os << c.name;
}

class BenchOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(BenchOutput, IsExactly) {
  BenchRun run = bench(GetParam().arguments);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, GetParam().out);
}

// Bound during static initialisation, before gtest evaluates the table below, whose arguments
// contain these paths.
const TextDocuments &docs = textDocuments();

// Page 0 marks an outline entry or link without a target page in the document. Link corners are
// pixels at the given scale: the page 3 link at (50,100)-(150,120) prints as 100, 200, 300, 240 at
// scale 2. Annotation corners are page fractions, with y1 the lower edge. The "select" area ends
// at x 0.35 * 400 = 140, which cuts the second line after the first letter of "alpha"; the line
// break is printed as a JSON escape.
INSTANTIATE_TEST_SUITE_P(
    Subcommands, BenchOutput,
    testing::Values(
        OutputCase{"title", "title " + docs.links,
                   "{\"title\":\"\u00dcber Stra\u00dfe \u65e5\u672c\u8a9e\"}\n"},
        OutputCase{"noTitle", "title " + docs.search, "{\"title\":\"\"}\n"},
        OutputCase{
            "outline", "outline " + docs.links,
            "[{\"title\":\"Chapter One\",\"page\":1,\"children\":[{\"title\":\"Section "
            "A\",\"page\":2,"
            "\"children\":[{\"title\":\"Detail\",\"page\":3,\"children\":[]}]},{\"title\":"
            "\"Section B\","
            "\"page\":3,\"children\":[]}]},{\"title\":\"Chapter Two\",\"page\":3,\"children\":[]},"
            "{\"title\":\"Website\",\"page\":0,\"children\":[]}]\n"},
        OutputCase{"noOutline", "outline " + docs.search, "[]\n"},
        OutputCase{"links", "links " + docs.links + " 1 --scale 1",
                   "{\"links\":[{\"x1\":50,\"y1\":40,\"x2\":150,\"y2\":60,\"page\":3},{\"x1\":200,"
                   "\"y1\":40,"
                   "\"x2\":300,\"y2\":90,\"page\":2},{\"x1\":250,\"y1\":60,\"x2\":350,\"y2\":110,"
                   "\"page\":3},"
                   "{\"x1\":50,\"y1\":100,\"x2\":150,\"y2\":120,\"page\":2},{\"x1\":50,\"y1\":160,"
                   "\"x2\":150,"
                   "\"y2\":180,\"page\":0}]}\n"},
        OutputCase{"linksScaled", "links " + docs.links + " 3 --scale 2",
                   "{\"links\":[{\"x1\":100,\"y1\":200,\"x2\":300,\"y2\":240,\"page\":1}]}\n"},
        OutputCase{"annots", "annots " + docs.annotations + " 2",
                   "{\"annots\":[{\"x1\":0.4,\"y1\":0.4,\"x2\":0.65,\"y2\":0.1,\"contents\":"
                   "\"Gr\u00fc\u00dfe\"},"
                   "{\"x1\":0.65,\"y1\":0.15,\"x2\":0.75,\"y2\":0.1,\"contents\":\"fixed\"}]}\n"},
        OutputCase{"noAnnots", "annots " + docs.annotations + " 6", "{\"annots\":[]}\n"},
        OutputCase{"select", "select " + docs.search + " 1 0.1 0.1 0.35 0.3",
                   "{\"text\":\"alpha beta alpha\\ngamma a\",\"rects\":2}\n"},
        OutputCase{"selectNothing", "select " + docs.search + " 1 0.9 0.9 0.95 0.95",
                   "{\"text\":\"\",\"rects\":0}\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BenchSearch, PrintsEveryHitThenTheSummary) {
  BenchRun run = bench("search " + docs.search + " alpha");
  EXPECT_EQ(run.status, 0);
  // The first hit starts at x 50 on a page 400 wide: 50/400 = 0.125.
  const std::string hits = "{\"page\":1,\"x1\":0.125,";
  // rfind() with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(run.out.rfind(hits, 0), 0u) << run.out;
  // The match stops before the milliseconds, which differ from run to run.
  size_t summary = run.out.find("{\"hits\":4,\"ms\":");
  ASSERT_NE(summary, std::string::npos) << run.out;
  int lines = 0;
  // When no further hit line exists find() returns npos, the largest size_t, which is not below
  // summary, so the loop ends.
  for (size_t at = run.out.find("{\"page\":"); at < summary;
       at = run.out.find("{\"page\":", at + 1))
    lines++;
  EXPECT_EQ(lines, 4);
  EXPECT_NE(run.out.find("{\"page\":3,"), std::string::npos);
}

// A page out of range or an argument that is not a number gives status 2; a file that cannot be
// opened gives 1.
TEST(BenchErrors, BadPagesAndFiles) {
  EXPECT_EQ(bench("annots " + docs.annotations + " 8").status, 2);
  EXPECT_EQ(bench("select " + docs.search + " 1 0.1 x 0.2 0.2").status, 2);
  EXPECT_EQ(bench("links " + docs.links + " 0").status, 2);
  EXPECT_EQ(bench("title " + docs.dir.path().string() + "/missing.pdf").status, 1);
}

}  // namespace
