// The document engine bridge: plain functions over the PDF library for the user interface.
// A document handle (void *) comes from pdfNew and is freed by pdfDelete; page numbers count
// from 1. Records returned by a call are owned as its comment says. This header includes no
// PDF library header, so it can sit next to the toolkit's headers.
#pragma once

#include <cstdint>

// A rendered page as the bridge lends it out: cairo ARGB32 pixels, premultiplied, one native
// 32-bit word per pixel. data points into the handle's page bitmap and stays valid until
// the next render through the same handle or pdfDelete.
struct pdfBitmap
{
    int32_t width;
    int32_t height;
    int32_t stride;
    unsigned char *data;
};

// One rectangle in fractions (0..1) of the page's media width and height, origin top left.
struct pdfSelectionRectangle
{
    double x1, y1, x2, y2;
};

// numrects rectangles that do not overlap, in the same allocation as the count.
struct pdfSelectionRegion
{
    int32_t numrects;
    pdfSelectionRectangle rectangles[1];
};

// Selected text in UTF-8, zero-terminated, filling the allocation.
struct pdfSelectionText
{
    char utf8[1];
};

// State of the last search of a handle.
struct searchcontext
{
};

// The application's receiver of the PDF library's messages; the text is valid only during
// the call. The bridge carries a default that drops them, for programs without a log.
void qiroErrorFunction(int pos, const char *message);

// Document handle: opening, closing, saving, sizes in points (page rotation applied).
void *pdfNew(const char *fname);
void pdfDelete(void *ctx);
int pdfGetPagesNum(void *ctx);
int pdfGetDocumentDimensions(void *ctx, float *width, float *height);
float pdfGetPageMediaWidth(void *ctx, int page);
float pdfGetPageMediaHeight(void *ctx, int page);
int pdfSaveFile(void *ctx, const char *filename, int mode);
// Hold the handle's lock across several calls, or around direct use of its document.
void pdfLock(void *ctx);
void pdfRelease(void *ctx);

// Rendering into the handle's page bitmap, and points between page space and its pixels.
int pdfDisplayPageSlice(void *ctx, int page, double scale, int rotate, int useMediaBox, int crop, int printing,
                        int sliceX, int sliceY, int sliceW, int sliceH, int (*abortcheckcbk)(void *),
                        void *abortcheckcbkdata);
void pdfGetBitmap(void *ctx, pdfBitmap *bm);
unsigned char *pdfGetBitmapRowData(void *ctx, int row);
int pdfGetBitmapWidth(void *ctx);
int pdfGetBitmapHeight(void *ctx);
void pdfConvertUserToDevice(void *ctx, double *x, double *y);
void pdfConvertDeviceToUser(void *ctx, int page, double x, double y, int *ix, int *iy);
