// The outline as a tree of MinLists of OutlineItemNode records, owned by the caller. An entry's
// page is looked up when it is first asked for, not when the tree is built: a named
// destination costs a search of the document's names, and most entries are never chosen.
#include "engine/poppler.h"
#include "engine/poppler_handle.h"

#include <Outline.h>
#include <PDFDoc.h>
#include <XRef.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

using namespace pdfbridge;

struct OutlineItemNode {
  MinNode n;
  OutlineItem *item;  // owned by the document's outline
  MinList *children;  // NULL when the item has no kids
  char *title;        // UTF-8
  int32_t page;       // unresolvedPage until first asked for
  devicecontext *ctx;
};

static constexpr int32_t unresolvedPage = -1;

// Kids are declared by a reference to the first of them, whether or not they can be read.
static bool declaresKids(PDFDoc *doc, OutlineItem *item) {
  Object dict = doc->getXRef()->fetch(item->getRef());
  return dict.isDict() && dict.dictLookupNF("First").isRef();
}

// Bounds no real outline comes near; a damaged or crafted one is cut there. The walk keeps
// its own stack, so depth costs no call stack, and the library re-reads every ancestor of an
// item that it opens, so depth also costs time.
static constexpr size_t outlineDepthLimit = 256;
static constexpr size_t outlineItemLimit = 100000;

static OutlineItemNode *newOutlineNode(devicecontext *ctx, OutlineItem *item) {
  auto *node = static_cast<OutlineItemNode *>(calloc(1, sizeof(OutlineItemNode)));
  if (!node)
    return nullptr;
  node->item = item;
  node->title = utf8FromUnicode(item->getTitle(), item->getTitleLength());
  node->page = unresolvedPage;
  node->ctx = ctx;
  return node;
}

// The items below items, level by level into lists of the caller's; an item met a second time
// (a loop the library let through) is left out.
static MinList *buildoutlineitemlist(devicecontext *ctx, const std::vector<OutlineItem *> *items) {
  MinList *root = newMinList();
  if (!root || !items)
    return root;
  struct Level {
    const std::vector<OutlineItem *> *items;
    size_t next;
    MinList *list;
  };
  std::vector<Level> stack{{items, 0, root}};
  std::set<std::pair<int, int>> seen;
  size_t count = 0;
  while (!stack.empty() && count < outlineItemLimit) {
    Level &level = stack.back();
    if (level.next == level.items->size()) {
      stack.pop_back();
      continue;
    }
    OutlineItem *item = (*level.items)[level.next++];
    Ref ref = item->getRef();
    if (!seen.insert({ref.num, ref.gen}).second)
      continue;
    OutlineItemNode *node = newOutlineNode(ctx, item);
    if (!node)
      continue;
    AddTail(level.list, &node->n);
    count++;
    if (stack.size() < outlineDepthLimit && declaresKids(ctx->doc, item)) {
      node->children = newMinList();
      item->open();
      if (node->children && item->getKids())
        stack.push_back({item->getKids(), 0, node->children});  // level is not used again
    }
  }
  return root;
}

MinList *pdfGetOutlines(void *context) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Outline *outline = ctx->doc->getOutline();
  return buildoutlineitemlist(ctx, outline ? outline->getItems() : nullptr);
}

void pdfFreeOutlines(void *, MinList *outlines) {
  std::vector<MinList *> pending;
  if (outlines)
    pending.push_back(outlines);
  while (!pending.empty()) {
    MinList *list = pending.back();
    pending.pop_back();
    while (MinNode *n = RemHead(list)) {
      auto *node = reinterpret_cast<OutlineItemNode *>(n);
      if (node->children)
        pending.push_back(node->children);
      free(node->title);
      free(node);
    }
    free(list);
  }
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
  if (node->page == unresolvedPage) {
    HandleLock guard(node->ctx->lock);
    node->page = actionGetPage(node->ctx, node->item->getAction());
  }
  return node->page;
}
