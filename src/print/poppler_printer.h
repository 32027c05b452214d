// The printing back end: PostScript written by the PDF library to a DOS output (job modes 0
// and 1), or raster pages sent to printer.device (mode 2). A context from pdfPrintInit
// belongs to the caller until pdfPrintEnd; one thread uses it. Includes no toolkit header.
#pragma once

#include "print/printerjob.h"

struct printercontext;

// PostScript: opens path as the output and writes the header and prolog for the pages the
// job announces (when job->announce is set), else for pages first to last of the document
// handle. Raster: opens printer.device (path is not used). NULL when the output or the
// device cannot be opened, the device has no raster driver, or the PDF library fails.
printercontext *pdfPrintInit(void *doc, const char *path, int first, int last, printerjob *job);
// Prints pages[0] (PostScript ignores center and pages_per_sheet). Raster: center turns a
// landscape page on the paper; with pages_per_sheet 2 the sheet holds pages[0] and, when it
// is above 0, pages[1]. 1 printed, 0 failed (no such page, no memory, the device refused it).
int pdfPrintPage(printercontext *ctx, int *pages, int center, int pages_per_sheet);
// Writes the trailer, closes the output (or the device) and frees the context. 1 when
// everything reached the output (the file was written, the handler took it), 0 otherwise;
// NULL does nothing and gives 0.
int pdfPrintEnd(printercontext *ctx);
