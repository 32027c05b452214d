// The document handle (devicecontext) and the bridge calls on it. pdfNew creates a handle,
// pdfDelete frees it with everything it owns: the document (which owns its stream, cached
// file and loader), the cairo output device, the page bitmap and the text device.
// Every call that touches the document or a device holds the handle's lock, since the main,
// render and print threads share one handle.
#include "engine/poppler.h"
#include "engine/poppler_io.h"

#include "host/graphics/region.h"

#include <Annot.h>
#include <CairoOutputDev.h>
#include <Catalog.h>
#include <Error.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <Link.h>
#include <Outline.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <UTF.h>
#include <cairo.h>
#include <goo/gmem.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
  std::recursive_mutex lock;
};

struct abortcallbackcontext {
  int (*userfunction)(void *);
  void *userdata;
  devicecontext *ctx;
};

static void freeSearchState(devicecontext *ctx);

using HandleLock = std::lock_guard<std::recursive_mutex>;

static devicecontext *handle(void *ctx) {
  return static_cast<devicecontext *>(ctx);
}

// Programs without a log (tests, the benchmark) keep this default; the application defines its own.
__attribute__((weak)) void qiroErrorFunction(int, const char *) {}

static void pdfErrorFunction(ErrorCategory, Goffset pos, const char *msg) {
  qiroErrorFunction(static_cast<int>(static_cast<uint32_t>(pos)), msg);
}

// Hands the library's messages over from the start of the program.
static const bool errorCallbackInstalled = (setErrorCallback(pdfErrorFunction), true);

// The global parameters live from the first pdfNew to the end of the program. The library's
// first graphics state also makes its shared sRGB profile without a lock, so one is made here,
// before the render and print threads can make their first ones at the same moment.
static void initGlobalParams() {
  static std::mutex setupLock;
  std::lock_guard<std::mutex> guard(setupLock);
  if (globalParams)
    return;
  globalParams = std::make_unique<GlobalParams>();
  const PDFRectangle box(0, 0, 1, 1);
  GfxState(72, 72, &box, 0, false);
}

// Media box size with the page's own rotation applied; the crop box plays no part.
static void poppler_page_get_size(Page *page, double *width, double *height) {
  const PDFRectangle *box = page->getMediaBox();
  double w = box->x2 - box->x1;
  double h = box->y2 - box->y1;
  int rotate = page->getRotate();
  if (rotate == 90 || rotate == 270)
    std::swap(w, h);
  if (width)
    *width = w;
  if (height)
    *height = h;
}

// A page the library cannot fetch (a damaged page tree) measures 0 x 0.
static void pageSize(devicecontext *ctx, int page, double *width, double *height) {
  Page *p = ctx->doc->getCatalog()->getPage(page);
  if (p) {
    poppler_page_get_size(p, width, height);
  } else {
    *width = 0;
    *height = 0;
  }
}

static void measureDocument(devicecontext *ctx) {
  ctx->pagesnum = ctx->doc->getNumPages();
  ctx->documentwidth = 0;
  ctx->documentheight = 0;
  for (int page = 1; page <= ctx->pagesnum; page++) {
    double w, h;
    pageSize(ctx, page, &w, &h);
    if (ctx->documentwidth <= static_cast<float>(w))
      ctx->documentwidth = static_cast<float>(w);
    if (ctx->documentheight <= static_cast<float>(h))
      ctx->documentheight = static_cast<float>(h);
  }
}

static PDFDoc *openDocument(const char *fname) {
  auto *cachedFile = new CachedFile(new StdCacheLoader(fname));
  BaseStream *stream;
  try {
    stream = new CachedFileStream(cachedFile, 0, true, cachedFile->getLength(), Object(objNull));
  } catch (...) {
    cachedFile->decRefCnt();
    throw;
  }
  return new PDFDoc(stream);
}

