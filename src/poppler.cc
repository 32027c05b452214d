// The document handle (devicecontext) and the bridge calls on it. pdfNew creates a handle,
// pdfDelete frees it with everything it owns: the document (which owns its stream, cached
// file and loader), the cairo output device, the page bitmap and the text device.
// Every call that touches the document or a device holds the handle's lock, since the main,
// render and print threads share one handle.
#include "poppler.h"
#include "poppler_io.h"

#include <CairoOutputDev.h>
#include <Error.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <cairo.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

struct devicecontext
{
    PDFDoc *doc = nullptr;
    BaseStream *stream = nullptr;   // borrowed from doc
    CairoOutputDev *dev = nullptr;
    cairo_surface_t *surface = nullptr;
    TextOutputDev *selection_dev = nullptr;
    int32_t selection_pagenum = 0;
    cairo_t *cairo = nullptr;       // set only while a render runs
    searchcontext search{};
    int32_t pagesnum = 0;
    float documentwidth = 0;
    float documentheight = 0;
    std::recursive_mutex lock;
};

struct abortcallbackcontext
{
    int (*userfunction)(void *);
    void *userdata;
    devicecontext *ctx;
};

using HandleLock = std::lock_guard<std::recursive_mutex>;

static devicecontext *handle(void *ctx)
{
    return static_cast<devicecontext *>(ctx);
}

// Programs without a log (tests, the benchmark) keep this default; the application defines its own.
__attribute__((weak)) void qiroErrorFunction(int, const char *) { }

static void pdfErrorFunction(ErrorCategory, Goffset pos, const char *msg)
{
    qiroErrorFunction(static_cast<int>(static_cast<uint32_t>(pos)), msg);
}

// Hands the library's messages over from the start of the program.
static const bool errorCallbackInstalled = (setErrorCallback(pdfErrorFunction), true);

// The global parameters live from the first pdfNew to the end of the program.
static void initGlobalParams()
{
    static std::mutex setupLock;
    std::lock_guard<std::mutex> guard(setupLock);
    if (!globalParams)
        globalParams = std::make_unique<GlobalParams>();
}

