// The document handle: opening, closing, saving, sizes and the engine's set-up. pdfNew creates
// a handle, pdfDelete frees it with everything it owns: the document (which owns its stream and
// the file's bytes), the cairo output device, the page bitmap and the text device.
// Every call that touches the document or a device holds the handle's lock, since the main,
// render and print threads share one handle.
#include "engine/poppler.h"
#include "engine/poppler_handle.h"
#include "engine/poppler_io.h"
#include "engine/screen_output_dev.h"

#include <CairoOutputDev.h>
#include <Catalog.h>
#include <Error.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

using namespace pdfbridge;

// Programs without a log (tests, the benchmark) keep this default; the application defines its own.
__attribute__((weak)) void qiroErrorFunction(int, const char *) {}

static void pdfErrorFunction(ErrorCategory, Goffset pos, const char *msg) {
  qiroErrorFunction(static_cast<int>(static_cast<uint32_t>(pos)), msg);
}

// Hands the library's messages over from the start of the program.
static const bool errorCallbackInstalled = (setErrorCallback(pdfErrorFunction), true);

// The global parameters live from pdfPrepare or the first pdfNew to the end of the program.
// The library's first graphics state also makes its shared sRGB profile without a lock, so one
// is made here, before the render and print threads can make their first ones at the same
// moment.
static void initGlobalParams() {
  static std::mutex setupLock;
  std::lock_guard<std::mutex> guard(setupLock);
  if (globalParams)
    return;
  globalParams = std::make_unique<GlobalParams>();
  const PDFRectangle box(0, 0, 1, 1);
  GfxState(72, 72, &box, 0, false);
}

namespace {
std::future<void> prepared;  // the thread of pdfPrepare; the end of the program waits for it
}  // namespace

void pdfPrepare() {
  if (!prepared.valid())
    prepared = std::async(std::launch::async, [] {
      try {
        initGlobalParams();
      } catch (...) {  // the first pdfNew tries again and fails as it would have
      }
    });
}

void pdfbridge::poppler_page_get_size(Page *page, double *width, double *height) {
  double w, h;
  mediaSize(*page->getMediaBox(), page->getRotate(), &w, &h);
  if (width)
    *width = w;
  if (height)
    *height = h;
}

bool pdfbridge::nearPage(double *x1, double *y1, double *x2, double *y2) {
  for (double *v : {x1, y1, x2, y2}) {
    if (!std::isfinite(*v))
      return false;
    *v = std::clamp(*v, -1.0, 2.0);
  }
  return true;
}

// NULL when the file cannot be read. The document reads the file's bytes from memory and
// owns them through its stream.
static PDFDoc *openDocument(const char *fname) {
  StdCacheLoader loader(fname);
  if (!loader.init())
    return nullptr;
  return new PDFDoc(loader.takeStream());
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
    if (!ctx->doc || !ctx->doc->isOk() || ctx->doc->getNumPages() <= 0) {
      pdfDelete(ctx);
      return nullptr;
    }
    ctx->stream = ctx->doc->getBaseStream();
    ctx->dev = new ScreenOutputDev();
    ctx->dev->setPrinting(false);
    ctx->dev->startDoc(ctx->doc, nullptr);
    measurePages(ctx);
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
  const PageEntry *entry = pageEntry(handle(context), page);
  return entry ? static_cast<float>(entry->width) : 0;
}

float pdfGetPageMediaHeight(void *context, int page) {
  const PageEntry *entry = pageEntry(handle(context), page);
  return entry ? static_cast<float>(entry->height) : 0;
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
