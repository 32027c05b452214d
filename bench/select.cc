// qiro-bench select FILE PAGE X1 Y1 X2 Y2: the text selected between two points given as
// fractions of the page, and the number of rectangles of its region: {"text":"...","rects":N}.
#include "bench.h"
#include "document_text.h"
#include "engine/poppler.h"

#include <cstdio>

static int selectText(const bench::Args &args) {
  const auto &words = args.positional();
  std::optional<int> page = words.size() == 6 ? bench::wholeNumber(words[1]) : std::nullopt;
  std::optional<double> point[4];
  for (size_t i = 0; page && i < 4; i++)
    point[i] = bench::realNumber(words[i + 2]);
  if (!page || !point[0] || !point[1] || !point[2] || !point[3]) {
    fprintf(stderr, "usage: qiro-bench select FILE PAGE X1 Y1 X2 Y2\n");
    return 2;
  }
  harness::Document doc = bench::openDocument("select", words[0]);
  if (!doc)
    return 1;
  if (!bench::checkPage("select", doc.get(), *page)) {
    return 2;
  }
  pdfSelectionRegion *region = pdfBuildRegionForSelection(doc.get(), *page, *point[0], *point[1],
                                                          *point[2], *point[3], nullptr);
  pdfSelectionText *text =
      pdfBuildTextForSelection(doc.get(), *page, *point[0], *point[1], *point[2], *point[3]);
  int status = region && text ? 0 : 1;
  if (status == 0)
    printf("{\"text\":%s,\"rects\":%d}\n", bench::jsonString(text->utf8).c_str(), region->numrects);
  else
    fprintf(stderr, "qiro-bench select: out of memory\n");
  pdfDisposeRegionForSelection(doc.get(), region);
  pdfDisposeTextForSelection(doc.get(), text);
  return status;
}

QIRO_BENCH_COMMAND(select, selectText, "FILE PAGE X1 Y1 X2 Y2");
