// One print job: what the print dialog's Start fills in and the print process and the
// printing back ends read. It lives inside the dialog; nothing in it is allocated. Includes
// no toolkit header, so the back ends can sit beside the PDF library's headers.
#pragma once

#include <cstdint>

enum { PRINTMODE_PS2 = 0, PRINTMODE_PS3 = 1, PRINTMODE_RASTER = 2 };
enum { PRINTSTEP_ALL = 0, PRINTSTEP_ODD = 1, PRINTSTEP_EVEN = 2 };
enum { PRINTSCALING_NONE = 0, PRINTSCALING_BEST = 1, PRINTSCALING_MULTIPLE = 2 };

struct printerjob {
  int32_t first;            // document range announced by the back end: 1
  int32_t last;             // ... to the page count at Start
  int32_t step;             // PRINTSTEP_*
  uint8_t mode;             // PRINTMODE_*
  uint8_t reverse;          // walk the page list from its end
  uint8_t autorotatescale;  // handed to every page as its center flag
  uint8_t selection_mode;   // unused, 0
  int32_t copies;           // at least 1
  uint8_t collate;          // whole passes instead of repeated pages
  int32_t total_pages;      // the progress gauge's maximum
  uint8_t page_scaling;     // PRINTSCALING_*
  int32_t pages_per_sheet;  // 2, 4, 6, 9, or 99 for "Custom"
  uint8_t pages_order;      // 0..7, read by nothing
  int32_t pages[64];        // the sheet's pages; the print process fills slot 0
  char output[1024];        // the DOS name of the PostScript output
  // What the PostScript header announces, set by the print process before the back end opens
  // (its own list, valid until the back end ends): the distinct pages the stream holds in the
  // order they first come, and how many pages it holds in all. announce 0: first to last.
  uint8_t announce;
  const int32_t *announced;
  int32_t announced_count;
  int32_t stream_pages;
};

// Pages per sheet for each entry of the dialog's "Pages per Sheet:" cycle.
extern const int32_t pages_per_sheet_table[5];

// Writes the DOS name of the PostScript output into pj->output from the "Output:" text
// and the job's copies and scaling.
void printerComposeOutput(printerjob *pj, const char *outputText);
