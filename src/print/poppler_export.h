// The page export back end: pages rendered at a chosen resolution into 24-bit images and
// written as PNG files. A context from pdfExportInit belongs to the caller until
// pdfExportEnd; one thread uses it. No front end calls it yet. Includes no toolkit header.
#pragma once

#include <cstdint>

// What a front end asks for. Only dpi is read by the back end.
struct exportjob {
  int32_t first;
  int32_t last;
  int32_t total_pages;
  int32_t dpi;  // both directions
  char output[1024];
  char basename[1024];
  void *export_gui;  // the front end's window
};

struct exportcontext;

// A run over the document handle at job->dpi; NULL without memory or when the PDF library
// fails. first and last are not used.
exportcontext *pdfExportInit(void *doc, int first, int last, exportjob *job);
// Renders page and writes it to path as a PNG. 1 written; 0 when there is no such page, the
// resolution gives no pixels, the image cannot be made or the file cannot be written.
int pdfExportPage(exportcontext *ctx, int page, const char *path);
// Frees the run; NULL does nothing.
void pdfExportEnd(exportcontext *ctx);
