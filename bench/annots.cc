// qiro-bench annots FILE PAGE: the page's annotations with text,
// {"annots":[{"x1":..,"y1":..,"x2":..,"y2":..,"contents":"..."},...]} in fractions of the
// page (origin top left, y1 the lower edge).
#include "bench.h"
#include "document_text.h"
#include "engine/poppler.h"

#include <cstdio>

static int annots(const bench::Args &args) {
  // The size test runs first, so positional()[1] is read only when it exists. A wrong word count
  // and a PAGE that is not a number both leave page empty and share the usage exit.
  std::optional<int> page =
      args.positional().size() == 2 ? bench::wholeNumber(args.positional()[1]) : std::nullopt;
  if (!page) {
    fprintf(stderr, "usage: qiro-bench annots FILE PAGE\n");
    return 2;
  }
  harness::Document doc = bench::openDocument("annots", args.positional()[0]);
  if (!doc)
    return 1;
  if (!bench::checkPage("annots", doc.get(), *page)) {
    return 2;
  }
  MinList *list = pdfGetAnnotations(doc.get(), *page);
  std::string json = "{\"annots\":[";
  for (MinNode *n = list ? GetHead(list) : nullptr; n; n = GetSucc(n)) {
    // The cast relies on the list node sitting at the very start of pdfAnnotation.
    auto *a = reinterpret_cast<pdfAnnotation *>(n);
    json += n == GetHead(list) ? "{" : ",{";
    json += "\"x1\":" + bench::jsonNumber(a->x1) + ",\"y1\":" + bench::jsonNumber(a->y1) +
            ",\"x2\":" + bench::jsonNumber(a->x2) + ",\"y2\":" + bench::jsonNumber(a->y2) +
            ",\"contents\":" + bench::jsonString(a->contents) + "}";
  }
  printf("%s]}\n", json.c_str());
  // The JSON already holds its own copy of the contents, so the list can go now, while the
  // document it is freed against is still open.
  pdfFreeAnnotations(doc.get(), list);
  return 0;
}

QIRO_BENCH_COMMAND(annots, annots, "FILE PAGE");