void *pdfNew(const char *fname) {
  if (!fname)
    return nullptr;
  auto *ctx = new (std::nothrow) devicecontext;
  if (!ctx)
    return nullptr;
  NewList(&ctx->search.searchresultlist);
  try {
    initGlobalParams();
    ctx->doc = openDocument(fname);
    ctx->stream = ctx->doc->getBaseStream();
    if (!ctx->doc->isOk() || ctx->doc->getNumPages() <= 0) {
      pdfDelete(ctx);
      return nullptr;
    }
    ctx->dev = new CairoOutputDev();
    ctx->dev->setPrinting(false);
    ctx->dev->startDoc(ctx->doc, nullptr);
    measureDocument(ctx);
    return ctx;
  } catch (...) {
    pdfDelete(ctx);
    return nullptr;
  }
}

void pdfDelete(void *context) {
  devicecontext *ctx = handle(context);
  if (!ctx)
    return;
  delete ctx->dev;
  delete ctx->selection_dev;
  if (ctx->surface)
    cairo_surface_destroy(ctx->surface);
  delete ctx->doc;
  freeSearchState(ctx);
  delete ctx;
}

int pdfGetPagesNum(void *ctx) {
  return handle(ctx)->pagesnum;
}

int pdfGetDocumentDimensions(void *context, float *width, float *height) {
  devicecontext *ctx = handle(context);
  *width = ctx->documentwidth;
  *height = ctx->documentheight;
  return 1;
}

float pdfGetPageMediaWidth(void *context, int page) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  double w, h;
  pageSize(ctx, page, &w, &h);
  return static_cast<float>(w);
}

float pdfGetPageMediaHeight(void *context, int page) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  double w, h;
  pageSize(ctx, page, &w, &h);
  return static_cast<float>(h);
}

int pdfSaveFile(void *context, const char *filename, int) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  return ctx->doc->saveAs(GooString(filename), writeStandard);
}

void pdfLock(void *ctx) {
  handle(ctx)->lock.lock();
}

void pdfRelease(void *ctx) {
  handle(ctx)->lock.unlock();
}

PDFDoc *pdfGetPDFDoc(void *ctx) {
  return handle(ctx)->doc;
}

// Rendering.

static bool abortcheckcbk_wrapper(void *data) {
  auto *abort = static_cast<abortcallbackcontext *>(data);
  return abort->userfunction && abort->userfunction(abort->userdata) != 0;
}

// Bitmap side for a page side in points: whole points, scaled, up to the next pixel.
// Fails (0) for sizes cairo cannot hold or an int cannot carry.
static int bitmapSide(float points, double scale) {
  double side = std::ceil(std::trunc(points) * scale);
  if (!(side >= 1 && side <= INT_MAX))
    return 0;
  return static_cast<int>(side);
}

// Keeps the page bitmap when it has the size wanted, else makes a new one; false when cairo
// cannot make it (impossible size, no memory).
static bool preparePageBitmap(devicecontext *ctx, int width, int height) {
  if (ctx->surface) {
    if (cairo_image_surface_get_width(ctx->surface) == width &&
        cairo_image_surface_get_height(ctx->surface) == height)
      return true;
    cairo_surface_destroy(ctx->surface);
    ctx->surface = nullptr;
  }
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride <= 0 || static_cast<size_t>(height) > SIZE_MAX / static_cast<size_t>(stride))
    return false;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      !cairo_image_surface_get_data(surface)) {
    cairo_surface_destroy(surface);
    return false;
  }
  ctx->surface = surface;
  return true;
}

static void detachCairo(devicecontext *ctx) {
  ctx->dev->setCairo(nullptr);
  if (ctx->cairo)
    cairo_destroy(ctx->cairo);
  ctx->cairo = nullptr;
}

