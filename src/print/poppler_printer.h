// The printing back end: PostScript written by the PDF library to a DOS output. A context
// from pdfPrintInit belongs to the caller until pdfPrintEnd. Includes no toolkit header.
#pragma once

#include "print/printerjob.h"

struct printercontext;

// Opens path as the output and writes the PostScript header and prolog for pages first to
// last of the document handle; NULL when the output cannot be opened, job->mode asks for an
// output this system does not have, or the PDF library fails.
printercontext *pdfPrintInit(void *doc, const char *path, int first, int last, printerjob *job);
// Prints pages[0]; center and pages_per_sheet do not apply to PostScript. 1 printed, 0 failed.
int pdfPrintPage(printercontext *ctx, int *pages, int center, int pages_per_sheet);
// Writes the trailer, closes the output and frees the context. 1 when everything reached the
// output (the file was written, the handler took it), 0 otherwise; NULL does nothing and gives 0.
int pdfPrintEnd(printercontext *ctx);
