// The document engine bridge: plain functions over the PDF library for the user interface.
// A document handle (void *) comes from pdfNew and is freed by pdfDelete; page numbers count
// from 1. Records returned by a call are owned as its comment says. This header includes no
// PDF library header, so it can sit next to the toolkit's headers.
#pragma once

#include <cstdint>

#include "host/exec/lists.h"

// A rendered page as the bridge lends it out: cairo ARGB32 pixels, premultiplied, one native
// 32-bit word per pixel. data points into the handle's page bitmap and stays valid until
// the next render through the same handle or pdfDelete.
struct pdfBitmap {
  int32_t width;
  int32_t height;
  int32_t stride;
  unsigned char *data;
};

// One rectangle in fractions (0..1) of the page's media width and height, origin top left.
struct pdfSelectionRectangle {
  double x1, y1, x2, y2;
};

// numrects rectangles that do not overlap, in the same allocation as the count.
struct pdfSelectionRegion {
  int32_t numrects;
  pdfSelectionRectangle rectangles[1];
};

// Selected text in UTF-8, zero-terminated, filling the allocation.
struct pdfSelectionText {
  char utf8[1];
};

// One search hit in fractions of the page (page rotation applied, origin top left); y1 is
// the lower edge, y2 the upper one.
struct searchresult {
  MinNode n;
  double x1, y1, x2, y2;
};

// State of the last search of a handle: the hits of one page, all owned by the handle.
struct searchcontext {
  MinList searchresultlist;
  searchresult *currentsearchresult;  // the hit last reported, or NULL
  int32_t page;                       // page of the hits; 0 before the first search
  char *phrase;                       // copy of the phrase last searched, or NULL
};

// The application's receiver of the PDF library's messages; the text is valid only during
// the call. The bridge carries a default that drops them, for programs without a log.
void qiroErrorFunction(int pos, const char *message);

// Starts making the PDF library's global parameters on a thread of its own, for a program that
// is about to open documents: the first pdfNew then finds them made, or waits for them. Main
// thread.
void pdfPrepare();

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
// The PDF library's document of the handle, owned by the handle (printing uses it directly).
class PDFDoc;
PDFDoc *pdfGetPDFDoc(void *ctx);

// Rendering into the handle's page bitmap, and points between page space and its pixels.
int pdfDisplayPageSlice(void *ctx, int page, double scale, int rotate, int useMediaBox, int crop,
                        int printing, int sliceX, int sliceY, int sliceW, int sliceH,
                        int (*abortcheckcbk)(void *), void *abortcheckcbkdata);
void pdfGetBitmap(void *ctx, pdfBitmap *bm);
unsigned char *pdfGetBitmapRowData(void *ctx, int row);
int pdfGetBitmapWidth(void *ctx);
int pdfGetBitmapHeight(void *ctx);
void pdfConvertUserToDevice(void *ctx, double *x, double *y);
// Stores nothing when the page cannot be fetched or the point has no whole-point coordinates.
void pdfConvertDeviceToUser(void *ctx, int page, double x, double y, int *ix, int *iy);

// Links and outline. A link is the library's link annotation, valid until pdfDelete. x and y
// are a pixel of the caller's rendering of that page at scale and rotate (as given to
// pdfDisplayPageSlice). Target pages count from 1; 0 means there is none.
struct OutlineItemNode;
void *pdfFindLink(void *ctx, int pagenum, int x, int y, double scale, int rotate);
int pdfGetActionPageFromLink(void *ctx, void *link);
// Walks the page's links and reads their rectangles, changing nothing; a page that cannot be
// fetched has none.
void pdfListLinks(void *ctx, int pagenum);
// No description is made of a link: always NULL.
const char *linkGetDescription(void *link);
// The top-level outline entries (an empty list when there is no outline; NULL only without
// memory). The tree holds at most 256 levels and 100,000 entries, and an entry once only, however
// the document loops. The caller owns the tree and frees it with pdfFreeOutlines.
MinList *pdfGetOutlines(void *ctx);
void pdfFreeOutlines(void *ctx, MinList *outlines);
int outlineHasChildren(OutlineItemNode *node);
MinList *outlineGetChildren(OutlineItemNode *node);
const char *outlineGetTitle(OutlineItemNode *node);  // UTF-8; NULL without memory
// Looks the entry's page up at its first call, so the handle must still be open then.
int outlineGetPage(OutlineItemNode *node);

// Annotations that carry text and the document title. Text is UTF-8. Rectangles reach at most
// a page beyond the page's edges; an annotation whose rectangle is not finite is left out.
struct pdfAnnotation {
  MinNode n;
  int32_t type;           // always 0
  double x1, y1, x2, y2;  // fractions of the page, origin top left; y1 the lower edge
  char *contents;         // owned by the record
  char *author;           // NULL
  void *obj;              // the caller's: the object that shows the annotation
};

enum { PDFATTRTYPE_STRING = 1, PDFATTRTYPE_INTEGER = 2 };
enum { PDFATTR_TITLE = 1 };

struct pdfAttribute {
  int32_t type;
  union {
    char *s;
    int32_t i;
  } value;
};

// The page's annotations with text as pdfAnnotation records; NULL when the page has no
// annotations at all. The caller owns the list and frees it with pdfFreeAnnotations.
MinList *pdfGetAnnotations(void *ctx, int page);
void pdfFreeAnnotations(void *ctx, MinList *annotations);
// NULL for another property or a document without an information dictionary; a string
// attribute otherwise, whose string is NULL when the document has no title.
pdfAttribute *pdfGetAttr(void *ctx, int property);
void pdfFreeAttr(void *ctx, pdfAttribute *attr);

// Text search, one page at a time; the hits of the page last searched stay in the handle.
enum { PDFSEARCH_FOUND = 1, PDFSEARCH_NOTFOUND = 2, PDFSEARCH_NEXTPAGE = 3 };
// phrase is UTF-8; direction 1 or more searches forward, 0 or less backward. The rectangle
// (fractions as in searchresult) is written only for PDFSEARCH_FOUND.
int pdfSearch(void *ctx, int *page, const char *phrase, int direction, double *x1, double *y1,
              double *x2, double *y2);

// Text selection between two points given as fractions of the page (origin top left). The
// records belong to the caller, who frees them with the dispose calls; NULL without memory.
pdfSelectionRegion *pdfBuildRegionForSelection(void *ctx, int page, double x1, double y1, double x2,
                                               double y2, pdfSelectionRegion *previous);
void pdfDisposeRegionForSelection(void *ctx, pdfSelectionRegion *region);
pdfSelectionText *pdfBuildTextForSelection(void *ctx, int page, double x1, double y1, double x2,
                                           double y2);
void pdfDisposeTextForSelection(void *ctx, pdfSelectionText *text);
