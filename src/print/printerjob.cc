// The print job and the print process. The process sleeps until Start signals it, then
// prints the pages the page-list gadget yields, filtered by odd/even and repeated for the
// copies, and tells the dialog through the application's push queue how far it is. A job
// prints from its own handle over a copy of the document, so the tab that handed the
// document over may close it at any time, and the render thread never waits for a page.
#include "print/printer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/poppler.h"
#include "host/dos/assigns.h"
#include "host/dos/spooler.h"
#include "host/mui.h"
#include "print/pagenumberclass.h"
#include "print/poppler_printer.h"

const int32_t pages_per_sheet_table[5] = {2, 4, 6, 9, 99};

// A bare device name that is no assign ("PS:") is a handler that reads its arguments from
// the name; anything else is a file or directory, whose name must stay as typed.
static bool isHandlerName(const char *name) {
  const size_t n = std::strlen(name);
  if (n < 2 || name[n - 1] != ':' || std::strchr(name, ':') != name + n - 1 ||
      std::strchr(name, '/'))
    return false;
  return host::AssignDir(std::string(name, n - 1)).empty();
}

void printerComposeOutput(printerjob *pj, const char *outputText) {
  std::snprintf(pj->output, sizeof pj->output, "%s", outputText ? outputText : "");
  if (!isHandlerName(pj->output))
    return;
  char args[32] = "";
  if (pj->page_scaling == PRINTSCALING_BEST)
    std::snprintf(args, sizeof args, "fit-to-page ");
  else if (pj->page_scaling == PRINTSCALING_MULTIPLE)
    std::snprintf(args, sizeof args, "number-up=%d ", static_cast<int>(pj->pages_per_sheet));
  // The page stream itself repeats the pages for the copies (collated or not), so the
  // handler is asked for one copy of it.
  const size_t used = std::strlen(pj->output);
  std::snprintf(pj->output + used, sizeof pj->output - used, "COPIES=%d ARGS=/%s/ FORMAT=PS", 1,
                args);
}

static int32_t clampIndex(int32_t v, int32_t n) {
  return v < 0 ? 0 : v >= n ? n - 1 : v;
}

// A handle of the job's own over the document's bytes: saved unchanged into a private file
// that the new handle reads whole, then removed. NULL when that fails.
static void *snapshot(void *doc) {
  if (!doc)
    return nullptr;
  const char *tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qiro-print-XXXXXX.pdf";
  const int fd = mkstemps(path.data(), 4);  // mode 0600
  if (fd < 0)
    return nullptr;
  close(fd);
  void *copy = pdfSaveFile(doc, path.c_str(), 0) == 0 ? pdfNew(path.c_str()) : nullptr;
  unlink(path.c_str());
  return copy;
}

// The document's title, else the program's name.
static std::string jobTitle(void *doc) {
  std::string title = "QIRO";
  if (pdfAttribute *attr = doc ? pdfGetAttr(doc, PDFATTR_TITLE) : nullptr) {
    if (attr->type == PDFATTRTYPE_STRING && attr->value.s && *attr->value.s)
      title = attr->value.s;
    pdfFreeAttr(doc, attr);
  }
  return title;
}

bool printerStart(printershared *s, printerchoices *c) {
  if (s->printing)
    return false;
  printerjob &pj = s->pj;
  s->app = reinterpret_cast<Object *>(xget(s->self, MUIA_ApplicationObject));
  pj.first = 1;
  pj.last = s->doc ? pdfGetPagesNum(s->doc) : 0;
  pj.mode = c->postscript ? (c->level == 1 ? PRINTMODE_PS3 : PRINTMODE_PS2) : PRINTMODE_RASTER;
  pj.autorotatescale = c->autorotate;
  pj.reverse = c->reverse;
  pj.step = c->step;
  pj.total_pages =
      static_cast<int32_t>(DoMethod(s->strNumbers, MUIM_QIRONumberGeneratorFirst, pj.reverse));
  pj.collate = c->collate;
  if (c->copies <= 0)
    c->copies = 1;
  pj.copies = c->copies;
  if (pj.collate)
    pj.total_pages *= pj.copies;
  pj.page_scaling = static_cast<uint8_t>(c->scaling);
  pj.pages_per_sheet = pages_per_sheet_table[clampIndex(c->perSheet, 5)];
  pj.pages_order = static_cast<uint8_t>(c->order);
  printerComposeOutput(&pj, c->output);
  s->jobdoc = snapshot(s->doc);
  s->title = jobTitle(s->doc);
  // From here Stop and Close act on this job, even before the process has woken.
  s->printing = 1;
  s->pending = 1;
  return true;
}