int pdfDisplayPageSlice(void *context, int page, double scale, int rotate, int, int, int printing,
                        int sliceX, int sliceY, int sliceW, int sliceH,
                        int (*abortcheckcbk)(void *), void *abortcheckcbkdata) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  try {
    Page *p = ctx->doc->getCatalog()->getPage(page);
    if (!p)
      return 0;
    double pageWidth, pageHeight;
    poppler_page_get_size(p, &pageWidth, &pageHeight);
    int width = bitmapSide(static_cast<float>(pageWidth), scale);
    int height = bitmapSide(static_cast<float>(pageHeight), scale);
    if (rotate == 90 || rotate == 270)
      std::swap(width, height);
    if (!width || !height || !preparePageBitmap(ctx, width, height))
      return 0;

    ctx->cairo = cairo_create(ctx->surface);
    cairo_save(ctx->cairo);
    cairo_set_source_rgba(ctx->cairo, 1, 1, 1, 1);
    cairo_paint(ctx->cairo);
    cairo_restore(ctx->cairo);
    ctx->dev->setCairo(ctx->cairo);

    abortcallbackcontext abort{abortcheckcbk, abortcheckcbkdata, ctx};
    p->displaySlice(ctx->dev, 72.0 * scale, 72.0 * scale, rotate, true, false, sliceX, sliceY,
                    sliceW, sliceH, printing != 0, abortcheckcbk_wrapper, &abort, nullptr, nullptr,
                    false);
    detachCairo(ctx);
    cairo_surface_flush(ctx->surface);
    return 1;
  } catch (...) {
    detachCairo(ctx);
    return 0;
  }
}

void pdfGetBitmap(void *context, pdfBitmap *bm) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  if (!ctx->surface) {
    *bm = pdfBitmap{};
    return;
  }
  bm->width = cairo_image_surface_get_width(ctx->surface);
  bm->height = cairo_image_surface_get_height(ctx->surface);
  bm->stride = cairo_image_surface_get_stride(ctx->surface);
  bm->data = cairo_image_surface_get_data(ctx->surface);
}

unsigned char *pdfGetBitmapRowData(void *ctx, int row) {
  pdfBitmap bm;
  pdfGetBitmap(ctx, &bm);
  return bm.data ? bm.data + static_cast<ptrdiff_t>(row) * bm.stride : nullptr;
}

int pdfGetBitmapWidth(void *ctx) {
  pdfBitmap bm;
  pdfGetBitmap(ctx, &bm);
  return bm.width;
}

int pdfGetBitmapHeight(void *ctx) {
  pdfBitmap bm;
  pdfGetBitmap(ctx, &bm);
  return bm.height;
}

void pdfConvertUserToDevice(void *context, double *x, double *y) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  int dx, dy;
  ctx->dev->cvtUserToDev(*x, *y, &dx, &dy);
  *x = dx;
  *y = dy;
}

void pdfConvertDeviceToUser(void *context, int page, double x, double y, int *ix, int *iy) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Page *p = ctx->doc->getCatalog()->getPage(page);
  if (!p)
    return;
  double ctm[6];
  p->getDefaultCTM(ctm, 72.0, 72.0, 0, false, false);
  // The cairo device would also apply it to its drawing context, which exists only while a
  // page renders; store it only.
  ctx->dev->OutputDev::setDefaultCTM(ctm);
  double ux, uy;
  ctx->dev->cvtDevToUser(x, y, &ux, &uy);
  *ix = static_cast<int>(ux);
  *iy = static_cast<int>(uy);
}

// Text from the document (titles, outline titles, annotation contents) as UTF-8, in
// malloc'd copies that their owner frees with free().

