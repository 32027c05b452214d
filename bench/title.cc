// qiro-bench title FILE: the document's title as the bridge gives it, {"title":"..."}
// ("" when there is none).
#include "bench.h"
#include "document_text.h"
#include "engine/poppler.h"

#include <cstdio>

static int title(const bench::Args &args) {
  if (args.positional().size() != 1) {
    fprintf(stderr, "usage: qiro-bench title FILE\n");
    return 2;
  }
  harness::Document doc = bench::openDocument("title", args.positional()[0]);
  if (!doc)
    return 1;
  pdfAttribute *attr = pdfGetAttr(doc.get(), PDFATTR_TITLE);
  printf("{\"title\":%s}\n", bench::jsonString(attr ? attr->value.s : nullptr).c_str());
  pdfFreeAttr(doc.get(), attr);
  return 0;
}

QIRO_BENCH_COMMAND(title, title, "FILE");
