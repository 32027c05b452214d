// The page table: every page's size and object reference, measured once when a document opens.
// The library builds a whole Page (its boxes, resources, annotations and actions looked up)
// for each page it hands out; sizes need only the media box and rotation, so a well-formed page
// tree is walked here in the library's own order, reading those two and nothing more. Anything
// the library would treat otherwise (a loop, a kid that is not a page, a page it refuses, a
// page count that does not match) leaves the table to the library's pages instead, so both
// ways give the same sizes and numbers.
#include "engine/poppler_handle.h"

#include <Catalog.h>
#include <PDFDoc.h>
#include <XRef.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

using namespace pdfbridge;

namespace {

// Beyond this depth the walk leaves the tree to the library; no real tree comes near it.
constexpr size_t pageTreeDepthLimit = 64;

// What a page inherits from the nodes above it, as the library reads it.
struct Inherited {
  PDFRectangle mediaBox{0, 0, 612, 792};
  int rotate = 0;
};

// The library's reading of a box: four numbers, not all zero, put in order.
bool readBox(Dict *dict, const char *key, PDFRectangle *box) {
  Object array = dict->lookup(key);
  if (!array.isArray() || array.arrayGetLength() != 4)
    return false;
  double v[4];
  for (int i = 0; i < 4; i++) {
    Object n = array.arrayGet(i);
    if (!n.isNum())
      return false;
    v[i] = n.getNum();
  }
  if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0)
    return false;
  *box = PDFRectangle(std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]),
                      std::max(v[1], v[3]));
  return true;
}

Inherited inherit(Inherited attrs, Dict *dict) {
  readBox(dict, "MediaBox", &attrs.mediaBox);
  Object rotate = dict->lookup("Rotate");
  if (rotate.isInt())
    attrs.rotate = (rotate.getInt() % 360 + 360) % 360;
  return attrs;
}

bool refArrayOrNull(const Object &o) {
  return o.isRef() || o.isArray() || o.isNull();
}

// The library refuses a page whose annotations or contents have the wrong type.
bool acceptedPage(Dict *page) {
  return refArrayOrNull(page->lookupNF("Annots")) && refArrayOrNull(page->lookupNF("Contents"));
}

struct Node {
  Object kids;
  int next;
  int refNum;
  Inherited attrs;
};

// Pushes a page-tree node; false when its kids are not an array.
bool enter(std::vector<Node> &stack, Object &dict, int refNum, const Inherited &parent) {
  Object kids = dict.dictLookup("Kids");
  if (!kids.isArray())
    return false;
  stack.push_back({std::move(kids), 0, refNum, inherit(parent, dict.getDict())});
  return true;
}

bool walkPageTree(PDFDoc *doc, int count, std::vector<PageEntry> *pages) {
  XRef *xref = doc->getXRef();
  Object catalog = xref->getCatalog();
  if (!catalog.isDict())
    return false;
  const Object &rootRef = catalog.dictLookupNF("Pages");
  if (!rootRef.isRef() || rootRef.getRefNum() < 0 || rootRef.getRefNum() >= xref->getNumObjects())
    return false;
  Object root = catalog.dictLookup("Pages");
  std::vector<Node> stack;
  if (!root.isDict() || !enter(stack, root, rootRef.getRefNum(), Inherited{}))
    return false;
  while (!stack.empty()) {
    Node &node = stack.back();
    if (node.next >= node.kids.arrayGetLength()) {
      stack.pop_back();
      continue;
    }
    int index = node.next++;
    const Object &kidRef = node.kids.arrayGetNF(index);
    if (!kidRef.isRef() || std::any_of(stack.begin(), stack.end(), [&](const Node &n) {
          return n.refNum == kidRef.getRefNum();
        }))
      return false;
    Ref ref = kidRef.getRef();
    Object kid = node.kids.arrayGet(index);
    if (!kid.isDict())
      return false;
    if (kid.isDict("Page") || !kid.getDict()->hasKey("Kids")) {
      if (!acceptedPage(kid.getDict()) || pages->size() >= static_cast<size_t>(count))
        return false;
      Inherited attrs = inherit(node.attrs, kid.getDict());
      PageEntry entry{0, 0, ref};
      mediaSize(attrs.mediaBox, attrs.rotate, &entry.width, &entry.height);
      pages->push_back(entry);
    } else if (stack.size() >= pageTreeDepthLimit ||
               !enter(stack, kid, ref.num, Inherited(node.attrs))) {
      return false;
    }
  }
  return pages->size() == static_cast<size_t>(count);
}

// A page the library cannot fetch (a damaged page tree) measures 0 x 0 and has no reference.
std::vector<PageEntry> libraryPages(PDFDoc *doc, int count) {
  std::vector<PageEntry> pages;
  Catalog *catalog = doc->getCatalog();
  for (int i = 1; i <= count; i++) {
    PageEntry entry{0, 0, Ref::INVALID()};
    if (Page *page = catalog->getPage(i)) {
      poppler_page_get_size(page, &entry.width, &entry.height);
      entry.ref = *catalog->getPageRef(i);
    }
    pages.push_back(entry);
  }
  return pages;
}

}  // namespace

void pdfbridge::mediaSize(const PDFRectangle &box, int rotate, double *width, double *height) {
  double w = box.x2 - box.x1;
  double h = box.y2 - box.y1;
  if (rotate == 90 || rotate == 270)
    std::swap(w, h);
  if (!(std::abs(w) <= FLT_MAX && std::abs(h) <= FLT_MAX))
    w = h = 0;
  *width = w;
  *height = h;
}

void pdfbridge::measurePages(devicecontext *ctx) {
  ctx->pagesnum = ctx->doc->getNumPages();
  std::vector<PageEntry> pages;
  bool walked = ctx->doc->getCatalog()->getNumPages() == ctx->pagesnum &&
                walkPageTree(ctx->doc, ctx->pagesnum, &pages);
  ctx->pages = walked ? std::move(pages) : libraryPages(ctx->doc, ctx->pagesnum);
  ctx->documentwidth = 0;
  ctx->documentheight = 0;
  for (size_t i = 0; i < ctx->pages.size(); i++) {
    const PageEntry &page = ctx->pages[i];
    if (ctx->documentwidth <= static_cast<float>(page.width))
      ctx->documentwidth = static_cast<float>(page.width);
    if (ctx->documentheight <= static_cast<float>(page.height))
      ctx->documentheight = static_cast<float>(page.height);
    if (page.ref != Ref::INVALID())
      ctx->pageNumbers.emplace(page.ref, static_cast<int>(i) + 1);
  }
}

const PageEntry *pdfbridge::pageEntry(const devicecontext *ctx, int page) {
  return page >= 1 && page <= static_cast<int>(ctx->pages.size()) ? &ctx->pages[page - 1] : nullptr;
}

int pdfbridge::pageOfRef(const devicecontext *ctx, Ref ref) {
  auto found = ctx->pageNumbers.find(ref);
  return found == ctx->pageNumbers.end() ? 0 : found->second;
}