// NUL, which would end the string, and what UTF-8 cannot carry become U+FFFD.
static void appendUtf8(std::string &out, Unicode u) {
  if (u == 0 || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
    u = 0xFFFD;
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

static char *copyString(const std::string &text) {
  auto *copy = static_cast<char *>(malloc(text.size() + 1));
  if (copy)
    memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

static char *utf8FromUnicode(const Unicode *text, int length) {
  std::string utf8;
  for (int i = 0; i < length; i++)
    appendUtf8(utf8, text[i]);
  return copyString(utf8);
}

// A PDF text string: UTF-16 after its byte-order mark, else PDFDocEncoding.
static char *utf8FromTextString(const GooString *text) {
  Unicode *unicode = nullptr;
  int length = TextStringToUCS4(text->toStr(), &unicode);
  char *utf8 = utf8FromUnicode(unicode, length);
  gfree(unicode);
  return utf8;
}

static MinList *newMinList() {
  auto *list = static_cast<MinList *>(malloc(sizeof(MinList)));
  if (list)
    NewList(list);
  return list;
}

// Links and outline.

// Rounded as the output devices round; a rectangle far off the page stays far off.
static int pixel(double device) {
  return static_cast<int>(
      std::clamp(device + 0.5, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The device pixel of a user-space point under ctm.
static void userToPixel(const double *ctm, double ux, double uy, int *x, int *y) {
  *x = pixel(ctm[0] * ux + ctm[2] * uy + ctm[4]);
  *y = pixel(ctm[1] * ux + ctm[3] * uy + ctm[5]);
}

// libpoppler does not export AnnotLink's type information, which the sanitizer's vptr check
// of a member call would need.
__attribute__((no_sanitize("vptr"))) static const LinkAction *linkAction(const AnnotLink *link) {
  return link->getAction();
}

static bool linkContains(AnnotLink *link, const double *ctm, int x, int y) {
  double ux1, uy1, ux2, uy2;
  link->getRect(&ux1, &uy1, &ux2, &uy2);
  int x1, y1, x2, y2;
  userToPixel(ctm, ux1, uy1, &x1, &y1);
  userToPixel(ctm, ux2, uy2, &x2, &y2);
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// The transformation is that of a render of this page at the caller's scale and rotation,
// not whatever the handle rendered last (thumbnails and other pages render through it too).
void *pdfFindLink(void *context, int pagenum, int x, int y, double scale, int rotate) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Catalog *catalog = ctx->doc->getCatalog();
  Page *page = catalog ? catalog->getPage(pagenum) : nullptr;
  if (!page)
    return nullptr;
  double ctm[6];
  page->getDefaultCTM(ctm, 72.0 * scale, 72.0 * scale, rotate, true, true);
  Links links(page->getAnnots());
  for (AnnotLink *link : links.getLinks()) {
    if (linkAction(link) && linkContains(link, ctm, x, y))
      return link;
  }
  return nullptr;
}

// Target page of a go-to action, 0 when there is none or the document lacks that page.
static int actionGetPage(PDFDoc *doc, const LinkAction *action) {
  if (!action || action->getKind() != actionGoTo)
    return 0;
  const auto *goTo = static_cast<const LinkGoTo *>(action);
  const LinkDest *dest = goTo->getDest();
  std::unique_ptr<LinkDest> named;
  if (!dest && goTo->getNamedDest()) {
    named = doc->getCatalog()->findDest(goTo->getNamedDest());
    dest = named.get();
  }
  if (!dest)
    return 0;
  int page =
      dest->isPageRef() ? doc->getCatalog()->findPage(dest->getPageRef()) : dest->getPageNum();
  return page >= 1 && page <= doc->getNumPages() ? page : 0;
}

int pdfGetActionPageFromLink(void *context, void *link) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  return link ? actionGetPage(ctx->doc, linkAction(static_cast<AnnotLink *>(link))) : 0;
}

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

// Annotations and document title.

static double fraction(double value, double whole) {
  return whole > 0 ? value / whole : 0;
}

// A user-space point as fractions of the page turned by rotation (0, 90, 180 or 270; other
// values count as 0), measured from the top left corner of the turned media box.
static void pageFraction(const PDFRectangle *box, int rotation, double x, double y, double *fx,
                         double *fy) {
  double w = box->x2 - box->x1, h = box->y2 - box->y1;
  x -= box->x1;
  y -= box->y1;
  switch (rotation) {
    case 90:
      *fx = fraction(y, h);
      *fy = fraction(x, w);
      break;
    case 180:
      *fx = fraction(w - x, w);
      *fy = fraction(y, h);
      break;
    case 270:
      *fx = fraction(h - y, h);
      *fy = fraction(w - x, w);
      break;
    default:
      *fx = fraction(x, w);
      *fy = fraction(h - y, h);
      break;
  }
}

// Every subtype but typeUnknown up to type3D, with text to show.
static bool carriesText(Annot *annot) {
  Annot::AnnotSubtype type = annot->getType();
  const GooString *contents = annot->getContents();
  return type >= Annot::typeText && type <= Annot::type3D && contents && contents->getLength() > 0;
}

static pdfAnnotation *newAnnotation(Page *page, Annot *annot) {
  auto *record = static_cast<pdfAnnotation *>(calloc(1, sizeof(pdfAnnotation)));
  if (!record)
    return nullptr;
  record->contents = utf8FromTextString(annot->getContents());
  double x1, y1, x2, y2, fx1, fy1, fx2, fy2;
  annot->getRect(&x1, &y1, &x2, &y2);
  const PDFRectangle *box = page->getMediaBox();
  if (annot->getFlags() & Annot::flagNoRotate) {
    // Drawn unturned, hanging from its upper left corner, which turns with the page.
    double w, h;
    poppler_page_get_size(page, &w, &h);
    pageFraction(box, page->getRotate(), x1, y2, &fx1, &fy2);
    fx2 = fx1 + fraction(x2 - x1, w);
    fy1 = fy2 + fraction(y2 - y1, h);
  } else {
    pageFraction(box, page->getRotate(), x1, y1, &fx1, &fy1);
    pageFraction(box, page->getRotate(), x2, y2, &fx2, &fy2);
  }
  record->x1 = std::min(fx1, fx2);
  record->x2 = std::max(fx1, fx2);
  record->y1 = std::max(fy1, fy2);
  record->y2 = std::min(fy1, fy2);
  return record;
}

MinList *pdfGetAnnotations(void *context, int pagenum) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Page *page = ctx->doc->getCatalog()->getPage(pagenum);
  Annots *annots = page ? page->getAnnots() : nullptr;
  if (!annots || annots->getAnnots().empty())
    return nullptr;
  MinList *list = newMinList();
  if (!list)
    return nullptr;
  for (Annot *annot : annots->getAnnots()) {
    pdfAnnotation *record = carriesText(annot) ? newAnnotation(page, annot) : nullptr;
    if (record)
      AddTail(list, &record->n);
  }
  return list;
}

void pdfFreeAnnotations(void *, MinList *annotations) {
  if (!annotations)
    return;
  while (MinNode *n = RemHead(annotations)) {
    auto *record = reinterpret_cast<pdfAnnotation *>(n);
    free(record->contents);
    free(record);
  }
  free(annotations);
}

pdfAttribute *pdfGetAttr(void *context, int property) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Object info = ctx->doc->getDocInfo();
  if (!info.isDict() || property != PDFATTR_TITLE)
    return nullptr;
  auto *attr = static_cast<pdfAttribute *>(calloc(1, sizeof(pdfAttribute)));
  if (!attr)
    return nullptr;
  Object title = info.dictLookup("Title");
  attr->type = PDFATTRTYPE_STRING;
  attr->value.s = title.isString() ? utf8FromTextString(title.getString()) : nullptr;
  return attr;
}

void pdfFreeAttr(void *, pdfAttribute *attr) {
  if (!attr)
    return;
  if (attr->type == PDFATTRTYPE_STRING)
    free(attr->value.s);
  free(attr);
}

// Page text for search and selection: points at 72 dpi, y downwards, page rotation applied.
static TextOutputDev *newTextDevice() {
  return new TextOutputDev(nullptr, true, 0, false, false);
}

static void extractText(Page *page, TextOutputDev *dev) {
  page->display(dev, 72, 72, 0, true, true, false);
}

// Text search.

static void freeSearchHits(searchcontext *search) {
  while (MinNode *n = RemHead(&search->searchresultlist))
    free(n);
  search->currentsearchresult = nullptr;
}

static void freeSearchState(devicecontext *ctx) {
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
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  while (dev->findText(query.data(), static_cast<int>(query.size()), false, true, true, false,
                       false, false, false, &xMin, &yMin, &xMax, &yMax)) {
    auto *hit = static_cast<searchresult *>(calloc(1, sizeof(searchresult)));
    if (!hit)
      continue;
    *hit = searchresult{
        {}, fraction(xMin, w), fraction(yMax, h), fraction(xMax, w), fraction(yMin, h)};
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

// Text selection. Regions are worked out on a grid of 4096 x 4096 cells over the page.

static const double selectionGrid = 4096;

static WORD gridCell(double value) {
  return static_cast<WORD>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

static void addGridBox(Region *region, const PDFRectangle &box, double w, double h) {
  Rectangle cells;
  cells.MinX = gridCell(box.x1 * selectionGrid / w);
  cells.MinY = gridCell(box.y1 * selectionGrid / h);
  cells.MaxX = gridCell(cells.MinX + std::trunc((box.x2 - box.x1) * selectionGrid / w));
  cells.MaxY = gridCell(cells.MinY + std::trunc((box.y2 - box.y1) * selectionGrid / h));
  OrRectRegion(region, &cells);
}

static pdfSelectionRegion *regionRecord(const Region *region) {
  int count = 0;
  for (const RegionRectangle *r = region->RegionRectangle; r; r = r->Next)
    count++;
  size_t size = offsetof(pdfSelectionRegion, rectangles) +
                static_cast<size_t>(count) * sizeof(pdfSelectionRectangle);
  auto *record =
      static_cast<pdfSelectionRegion *>(malloc(std::max(size, sizeof(pdfSelectionRegion))));
  if (!record)
    return nullptr;
  record->numrects = count;
  pdfSelectionRectangle *out = record->rectangles;
  for (const RegionRectangle *r = region->RegionRectangle; r; r = r->Next, out++) {
    const float grid = static_cast<float>(selectionGrid);
    out->x1 = static_cast<WORD>(region->bounds.MinX + r->bounds.MinX) / grid;
    out->y1 = static_cast<WORD>(region->bounds.MinY + r->bounds.MinY) / grid;
    out->x2 = static_cast<WORD>(region->bounds.MinX + r->bounds.MaxX) / grid;
    out->y2 = static_cast<WORD>(region->bounds.MinY + r->bounds.MaxY) / grid;
  }
  return record;
}

// The selection in the text device's space, with the page's size (rotation applied).
static PDFRectangle selectionArea(devicecontext *ctx, int page, double x1, double y1, double x2,
                                  double y2, double *w, double *h) {
  *w = pdfGetPageMediaWidth(ctx, page);
  *h = pdfGetPageMediaHeight(ctx, page);
  return PDFRectangle(x1 * *w, y1 * *h, x2 * *w, y2 * *h);
}

pdfSelectionRegion *pdfBuildRegionForSelection(void *context, int pagenum, double x1, double y1,
                                               double x2, double y2, pdfSelectionRegion *) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Region *region = NewRegion();
  if (!region)
    return nullptr;
  Page *page = ctx->doc->getCatalog()->getPage(pagenum);
  if (page) {
    if (!ctx->selection_dev)
      ctx->selection_dev = newTextDevice();
    if (ctx->selection_pagenum != pagenum)
      extractText(page, ctx->selection_dev);
    ctx->selection_pagenum = pagenum;
    double w, h;
    PDFRectangle area = selectionArea(ctx, pagenum, x1, y1, x2, y2, &w, &h);
    std::vector<PDFRectangle *> *boxes =
        ctx->selection_dev->getSelectionRegion(&area, selectionStyleGlyph, 1.0);
    for (PDFRectangle *box : *boxes) {
      if (w > 0 && h > 0)
        addGridBox(region, *box, w, h);
      delete box;
    }
    delete boxes;
  }
  pdfSelectionRegion *record = regionRecord(region);
  DisposeRegion(region);
  return record;
}

void pdfDisposeRegionForSelection(void *, pdfSelectionRegion *region) {
  free(region);
}

pdfSelectionText *pdfBuildTextForSelection(void *context, int pagenum, double x1, double y1,
                                           double x2, double y2) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  std::unique_ptr<GooString> selected;
  Page *page = ctx->doc->getCatalog()->getPage(pagenum);
  if (page) {
    std::unique_ptr<TextOutputDev> dev(newTextDevice());
    extractText(page, dev.get());
    double w, h;
    PDFRectangle area = selectionArea(ctx, pagenum, x1, y1, x2, y2, &w, &h);
    selected.reset(dev->getSelectionText(&area, selectionStyleGlyph));
  }
  size_t length = selected ? static_cast<size_t>(selected->getLength()) : 0;
  auto *text =
      static_cast<pdfSelectionText *>(malloc(std::max(length + 1, sizeof(pdfSelectionText))));
  if (!text)
    return nullptr;
  char *utf8 = reinterpret_cast<char *>(text);
  if (length)
    memcpy(utf8, selected->c_str(), length);
  utf8[length] = 0;
  return text;
}

void pdfDisposeTextForSelection(void *, pdfSelectionText *text) {
  free(text);
}
