// The print job and the print process, the part of the print dialog (QIROPrinterClass) that
// runs a job: Start fills the job from the dialog's gadgets, the process body walks the
// pages through the printing back end, and Stop, Done and Close decide how a job ends.
// The dialog embeds one printershared in its instance data and owns it.
#pragma once

#include <atomic>

#include "host/mui.h"
#include "print/printerjob.h"

#define MUIM_QIROPrinter_PrintDocument 0xf101
#define MUIM_QIROPrinter_Start 0xf102
#define MUIM_QIROPrinter_Stop 0xf103
#define MUIM_QIROPrinter_Done 0xf104
#define MUIM_QIROPrinter_StatusUpdate 0xf105
#define MUIM_QIROPrinter_Close 0xf106
#define MUIM_QIROPrinter_PrinterPrefs 0xf107
#define MUIM_QIROPrinter_HideCollate 0xf108
#define MUIM_QIROPrinter_Error 0xf109

struct MUIP_QIROPrinter_StatusUpdate {
  STACKED ULONG MethodID;
  STACKED ULONG page_number;
  STACKED ULONG actual_page;
};

// What the dialog and its print process share. The flags are written by both threads; the
// job is written by Start only while the process sleeps.
struct printershared {
  Object *self = nullptr;        // the dialog: target of the pushed messages
  Object *app = nullptr;         // the dialog's application, taken at Start
  Object *strNumbers = nullptr;  // the page-list gadget
  void *doc = nullptr;           // the document handle last handed over
  std::atomic<int32_t> printing{0}, quit{0}, close{0};
  printerjob pj{};
};

// The gadget states Start reads.
struct printerchoices {
  bool postscript;     // PostScript checkbox
  int32_t level;       // level cycle: 0 level 2, 1 level 3
  bool autorotate;     // "Auto Rotate and Center"
  bool reverse;        // "Reverse Pages"
  int32_t step;        // "Pages:" cycle
  bool collate;        // "Collate"
  int32_t copies;      // copies gadget; Start turns 0 into 1 (the dialog shows it)
  int32_t scaling;     // "Page Scaling:" cycle
  int32_t perSheet;    // "Pages per Sheet:" cycle entry
  int32_t order;       // "Pages Order:" cycle
  const char *output;  // "Output:" text
};

// Start's job: fills s->pj from the choices and parses the page list (main process, while the
// print process sleeps). The dialog then sets the gauge's maximum to s->pj.total_pages, shows
// the progress page and signals the process with SIGBREAKF_CTRL_D.
void printerStart(printershared *s, printerchoices *c);

// The print process body, for the dialog's MUIM_Process_Process: runs jobs until kill is set.
void printerProcess(printershared *s, std::atomic<ULONG> *kill);

// Stop: TRUE when no job runs, so the dialog sends itself Done now.
bool printerStop(printershared *s);
// Done: TRUE when a close waits, so the dialog sends itself Close (then shows its options page).
bool printerDone(printershared *s);
// Close: TRUE when no job runs, so the window closes now; otherwise it closes after the job.
bool printerClose(printershared *s);
// StatusUpdate's progress text, at most 255 characters.
void printerStatusText(char status[256], ULONG page_number);
