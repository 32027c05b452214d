// qiro-bench print FILE [--raster] [--level 2|3] [--pages A-B] [--output PATH]: the pages
// through the printing back end, from opening the document to the end of the run, into PATH
// (PostScript) or, for raster output at 300 dpi, as the PNG pages printer.device would submit
// (PATH-N.png); against pdftops (or pdftocairo -png -r 300) on the same pages in the same
// run. One JSON line: pages, ms per page for each, and their ratio.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "bench.h"
#include "engine/poppler.h"
#include "host/devices/printer.h"
#include "print/poppler_printer.h"

namespace fs = std::filesystem;

namespace {

struct PrintBench {
  std::string file, output;
  bool raster;
  int level, first, last;
};

// Milliseconds of the whole run through the back end, or nothing after a failure.
std::optional<double> ours(const PrintBench &b) {
  const auto start = std::chrono::steady_clock::now();
  void *doc = pdfNew(b.file.c_str());
  if (!doc)
    return std::nullopt;
  printerjob job{};
  job.mode = b.raster ? PRINTMODE_RASTER : b.level == 3 ? PRINTMODE_PS3 : PRINTMODE_PS2;
  if (b.raster)
    host::SetPrinterCapture(b.output, 300, 300, 2480);
  printercontext *ctx = pdfPrintInit(doc, b.output.c_str(), 1, pdfGetPagesNum(doc), &job);
  bool ok = ctx != nullptr;
  for (int page = b.first; ok && page <= b.last; page++) {
    int pages[64] = {page};
    ok = pdfPrintPage(ctx, pages, 1, 1) == 1;
  }
  ok = pdfPrintEnd(ctx) == 1 && ok;
  host::SetPrinterCapture("");
  pdfDelete(doc);
  const double took = bench::elapsedMs(start);
  return ok ? std::optional<double>(took) : std::nullopt;
}

std::optional<double> peer(const PrintBench &b, const fs::path &scratch) {
  const std::string first = std::to_string(b.first), last = std::to_string(b.last);
  if (b.raster)
    return bench::timeProgram({"pdftocairo", "-png", "-r", "300", "-f", first, "-l", last, b.file,
                               (scratch / "peer").string()});
  return bench::timeProgram({"pdftops", b.level == 3 ? "-level3" : "-level2", "-f", first, "-l",
                             last, b.file, (scratch / "peer.ps").string()});
}

bool parsePages(const std::string &text, int *first, int *last) {
  return std::sscanf(text.c_str(), "%d-%d", first, last) == 2;
}

int print(const bench::Args &args) {
  if (args.positional().size() != 1 || !args.error().empty()) {
    fprintf(stderr, "usage: qiro-bench print %s\n", bench::commands().at("print").usage.c_str());
    return 2;
  }
  PrintBench b{args.positional()[0],
               args.text("output", ""),
               args.has("raster"),
               args.integer("level", 2),
               1,
               0};
  void *doc = pdfNew(b.file.c_str());
  if (!doc) {
    fprintf(stderr, "qiro-bench print: cannot open %s\n", b.file.c_str());
    return 1;
  }
  const int count = pdfGetPagesNum(doc);
  pdfDelete(doc);
  b.last = count;
  if ((args.has("pages") && !parsePages(args.text("pages", ""), &b.first, &b.last)) ||
      b.first < 1 || b.last > count || b.first > b.last || (b.level != 2 && b.level != 3)) {
    fprintf(stderr, "qiro-bench print: pages or level out of range\n");
    return 2;
  }
  char scratchName[] = "/tmp/qiro-bench-print-XXXXXX";
  if (!mkdtemp(scratchName))
    return 1;
  const fs::path scratch = scratchName;
  if (b.output.empty())
    b.output = (scratch / (b.raster ? "page" : "out.ps")).string();
  const std::optional<double> mine = ours(b);
  const std::optional<double> theirs = peer(b, scratch);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  if (!mine || !theirs) {
    fprintf(stderr, "qiro-bench print: %s failed\n",
            !mine      ? "the back end"
            : b.raster ? "pdftocairo"
                       : "pdftops");
    return 1;
  }
  const int pages = b.last - b.first + 1;
  printf("{\"pages\":%d,\"ms\":%s,\"peer_ms\":%s,\"ratio\":%s}\n", pages,
         bench::ms(*mine / pages).c_str(), bench::ms(*theirs / pages).c_str(),
         bench::ms(*mine / *theirs).c_str());
  return 0;
}

}  // namespace

QIRO_BENCH_COMMAND(print, print, "FILE [--raster] [--level 2|3] [--pages A-B] [--output PATH]",
                   {"--raster", "--level", "--pages", "--output"}, {"raster"});