// Media box size with the page's own rotation applied; the crop box plays no part.
static void poppler_page_get_size(Page *page, double *width, double *height)
{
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
static void pageSize(devicecontext *ctx, int page, double *width, double *height)
{
    Page *p = ctx->doc->getCatalog()->getPage(page);
    if (p) {
        poppler_page_get_size(p, width, height);
    } else {
        *width = 0;
        *height = 0;
    }
}

static void measureDocument(devicecontext *ctx)
{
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

static PDFDoc *openDocument(const char *fname)
{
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

void *pdfNew(const char *fname)
{
    if (!fname)
        return nullptr;
    auto *ctx = new (std::nothrow) devicecontext;
    if (!ctx)
        return nullptr;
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

void pdfDelete(void *context)
{
    devicecontext *ctx = handle(context);
    if (!ctx)
        return;
    delete ctx->dev;
    delete ctx->selection_dev;
    if (ctx->surface)
        cairo_surface_destroy(ctx->surface);
    delete ctx->doc;
    delete ctx;
}

int pdfGetPagesNum(void *ctx)
{
    return handle(ctx)->pagesnum;
}

int pdfGetDocumentDimensions(void *context, float *width, float *height)
{
    devicecontext *ctx = handle(context);
    *width = ctx->documentwidth;
    *height = ctx->documentheight;
    return 1;
}

float pdfGetPageMediaWidth(void *context, int page)
{
    devicecontext *ctx = handle(context);
    HandleLock guard(ctx->lock);
    double w, h;
    pageSize(ctx, page, &w, &h);
    return static_cast<float>(w);
}

float pdfGetPageMediaHeight(void *context, int page)
{
    devicecontext *ctx = handle(context);
    HandleLock guard(ctx->lock);
    double w, h;
    pageSize(ctx, page, &w, &h);
    return static_cast<float>(h);
}

int pdfSaveFile(void *context, const char *filename, int)
{
    devicecontext *ctx = handle(context);
    HandleLock guard(ctx->lock);
    return ctx->doc->saveAs(GooString(filename), writeStandard);
}

void pdfLock(void *ctx)
{
    handle(ctx)->lock.lock();
}

void pdfRelease(void *ctx)
{
    handle(ctx)->lock.unlock();
}

// Rendering.

static bool abortcheckcbk_wrapper(void *data)
{
    auto *abort = static_cast<abortcallbackcontext *>(data);
    return abort->userfunction && abort->userfunction(abort->userdata) != 0;
}

// Bitmap side for a page side in points: whole points, scaled, up to the next pixel.
// Fails (0) for sizes cairo cannot hold or an int cannot carry.
static int bitmapSide(float points, double scale)
{
    double side = std::ceil(std::trunc(points) * scale);
    if (!(side >= 1 && side <= INT_MAX))
        return 0;
    return static_cast<int>(side);
}

// Keeps the page bitmap when it has the size wanted, else makes a new one; false when cairo
// cannot make it (impossible size, no memory).
static bool preparePageBitmap(devicecontext *ctx, int width, int height)
{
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
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(surface)) {
        cairo_surface_destroy(surface);
        return false;
    }
    ctx->surface = surface;
    return true;
}

static void detachCairo(devicecontext *ctx)
{
    ctx->dev->setCairo(nullptr);
    if (ctx->cairo)
        cairo_destroy(ctx->cairo);
    ctx->cairo = nullptr;
}

int pdfDisplayPageSlice(void *context, int page, double scale, int rotate, int, int, int printing, int sliceX,
                        int sliceY, int sliceW, int sliceH, int (*abortcheckcbk)(void *), void *abortcheckcbkdata)
{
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

        abortcallbackcontext abort { abortcheckcbk, abortcheckcbkdata, ctx };
        p->displaySlice(ctx->dev, 72.0 * scale, 72.0 * scale, rotate, true, false, sliceX, sliceY, sliceW, sliceH,
                        printing != 0, abortcheckcbk_wrapper, &abort, nullptr, nullptr, false);
        detachCairo(ctx);
        cairo_surface_flush(ctx->surface);
        return 1;
    } catch (...) {
        detachCairo(ctx);
        return 0;
    }
}

void pdfGetBitmap(void *context, pdfBitmap *bm)
{
    devicecontext *ctx = handle(context);
    HandleLock guard(ctx->lock);
    if (!ctx->surface) {
        *bm = pdfBitmap {};
        return;
    }
    bm->width = cairo_image_surface_get_width(ctx->surface);
    bm->height = cairo_image_surface_get_height(ctx->surface);
    bm->stride = cairo_image_surface_get_stride(ctx->surface);
    bm->data = cairo_image_surface_get_data(ctx->surface);
}

unsigned char *pdfGetBitmapRowData(void *ctx, int row)
{
    pdfBitmap bm;
    pdfGetBitmap(ctx, &bm);
    return bm.data ? bm.data + static_cast<ptrdiff_t>(row) * bm.stride : nullptr;
}

int pdfGetBitmapWidth(void *ctx)
{
    pdfBitmap bm;
    pdfGetBitmap(ctx, &bm);
    return bm.width;
}

int pdfGetBitmapHeight(void *ctx)
{
    pdfBitmap bm;
    pdfGetBitmap(ctx, &bm);
    return bm.height;
}

void pdfConvertUserToDevice(void *context, double *x, double *y)
{
    devicecontext *ctx = handle(context);
    HandleLock guard(ctx->lock);
    int dx, dy;
    ctx->dev->cvtUserToDev(*x, *y, &dx, &dy);
    *x = dx;
    *y = dy;
}

void pdfConvertDeviceToUser(void *context, int page, double x, double y, int *ix, int *iy)
{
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
