// qiro-bench info FILE: the page count, the document dimensions and every page's size in
// points (rotation applied), as one JSON object.
#include "bench.h"
#include "engine/poppler.h"
#include "tests/harness/document.h"

#include <cstdio>

static std::string points(double value) {
  char text[32];
  // Six significant digits without trailing zeros: 612.0 prints as 612 and 595.2756 as 595.276.
  snprintf(text, sizeof text, "%.6g", value);
  return text;
}

static int info(const bench::Args &args) {
  // Only the number of words is checked here; main has already refused any option, since the
  // registration lists none.
  if (args.positional().size() != 1) {
    fprintf(stderr, "usage: qiro-bench info FILE\n");
    return 2;
  }
  const std::string &file = args.positional()[0];
  harness::Document doc(file);
  if (!doc) {
    fprintf(stderr, "qiro-bench info: cannot open %s\n", file.c_str());
    return 1;
  }
  float width, height;
  pdfGetDocumentDimensions(doc.get(), &width, &height);
  int pages = pdfGetPagesNum(doc.get());
  std::string json = "{\"pages\":" + std::to_string(pages) + ",\"width\":" + points(width) +
                     ",\"height\":" + points(height) + ",\"sizes\":[";
  // Pages count from 1, so sizes[0] in the JSON is page 1. The comma goes before each entry except
  // the first, and a document with no pages leaves an empty array.
  for (int page = 1; page <= pages; page++) {
    json += page > 1 ? "," : "";
    json += "[" + points(pdfGetPageMediaWidth(doc.get(), page)) + "," +
            points(pdfGetPageMediaHeight(doc.get(), page)) + "]";
  }
  json += "]}";
  printf("%s\n", json.c_str());
  return 0;
}

QIRO_BENCH_COMMAND(info, info, "FILE");
