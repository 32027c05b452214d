// The outline as a tree of MinLists of OutlineItemNode records, owned by the caller.
#include "engine/poppler.h"
#include "engine/poppler_handle.h"

#include <Outline.h>
#include <PDFDoc.h>
#include <XRef.h>

#include <cstdlib>
#include <vector>

using namespace pdfbridge;

struct OutlineItemNode {
  MinNode n;
  OutlineItem *item;  // owned by the document's outline
  MinList *children;  // NULL when the item has no kids
  char *title;        // UTF-8
  int32_t page;
};

// Kids are declared by a reference to the first of them, whether or not they can be read.
static bool declaresKids(PDFDoc *doc, OutlineItem *item) {
  Object dict = doc->getXRef()->fetch(item->getRef());
  return dict.isDict() && dict.dictLookupNF("First").isRef();
}

static MinList *buildoutlineitemlist(PDFDoc *doc, const std::vector<OutlineItem *> *items) {
  MinList *list = newMinList();
  if (!list || !items)
    return list;
  for (OutlineItem *item : *items) {
    auto *node = static_cast<OutlineItemNode *>(calloc(1, sizeof(OutlineItemNode)));
    if (!node)
      continue;
    node->item = item;
    item->open();
    node->title = utf8FromUnicode(item->getTitle(), item->getTitleLength());
    node->page = actionGetPage(doc, item->getAction());
    if (declaresKids(doc, item))
      node->children = buildoutlineitemlist(doc, item->getKids());
    AddTail(list, &node->n);
  }
  return list;
}

MinList *pdfGetOutlines(void *context) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Outline *outline = ctx->doc->getOutline();
  return buildoutlineitemlist(ctx->doc, outline ? outline->getItems() : nullptr);
}

void pdfFreeOutlines(void *ctx, MinList *outlines) {
  if (!outlines)
    return;
  while (MinNode *n = RemHead(outlines)) {
    auto *node = reinterpret_cast<OutlineItemNode *>(n);
    pdfFreeOutlines(ctx, node->children);
    free(node->title);
    free(node);
  }
  free(outlines);
}

int outlineHasChildren(OutlineItemNode *node) {
  return node->children ? 1 : 0;
}

MinList *outlineGetChildren(OutlineItemNode *node) {
  return node->children;
}

const char *outlineGetTitle(OutlineItemNode *node) {
  return node->title;
}

int outlineGetPage(OutlineItemNode *node) {
  return node->page;
}
