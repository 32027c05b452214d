// The print dialog (QIROPrinterClass): one window with the options page (driver, range,
// copies, scaling, rotation) and the progress page (picture, gauge, Abort), and the print
// process it launches when it is made and ends when it is disposed. The application hands it
// a document with PrintDocument; the handle stays the caller's, and a running job prints from
// a copy of its own. Every method runs on the main thread; the print process reaches the
// dialog only through the application's push queue (StatusUpdate, Error, Done).
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "host/mui.h"
#include "print/printerjob.h"
#include "support/class_ids.h"

// Bound to the settings: set into their gadgets, then notified.
#define MUIA_QIROPrinter_PSName QIRO_ATTR(kQIROPrinter, 0x14)        // IS: output text
#define MUIA_QIROPrinter_PrintingMode QIRO_ATTR(kQIROPrinter, 0x15)  // IS: PostScript ticked
#define MUIA_QIROPrinter_PSMode QIRO_ATTR(kQIROPrinter, 0x16)        // IS: 0 level 2, 1 level 3

#define MUIM_QIROPrinter_PrintDocument QIRO_METHOD(kQIROPrinter, 0x01)  // doc: takes it, opens
#define MUIM_QIROPrinter_Start QIRO_METHOD(kQIROPrinter, 0x02)
#define MUIM_QIROPrinter_Stop QIRO_METHOD(kQIROPrinter, 0x03)
#define MUIM_QIROPrinter_Done QIRO_METHOD(kQIROPrinter, 0x04)
#define MUIM_QIROPrinter_StatusUpdate QIRO_METHOD(kQIROPrinter, 0x05)
#define MUIM_QIROPrinter_Close QIRO_METHOD(kQIROPrinter, 0x06)
#define MUIM_QIROPrinter_PrinterPrefs QIRO_METHOD(kQIROPrinter, 0x07)
#define MUIM_QIROPrinter_HideCollate QIRO_METHOD(kQIROPrinter, 0x08)  // copies; answers 0
#define MUIM_QIROPrinter_Error QIRO_METHOD(kQIROPrinter, 0x09)
// doc: about to be freed by its owner. When it is the one handed over last, the dialog lets
// go of it and closes, at once when idle, else once the job (printing its own copy) ends.
#define MUIM_QIROPrinter_ReleaseDocument QIRO_METHOD(kQIROPrinter, 0x0a)

struct MUIP_QIROPrinter_PrintDocument {
  STACKED ULONG MethodID;
  STACKED APTR doc;
};

#define MUIP_QIROPrinter_ReleaseDocument MUIP_QIROPrinter_PrintDocument

struct MUIP_QIROPrinter_StatusUpdate {
  STACKED ULONG MethodID;
  STACKED ULONG page_number;
  STACKED ULONG actual_page;
};

struct MUIP_QIROPrinter_HideCollate {
  STACKED ULONG MethodID;
  STACKED ULONG copies;
};

// What the dialog and its print process share. printing is the main thread's (Start sets
// it, Done clears it); quit and close are set by the main thread and read by the process.
// The job, jobdoc and title are written by Start only while the process sleeps and belong to
// the process from Start's signal until it pushes Done. task is the process's, set as it
// starts: stopping a job sends it a break, which ends a wait on the output or the spooler.
struct printershared {
  Object *self = nullptr;        // the dialog: target of the pushed messages
  Object *app = nullptr;         // the dialog's application, taken at Start
  Object *strNumbers = nullptr;  // the page-list gadget
  void *doc = nullptr;           // the document handle last handed over (not owned)
  void *jobdoc = nullptr;        // the job's own handle over a copy of doc; the process frees it
  std::atomic<int32_t> printing{0}, quit{0}, close{0};
  std::atomic<int32_t> pending{0};  // Start's job, not yet taken by the process
  std::atomic<Task *> task{nullptr};
  printerjob pj{};
  std::string title;  // the job's name in the spooler's queue: the document's title
  // For tests: called by the process when it wakes, before it looks at the flags (page 0),
  // and before it sends each page to the back end.
  std::function<void(int32_t page)> gate;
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

// Start's job (main thread, while the process sleeps): fills s->pj from the choices, parses
// the page list, gives the job its own handle over the document and sets printing. FALSE
// when a job runs already (nothing changes). The dialog then sets the gauge's maximum to
// s->pj.total_pages, shows the progress page and signals the process with SIGBREAKF_CTRL_D.
bool printerStart(printershared *s, printerchoices *c);

// The print process body, for the dialog's MUIM_Process_Process: runs jobs until kill is set.
void printerProcess(printershared *s, std::atomic<ULONG> *kill);

// Stop: TRUE when no job runs, so the dialog sends itself Done now; otherwise the job ends
// after the page in hand, at once when it waits on its output or the spooler (which is then
// ended).
bool printerStop(printershared *s);
// Done: TRUE when a close waits, so the dialog sends itself Close (then shows its options page).
bool printerDone(printershared *s);
// Close: TRUE when no job runs, so the window closes now; otherwise it closes after the job.
bool printerClose(printershared *s);
// StatusUpdate's progress text, at most 255 characters.
void printerStatusText(char status[256], ULONG page_number);

// The instance data; open to the tests, which drive the gadgets. All main thread but s.
struct QIROPrinterGadgets {
  Object *strOutput, *sldFirst, *sldLast, *cycOddEven;
  Object *txtStatus;  // never made
  Object *btnPrint;
  Object *btnCancel;  // the progress page's Abort
  Object *chkPS;
  Object *btnPrefs;  // reached through its notification only; stays NULL
  Object *chkAutorotatescale, *strNumbers, *grpRight, *chkReverse, *chkCollate, *strCopies;
  Object *cycPSVersion, *grpCollate, *btnReset, *grpPage, *gauge, *cycPageScaling;
  Object *cycPagesPerSheet, *cycPagesOrder;
  Object *proc;              // the print process, owned
  Object *btnCancelOptions;  // the options page's Cancel
};
struct QIROPrinterData : QIROPrinterGadgets {
  char status[256];
  int32_t max;      // the page count of the document handed over last
  printershared s;  // doc, the flags and the job, shared with the print process
};

ULONG create_QIROPrinterClass(void);
void delete_QIROPrinterClass(void);
Class *getQIROPrinterClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getQIROPrinterClassroot(void);
