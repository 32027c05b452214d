// The PostScript path of the printing back end: the PDF library's PostScript device writes
// through a callback into a DOS file (or handler) opened with a large buffer. The context
// owns the device and the file; pdfPrintEnd frees all three. The document belongs to the
// handle, whose lock is held around every use of it, since the render thread shares it.
#include "print/poppler_printer.h"

#include "engine/poppler.h"

#include "host/dos.h"

#include <PDFDoc.h>
#include <PSOutputDev.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr LONG kBufferSize = 262144;
char psTitle[] = "qiro ps document output";

}  // namespace

struct printercontext {
  ULONG format = 0;
  void *handle = nullptr;  // the document handle, not owned
  PDFDoc *doc = nullptr;   // the handle's document, not owned
  PSOutputDev *dev = nullptr;
  BPTR file = 0;
  bool failed = false;  // a write or the close went wrong
  char buffer[kBufferSize];
};

static void outputstreamfunc(void *stream, const char *data, size_t len) {
  auto *ctx = static_cast<printercontext *>(stream);
  if (len && FWrite(ctx->file, data, ULONG(len), 1) != 1)
    ctx->failed = true;
}

// Lock of the document handle for one scope.
class DocumentLock {
 public:
  explicit DocumentLock(void *handle) : handle(handle) { pdfLock(handle); }
  ~DocumentLock() { pdfRelease(handle); }
  DocumentLock(const DocumentLock &) = delete;
  DocumentLock &operator=(const DocumentLock &) = delete;

 private:
  void *handle;
};

printercontext *pdfPrintInit(void *doc, const char *path, int first, int last, printerjob *job) {
  if (!doc || !path || !job || job->mode > PRINTMODE_PS3)
    return nullptr;  // raster printing needs a printer system this platform does not have
  auto *ctx = new (std::nothrow) printercontext;
  if (!ctx)
    return nullptr;
  ctx->format = job->mode;
  ctx->handle = doc;
  ctx->file = Open(path, MODE_NEWFILE);
  if (!ctx->file) {
    delete ctx;
    return nullptr;
  }
  SetVBuf(ctx->file, ctx->buffer, BUF_FULL, kBufferSize);
  try {
    DocumentLock lock(doc);
    ctx->doc = pdfGetPDFDoc(doc);
    const int count = ctx->doc->getNumPages();
    std::vector<int> pages;
    for (int p = std::max(first, 1); p <= std::min(last, count); p++)
      pages.push_back(p);
    ctx->dev = new PSOutputDev(outputstreamfunc, ctx, psTitle, ctx->doc, pages, psModePS, -1, -1,
                               false, true, 0, 0, 0, 0, psRasterizeWhenNeeded, false, nullptr,
                               nullptr, job->mode == PRINTMODE_PS3 ? psLevel3 : psLevel2);
    if (!ctx->dev->isOk())
      throw std::bad_alloc();
  } catch (...) {
    {
      DocumentLock lock(doc);
      delete ctx->dev;
    }
    Close(ctx->file);
    delete ctx;
    return nullptr;
  }
  return ctx;
}

int pdfPrintPage(printercontext *ctx, int *pages, int, int) {
  if (!ctx || !pages)
    return 0;
  try {
    DocumentLock lock(ctx->handle);
    if (pages[0] < 1 || pages[0] > ctx->doc->getNumPages())
      return 0;
    ctx->doc->displayPage(ctx->dev, pages[0], 72, 72, 0, true, false, true);
  } catch (...) {
    return 0;
  }
  return ctx->failed ? 0 : 1;
}

int pdfPrintEnd(printercontext *ctx) {
  if (!ctx)
    return 0;
  {
    DocumentLock lock(ctx->handle);
    delete ctx->dev;  // writes the trailer
  }
  bool ok = !ctx->failed;
  if (!Close(ctx->file))
    ok = false;
  delete ctx;
  return ok ? 1 : 0;
}
