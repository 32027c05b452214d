// The outline as a tree of MinLists of OutlineItemNode records, owned by the caller with the
// library's items they show. The items are read here as the library reads them, level by level
// along the Next links, but each item's dictionary is fetched once: the library's own reading
// fetches it again to open the item and once more to see whether it declares kids. An entry's
// page is looked up when it is first asked for, not when the tree is built: a named
// destination costs a search of the document's names, and most entries are never chosen.
#include "engine/poppler.h"
#include "engine/poppler_handle.h"

#include <Catalog.h>
#include <Outline.h>
#include <PDFDoc.h>
#include <XRef.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace pdfbridge;

struct OutlineItemNode {
  MinNode n;
  OutlineItem *item;  // owned by the node
  MinList *children;  // NULL when the item has no kids
  char *title;        // UTF-8
  int32_t page;       // unresolvedPage until first asked for
  devicecontext *ctx;
};

static constexpr int32_t unresolvedPage = -1;

// Bounds no real outline comes near; a damaged or crafted one is cut there. The walk keeps
// its own stack, so depth costs no call stack.
static constexpr size_t outlineDepthLimit = 256;
static constexpr size_t outlineItemLimit = 100000;

namespace {

// One item as read, with the reference to its first kid (kids are declared by it, whether or
// not they can be read).
struct ReadItem {
  std::unique_ptr<OutlineItem> item;
  Object first;
};

// The items from first along their Next links, as the library's item list reads them: the
// list ends at an object that is not a dictionary or that was met before in the list or among
// the ancestors.
std::vector<ReadItem> readItems(PDFDoc *doc, const Object &first, std::set<Ref> met) {
  XRef *xref = doc->getXRef();
  std::vector<ReadItem> items;
  Object next = first.copy();
  while (next.isRef() && next.getRefNum() >= 0 && next.getRefNum() < xref->getNumObjects() &&
         !met.count(next.getRef())) {
    Ref ref = next.getRef();
    Object dict = next.fetch(xref);
    if (!dict.isDict())
      break;
    met.insert(ref);
    items.push_back({std::make_unique<OutlineItem>(dict.getDict(), ref, nullptr, xref, doc),
                     dict.dictLookupNF("First").copy()});
    next = dict.dictLookupNF("Next").copy();
  }
  return items;
}

OutlineItemNode *newOutlineNode(devicecontext *ctx, std::unique_ptr<OutlineItem> &item) {
  auto *node = static_cast<OutlineItemNode *>(calloc(1, sizeof(OutlineItemNode)));
  if (!node)
    return nullptr;
  node->item = item.release();
  node->title = utf8FromUnicode(node->item->getTitle(), node->item->getTitleLength());
  node->page = unresolvedPage;
  node->ctx = ctx;
  return node;
}

// The items from first on, level by level into lists of the caller's; an item met a second time
// (a loop the reading let through) is left out.
MinList *buildoutlineitemlist(devicecontext *ctx, const Object &first) {
  MinList *root = newMinList();
  if (!root)
    return root;
  struct Level {
    std::vector<ReadItem> items;
    size_t next;
    MinList *list;
    std::set<Ref> ancestors;
  };
  std::vector<Level> stack;
  stack.push_back({readItems(ctx->doc, first, {}), 0, root, {}});
  std::set<Ref> seen;
  size_t count = 0;
  while (!stack.empty() && count < outlineItemLimit) {
    Level &level = stack.back();
    if (level.next == level.items.size()) {
      stack.pop_back();
      continue;
    }
    ReadItem &read = level.items[level.next++];
    Ref ref = read.item->getRef();
    if (!seen.insert(ref).second)
      continue;
    OutlineItemNode *node = newOutlineNode(ctx, read.item);
    if (!node)
      continue;
    AddTail(level.list, &node->n);
    count++;
    if (stack.size() < outlineDepthLimit && read.first.isRef()) {
      node->children = newMinList();
      if (node->children) {
        std::set<Ref> ancestors = level.ancestors;
        ancestors.insert(ref);
        std::vector<ReadItem> kids = readItems(ctx->doc, read.first, ancestors);
        // level and read are not used again: the push may move them.
        stack.push_back({std::move(kids), 0, node->children, std::move(ancestors)});
      }
    }
  }
  return root;
}

}  // namespace

MinList *pdfGetOutlines(void *context) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Object *outline = ctx->doc->getCatalog()->getOutline();
  static const Object none;
  return buildoutlineitemlist(ctx, outline->isDict() ? outline->dictLookupNF("First") : none);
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
      delete node->item;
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