namespace {

void push(printershared *s, ULONG method) {
  DoMethod(s->app, MUIM_Application_PushMethod, s->self, 1, method);
}

void pushStatus(printershared *s, int32_t page, int32_t done) {
  DoMethod(s->app, MUIM_Application_PushMethod, s->self, 3, MUIM_QIROPrinter_StatusUpdate, page,
           done);
}

bool skipped(int32_t step, int32_t page) {
  return (step == PRINTSTEP_ODD && page % 2 == 0) || (step == PRINTSTEP_EVEN && page % 2 != 0);
}

// Prints the page once, or copies times in a row when not collated; counts the copies that
// failed. FALSE when asked to stop.
bool printPage(printershared *s, printercontext *ctx, int32_t page, int32_t *failures) {
  printerjob &pj = s->pj;
  const int32_t times = pj.collate ? 1 : pj.copies;
  for (int32_t i = 0; i < times; i++) {
    if (s->gate)
      s->gate(page);
    pj.pages[0] = page;
    if (!pdfPrintPage(ctx, pj.pages, pj.autorotatescale,
                      pj.page_scaling == PRINTSCALING_MULTIPLE ? pj.pages_per_sheet : 1))
      ++*failures;
    if (s->quit)
      return false;
  }
  return true;
}

// The pages of the list that pass the odd/even filter, in the order the list yields them.
std::vector<int32_t> filteredPages(printershared *s) {
  std::vector<int32_t> pages;
  for (;;) {
    const int32_t page =
        static_cast<int32_t>(DoMethod(s->strNumbers, MUIM_QIRONumberGeneratorNext));
    if (page == -1)
      return pages;
    if (!skipped(s->pj.step, page))
      pages.push_back(page);
  }
}

// The job's pages each once, in the order they first come.
std::vector<int32_t> distinct(const std::vector<int32_t> &pages) {
  std::vector<int32_t> once;
  std::unordered_set<int32_t> seen;
  for (int32_t p : pages)
    if (seen.insert(p).second)
      once.push_back(p);
  return once;
}

// One job: the filtered list once per pass (every copy a pass when collated), then the end
// of the back end. The list is read once, so that the header can announce what the stream
// will hold. A page that did not print fails the job as a whole, once the rest has been
// sent; a job stopped by the user fails nothing.
void runJob(printershared *s) {
  printerjob &pj = s->pj;
  const std::vector<int32_t> pages = filteredPages(s);
  DoMethod(s->strNumbers, MUIM_QIRONumberGeneratorFirst, pj.reverse);  // rewound, as it was
  const std::vector<int32_t> once = distinct(pages);
  const int32_t passes = pj.collate ? pj.copies : 1;
  pj.announce = 1;
  pj.announced = once.data();
  pj.announced_count = static_cast<int32_t>(once.size());
  pj.stream_pages = static_cast<int32_t>(
      std::min<int64_t>(static_cast<int64_t>(pages.size()) * pj.copies, INT32_MAX));
  host::SetSpoolerTitle(s->title);
  printercontext *ctx =
      s->jobdoc ? pdfPrintInit(s->jobdoc, pj.output, pj.first, pj.last, &pj) : nullptr;
  bool failed = !ctx;
  if (ctx) {
    int32_t failures = 0;
    int32_t done = 0;
    bool stopped = false;
    for (int32_t pass = 0; pass < passes && !stopped; pass++)
      for (size_t i = 0; i < pages.size() && !stopped; i++) {
        pushStatus(s, pages[i], done);
        stopped = !printPage(s, ctx, pages[i], &failures);
        done++;
      }
    const bool ended = pdfPrintEnd(ctx) != 0;
    failed = !s->quit && (!ended || failures > 0);
  }
  host::SetSpoolerTitle("");
  pj.announce = 0;
  pj.announced = nullptr;
  pj.announced_count = 0;
  if (failed)
    push(s, MUIM_QIROPrinter_Error);
}

void endJob(printershared *s) {
  pdfDelete(s->jobdoc);
  s->jobdoc = nullptr;
  push(s, MUIM_QIROPrinter_Done);
}

}  // namespace

void printerProcess(printershared *s, std::atomic<ULONG> *kill) {
  s->task = FindTask(nullptr);
  while (!*kill) {
    Wait(SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_D);
    if (s->gate)
      s->gate(0);
    if (*kill)
      break;
    if (!s->pending.exchange(0))
      continue;  // a break, or a stop of a job that has ended already
    // A job stopped before the process woke is dropped, but still ends with Done.
    if (!s->quit)
      runJob(s);
    SetSignal(0, SIGBREAKF_CTRL_C);  // a break that stopped this job stops no other
    endJob(s);
  }
  pdfDelete(s->jobdoc);  // a job the dialog's end dropped
  s->jobdoc = nullptr;
}

// Asks the job to stop, and breaks a wait it may be in.
static void stopJob(printershared *s) {
  s->quit = 1;
  Signal(s->task, SIGBREAKF_CTRL_C);
}

bool printerStop(printershared *s) {
  if (s->printing) {
    stopJob(s);
    return false;
  }
  s->quit = 0;
  return true;
}

bool printerDone(printershared *s) {
  s->quit = 0;
  s->printing = 0;
  return s->close != 0;
}

bool printerClose(printershared *s) {
  if (s->printing) {
    s->close = 1;
    stopJob(s);
    return false;
  }
  s->close = 0;
  return true;
}

void printerStatusText(char status[256], ULONG page_number) {
  std::snprintf(status, 256, "Printing page %lu...", static_cast<unsigned long>(page_number));
}
