// Text search one page at a time; the hits of the page last searched stay in the handle.
#include "engine/poppler.h"
#include "engine/poppler_handle.h"

#include <Catalog.h>
#include <PDFDoc.h>
#include <Page.h>
#include <TextOutputDev.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace pdfbridge;

static void freeSearchHits(searchcontext *search) {
  while (MinNode *n = RemHead(&search->searchresultlist))
    free(n);
  search->currentsearchresult = nullptr;
}

void pdfbridge::freeSearchState(devicecontext *ctx) {
  freeSearchHits(&ctx->search);
  free(ctx->search.phrase);
  ctx->search.phrase = nullptr;
}

static searchresult *nextsearchresult(devicecontext *ctx, int direction) {
  MinNode *current = &ctx->search.currentsearchresult->n;
  return reinterpret_cast<searchresult *>(direction >= 1 ? GetSucc(current) : GetPred(current));
}

// Length of the UTF-8 sequence at s and its character, or 0 when s does not start one.
static int utf8Sequence(const unsigned char *s, Unicode *u) {
  static const Unicode least[] = {0, 0, 0x80, 0x800, 0x10000};
  int length = s[0] < 0x80                   ? 1
               : s[0] >= 0xC2 && s[0] < 0xE0 ? 2
               : s[0] >= 0xE0 && s[0] < 0xF0 ? 3
               : s[0] >= 0xF0 && s[0] < 0xF5 ? 4
                                             : 0;
  if (length == 0)
    return 0;
  Unicode value = length == 1 ? s[0] : s[0] & (0x7F >> length);
  for (int i = 1; i < length; i++) {
    if ((s[i] & 0xC0) != 0x80)
      return 0;
    value = (value << 6) | (s[i] & 0x3F);
  }
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *u = value;
  return length;
}

// The phrase as Unicode; a byte that starts no valid UTF-8 sequence stands for itself (Latin-1).
static std::vector<Unicode> unicodeFromUtf8(const char *phrase) {
  std::vector<Unicode> unicode;
  const auto *s = reinterpret_cast<const unsigned char *>(phrase);
  while (*s) {
    Unicode u;
    int length = utf8Sequence(s, &u);
    unicode.push_back(length ? u : *s);
    s += length ? length : 1;
  }
  return unicode;
}

// Collects every hit of the page in the order the text device finds them.
static void collectHits(searchcontext *search, Page *page, const std::vector<Unicode> &query) {
  if (query.empty())
    return;
  double w, h;
  poppler_page_get_size(page, &w, &h);
  std::unique_ptr<TextOutputDev> dev(newTextDevice());
  extractText(page, dev.get());
  // The page's text itself, because only it can match across a line end: a word hyphenated
  // there is found as the reader sees it; the hit is its part on the first line.
  std::unique_ptr<TextPage, void (*)(TextPage *)> text(dev->takeText(),
                                                       [](TextPage *t) { t->decRefCnt(); });
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  PDFRectangle continued;
  bool hyphen = false;
  while (text->findText(query.data(), static_cast<int>(query.size()), false, true, true, false,
                        false, false, true, false, false, &xMin, &yMin, &xMax, &yMax, &continued,
                        &hyphen)) {
    double x1 = fraction(xMin, w), y1 = fraction(yMax, h);
    double x2 = fraction(xMax, w), y2 = fraction(yMin, h);
    auto *hit = nearPage(&x1, &y1, &x2, &y2)
                    ? static_cast<searchresult *>(calloc(1, sizeof(searchresult)))
                    : nullptr;
    if (!hit)
      continue;
    *hit = searchresult{{}, x1, y1, x2, y2};
    AddTail(&search->searchresultlist, &hit->n);
  }
}

static int reportHit(const searchresult *hit, double *x1, double *y1, double *x2, double *y2) {
  *x1 = hit->x1;
  *y1 = hit->y1;
  *x2 = hit->x2;
  *y2 = hit->y2;
  return PDFSEARCH_FOUND;
}

int pdfSearch(void *context, int *page, const char *phrase, int direction, double *x1, double *y1,
              double *x2, double *y2) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  searchcontext *search = &ctx->search;
  if (!phrase)
    phrase = "";
  if (search->phrase && strcmp(search->phrase, phrase) == 0 && search->page == *page) {
    if (!search->currentsearchresult)
      return PDFSEARCH_NOTFOUND;
    searchresult *next = nextsearchresult(ctx, direction);
    if (!next) {
      freeSearchHits(search);
      return PDFSEARCH_NEXTPAGE;
    }
    search->currentsearchresult = next;
    return reportHit(next, x1, y1, x2, y2);
  }

  freeSearchState(ctx);
  search->phrase = strdup(phrase);
  search->page = *page;
  Page *p = ctx->doc->getCatalog()->getPage(*page);
  if (p)
    collectHits(search, p, unicodeFromUtf8(phrase));
  MinList *hits = &search->searchresultlist;
  if (IsMinListEmpty(hits))
    return PDFSEARCH_NEXTPAGE;
  search->currentsearchresult =
      reinterpret_cast<searchresult *>(direction >= 1 ? GetHead(hits) : GetTail(hits));
  return reportHit(search->currentsearchresult, x1, y1, x2, y2);
}
