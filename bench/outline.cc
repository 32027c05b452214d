// qiro-bench outline FILE: the outline tree as JSON,
// [{"title":"...","page":N,"children":[...]},...] (page 0: no target).
#include "bench.h"
#include "document_text.h"
#include "engine/poppler.h"

#include <cstdio>

// Calls itself for each node's children, so the nesting of the JSON follows the tree. A null or
// empty list gives "[]", which is where the recursion ends.
static std::string entries(MinList *list) {
  std::string json = "[";
  for (MinNode *n = list ? GetHead(list) : nullptr; n; n = GetSucc(n)) {
    auto *node = reinterpret_cast<OutlineItemNode *>(n);
    // The text starts as "[", so a length above 1 means an entry is already there and needs a
    // comma.
    json += json.size() > 1 ? "," : "";
    json += "{\"title\":" + bench::jsonString(outlineGetTitle(node)) +
            ",\"page\":" + std::to_string(outlineGetPage(node)) +
            ",\"children\":" + entries(outlineGetChildren(node)) + "}";
  }
  return json + "]";
}

static int outline(const bench::Args &args) {
  if (args.positional().size() != 1) {
    fprintf(stderr, "usage: qiro-bench outline FILE\n");
    return 2;
  }
  harness::Document doc = bench::openDocument("outline", args.positional()[0]);
  if (!doc)
    return 1;
  MinList *tree = pdfGetOutlines(doc.get());
  printf("%s\n", entries(tree).c_str());
  // The titles were copied into the printed text, so nothing refers to the tree any more.
  pdfFreeOutlines(doc.get(), tree);
  return 0;
}

QIRO_BENCH_COMMAND(outline, outline, "FILE");
