// The inside of a document handle, shared by the files that implement the bridge: the handle
// record, its lock and the helpers more than one of them uses. Callers of the bridge use
// poppler.h only.
#pragma once

#include "engine/poppler.h"

#include <Page.h>
#include <TextOutputDev.h>
#include <UTF.h>
#include <cairo.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class BaseStream;
class CairoOutputDev;
class GooString;
class LinkAction;

namespace pdfbridge {

// One page of the page table: its size in points (rotation applied; 0 x 0 when the library
// cannot fetch it) and its object, invalid then.
struct PageEntry {
  double width, height;
  Ref ref;
};

struct devicecontext {
  PDFDoc *doc = nullptr;
  BaseStream *stream = nullptr;  // borrowed from doc
  CairoOutputDev *dev = nullptr;
  cairo_surface_t *surface = nullptr;
  TextOutputDev *selection_dev = nullptr;
  int32_t selection_pagenum = 0;
  cairo_t *cairo = nullptr;  // set only while a render runs
  searchcontext search{};
  int32_t pagesnum = 0;
  float documentwidth = 0;
  float documentheight = 0;
  // Filled by pdfNew and not changed afterwards, so any thread may read them without the lock.
  std::vector<PageEntry> pages;
  std::unordered_map<Ref, int> pageNumbers;  // the first page of each page object
  std::recursive_mutex lock;
};

using HandleLock = std::lock_guard<std::recursive_mutex>;

inline devicecontext *handle(void *ctx) {
  return static_cast<devicecontext *>(ctx);
}

// Media box size with the page's own rotation applied; the crop box plays no part. A box
// whose size a float cannot hold measures 0 x 0, as a page that cannot be fetched does.
void mediaSize(const PDFRectangle &box, int rotate, double *width, double *height);
void poppler_page_get_size(Page *page, double *width, double *height);

// Sets the page count, the page table and the document's largest width and height (pdfNew).
void measurePages(devicecontext *ctx);
// The page's entry, NULL outside 1 to the page count.
const PageEntry *pageEntry(const devicecontext *ctx, int page);
// The number of the page whose object ref is, 0 when no page of the document has it.
int pageOfRef(const devicecontext *ctx, Ref ref);

inline double fraction(double value, double whole) {
  return whole > 0 ? value / whole : 0;
}

// A rectangle in fractions of the page as the bridge hands it out. False when a corner is not
// a finite number (a damaged document); otherwise each value is kept within a page of the page's
// edges, since nothing further out can show, so that callers may scale it to pixels.
bool nearPage(double *x1, double *y1, double *x2, double *y2);

// Frees the hits and the phrase of the handle's last search.
void freeSearchState(devicecontext *ctx);

// Target page of a go-to action, 0 when there is none or the document lacks that page. The
// caller holds the handle's lock.
int actionGetPage(devicecontext *ctx, const LinkAction *action);

// Text from the document (titles, outline titles, annotation contents) as UTF-8, in
// malloc'd copies that their owner frees with free(); NULL without memory.
char *copyString(const std::string &text);
char *utf8FromUnicode(const Unicode *text, int length);
char *utf8FromTextString(const GooString *text);  // UTF-16 after its mark, else PDFDocEncoding
MinList *newMinList();                            // malloc'd and empty; NULL without memory

// Page text for search and selection: points at 72 dpi, y downwards, page rotation applied.
inline TextOutputDev *newTextDevice() {
  return new TextOutputDev(nullptr, true, 0, false, false);
}

inline void extractText(Page *page, TextOutputDev *dev) {
  page->display(dev, 72, 72, 0, true, true, false);
}

}  // namespace pdfbridge
