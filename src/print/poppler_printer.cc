// The printing back end's two paths. PostScript: the PDF library's PostScript device writes
// through a callback into a DOS file (or handler) opened with a large buffer. Raster: each
// page is rendered at the printer's resolution into a 24-bit sheet, packed in place to R, G, B
// rows and sent to printer.device with the raster driver's extended dump. The context owns
// what it opens and makes; pdfPrintEnd frees it all. The document belongs to its handle,
// whose lock is held around every use of it.
#include "print/poppler_printer.h"

#include <CairoOutputDev.h>
#include <PDFDoc.h>
#include <PSOutputDev.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/poppler.h"
#include "host/devices/printer.h"
#include "host/dos.h"
#include "host/exec/debug.h"
#include "print/poppler_raster.h"

namespace {

constexpr LONG kBufferSize = 262144;
constexpr UWORD kMinDriverVersion = 39;
constexpr int kDefaultPaperSize = 9;
char psTitle[] = "qiro ps document output";

}  // namespace

struct printercontext {
  ULONG format = 0;
  void *handle = nullptr;  // the document handle, not owned
  PDFDoc *doc = nullptr;   // the handle's document, not owned
  // PostScript
  PSOutputDev *dev = nullptr;
  BPTR file = 0;
  bool failed = false;  // a write or the close went wrong
  // The header's page count: the stream's own, which repeats pages the device sets up once.
  int32_t stream_pages = 0;
  bool header_done = false;
  // Raster
  cairo_surface_t *surface = nullptr;
  cairo_t *cairo = nullptr;
  CairoOutputDev *cairo_dev = nullptr;
  MsgPort *PrinterMP = nullptr;
  IODRPReq *PIO = nullptr;
  PrinterData *PD = nullptr;  // the device's, not owned
  TPExtIODRP ExtIoDrp{};
  BOOL TP_Installed = FALSE;
  UWORD TPVersion = 0;
  UWORD aspect = ASPECT_HORIZ;  // the device's PrintAspect before the run, given back at its end
  int32_t last_page = -1;
  int32_t page_size = 0;
  std::vector<char> buffer;  // PostScript: the output file's buffer
};

namespace {

void write(printercontext *ctx, const char *data, size_t len) {
  if (len && FWrite(ctx->file, data, static_cast<ULONG>(len), 1) != 1)
    ctx->failed = true;
}

// The device writes each header comment in one call; its page count is that of the pages it
// was given, each once, so the header's count line is written with the stream's count.
void outputstreamfunc(void *stream, const char *data, size_t len) {
  auto *ctx = static_cast<printercontext *>(stream);
  const std::string_view text(data, len);
  if (!ctx->header_done && text.starts_with("%%Pages: ")) {
    const std::string count = "%%Pages: " + std::to_string(ctx->stream_pages) + "\n";
    write(ctx, count.data(), count.size());
    return;
  }
  if (text.starts_with("%%EndComments"))
    ctx->header_done = true;
  write(ctx, data, len);
}

// The pages the device sets up: those the job announces that the document has, else first
// to last; never none, since the device reads the first one's size for the header.
std::vector<int> announcedPages(const printerjob *job, int first, int last, int count) {
  std::vector<int> pages;
  if (job->announce) {
    for (int32_t i = 0; i < job->announced_count; i++)
      if (job->announced[i] >= 1 && job->announced[i] <= count)
        pages.push_back(job->announced[i]);
  } else {
    for (int p = std::max(first, 1); p <= std::min(last, count); p++)
      pages.push_back(p);
  }
  if (pages.empty())
    pages.push_back(1);
  return pages;
}

// Lock of the document handle for one scope.
class DocumentLock {
 public:
  explicit DocumentLock(void *handle) : handle(handle) { pdfLock(handle); }
  ~DocumentLock() { pdfRelease(handle); }
  DocumentLock(const DocumentLock &) = delete;
  DocumentLock &operator=(const DocumentLock &) = delete;

 private:
  void *handle;
};

ULONG be32(const UBYTE *p) {
  return static_cast<ULONG>(p[0]) << 24 | static_cast<ULONG>(p[1]) << 16 |
         static_cast<ULONG>(p[2]) << 8 | p[3];
}

// The paper size code of the printer preferences: the big-endian word at byte 50 of the last
// PTXT chunk of the FORM PREF in "env:sys/printer.prefs"; 9 without one.
int get_pagesize() {
  BPTR f = Open("env:sys/printer.prefs", MODE_OLDFILE);
  if (!f)
    return kDefaultPaperSize;
  std::vector<UBYTE> bytes;
  UBYTE block[4096];
  for (LONG n; (n = Read(f, block, sizeof block)) > 0 && bytes.size() < (1u << 20);)
    bytes.insert(bytes.end(), block, block + n);
  Close(f);
  int size = kDefaultPaperSize;
  if (bytes.size() < 12 || std::memcmp(&bytes[0], "FORM", 4) || std::memcmp(&bytes[8], "PREF", 4))
    return size;
  const size_t end = std::min<size_t>(bytes.size(), 8 + static_cast<size_t>(be32(&bytes[4])));
  for (size_t pos = 12; pos + 8 <= end;) {
    const size_t length = be32(&bytes[pos + 4]);
    if (length > end - pos - 8)
      break;
    if (std::memcmp(&bytes[pos], "PTXT", 4) == 0 && length >= 52)
      size = bytes[pos + 8 + 50] << 8 | bytes[pos + 8 + 51];
    pos += 8 + length + (length & 1);
  }
  return size;
}

// Opens printer.device and checks for the raster driver; FALSE (nothing left open) without.
bool init_turboprint(printercontext *ctx) {
  ctx->PrinterMP = CreateMsgPort();
  if (ctx->PrinterMP)
    ctx->PIO = reinterpret_cast<IODRPReq *>(CreateIORequest(ctx->PrinterMP, sizeof(IODRPReq)));
  if (ctx->PIO &&
      OpenDevice("printer.device", 0, reinterpret_cast<IORequest *>(ctx->PIO), 0) == 0) {
    ctx->PD = reinterpret_cast<PrinterData *>(ctx->PIO->io_Device);
    ULONG mark;
    std::memcpy(&mark, ctx->PD->pd_OldStk + 8, sizeof mark);
    ctx->TP_Installed = mark == TPMATCHWORD;
    ctx->TPVersion = ctx->PD->pd_Device.dd_Library.lib_Version;
    if (ctx->TP_Installed && ctx->TPVersion >= kMinDriverVersion) {
      IODRPReq *io = ctx->PIO;
      io->io_Command = PRD_TPEXTDUMP;
      io->io_SrcX = io->io_SrcY = 0;
      io->io_Modes = &ctx->ExtIoDrp;
      ctx->ExtIoDrp.PixAspX = ctx->ExtIoDrp.PixAspY = 1;
      ctx->PD->pd_Preferences.PrintFlags &= ~PF_DIMENSIONS;
      ctx->aspect = ctx->PD->pd_Preferences.PrintAspect;
      ctx->page_size = get_pagesize();
      kprintf("QIRO: raster printing on %s, paper size %d\n",
              ctx->PD->pd_SegmentData->ps_PED.ped_PrinterName, static_cast<int>(ctx->page_size));
      return true;
    }
    CloseDevice(reinterpret_cast<IORequest *>(ctx->PIO));
  }
  DeleteIORequest(reinterpret_cast<IORequest *>(ctx->PIO));
  DeleteMsgPort(ctx->PrinterMP);
  ctx->PIO = nullptr;
  ctx->PrinterMP = nullptr;
  ctx->PD = nullptr;
  return false;
}

printercontext *rasterInit(printercontext *ctx) {
  if (!init_turboprint(ctx)) {
    delete ctx;
    return nullptr;
  }
  try {
    DocumentLock lock(ctx->handle);
    ctx->doc = pdfGetPDFDoc(ctx->handle);
    ctx->cairo_dev = printraster::newDevice(ctx->doc);
  } catch (...) {
    pdfPrintEnd(ctx);
    return nullptr;
  }
  return ctx;
}

printercontext *postscriptInit(printercontext *ctx, const char *path, int first, int last,
                               printerjob *job) {
  ctx->file = Open(path, MODE_NEWFILE);
  if (!ctx->file) {
    delete ctx;
    return nullptr;
  }
  ctx->buffer.resize(kBufferSize);
  SetVBuf(ctx->file, ctx->buffer.data(), BUF_FULL, kBufferSize);
  try {
    DocumentLock lock(ctx->handle);
    ctx->doc = pdfGetPDFDoc(ctx->handle);
    const std::vector<int> pages = announcedPages(job, first, last, ctx->doc->getNumPages());
    ctx->stream_pages = job->announce ? job->stream_pages : static_cast<int32_t>(pages.size());
    ctx->dev = new PSOutputDev(outputstreamfunc, ctx, psTitle, ctx->doc, pages, psModePS, -1, -1,
                               false, true, 0, 0, 0, 0, psRasterizeWhenNeeded, false, nullptr,
                               nullptr, job->mode == PRINTMODE_PS3 ? psLevel3 : psLevel2);
    if (!ctx->dev->isOk())
      throw std::bad_alloc();
  } catch (...) {
    {
      DocumentLock lock(ctx->handle);
      delete ctx->dev;
    }
    Close(ctx->file);
    delete ctx;
    return nullptr;
  }
  return ctx;
}

// Walks the rows from the top: each native 32-bit pixel becomes R, G, B, the rows contiguous
// at the start of the data. A pixel is read before anything is written over it.
void packRGB(cairo_surface_t *surface, int width, int height) {
  cairo_surface_flush(surface);
  UBYTE *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  UBYTE *out = data;
  for (int y = 0; y < height; y++) {
    const auto *row = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; x++) {
      const uint32_t p = row[x];
      *out++ = static_cast<UBYTE>(p >> 16);
      *out++ = static_cast<UBYTE>(p >> 8);
      *out++ = static_cast<UBYTE>(p);
    }
  }
  cairo_surface_mark_dirty(surface);
}

// Two pages on one sheet: portrait pages turned a quarter at 1/sqrt(2) into the halves,
// landscape pages one above the other at full size. The lower half stays white without a
// second page.
bool renderTwoUp(printercontext *ctx, const int *pages, bool landscape, int width, int height) {
  const PrinterExtendedData &ped = ctx->PD->pd_SegmentData->ps_PED;
  const double h = landscape ? ped.ped_XDotsInch : ped.ped_YDotsInch / std::sqrt(2.0);
  const double v = landscape ? ped.ped_YDotsInch : ped.ped_XDotsInch / std::sqrt(2.0);
  const int rotation = landscape ? 0 : 90;
  printraster::render(ctx->cairo_dev, &ctx->cairo, ctx->surface, ctx->doc, pages[0], h, v,
                      rotation);
  if (pages[1] <= 0)
    return true;
  cairo_surface_t *back = nullptr;
  cairo_t *backCairo = nullptr;
  if (!printraster::sheet(&back, width, height / 2))
    return false;
  printraster::render(ctx->cairo_dev, &backCairo, back, ctx->doc, pages[1], h, v, rotation);
  cairo_save(ctx->cairo);
  cairo_set_source_surface(ctx->cairo, back, 0, height / 2);
  cairo_paint(ctx->cairo);
  cairo_restore(ctx->cairo);
  cairo_surface_flush(ctx->surface);
  printraster::release(nullptr, &backCairo, &back);
  return true;
}

int rasterPage(printercontext *ctx, int *pages, int center, int pages_per_sheet) {
  const PrinterExtendedData &ped = ctx->PD->pd_SegmentData->ps_PED;
  printraster::PageMm mm;
  int width, height;
  bool landscape;
  {
    DocumentLock lock(ctx->handle);
    if (!printraster::pageMm(ctx->doc, pages[0], &mm))
      return 0;
    landscape = mm.height < mm.width;
    height = printraster::dots(mm.height, ped.ped_YDotsInch);
    width = printraster::dots(mm.width, ped.ped_XDotsInch);
    const bool twoUp = pages_per_sheet == 2;
    if (twoUp && landscape) {
      height *= 2;
      mm.height *= 2;
    }
    // The request carries 16-bit sizes and the rows 16-bit lengths.
    if (width <= 0 || height <= 0 || width > 0xFFFF / 3 || height > 0xFFFF)
      return 0;
    if (!printraster::sheet(&ctx->surface, width, height))
      return 0;
    if (twoUp) {
      if (!renderTwoUp(ctx, pages, landscape, width, height))
        return 0;
    } else {
      printraster::render(ctx->cairo_dev, &ctx->cairo, ctx->surface, ctx->doc, pages[0],
                          ped.ped_XDotsInch, ped.ped_YDotsInch, 0);
    }
  }
  packRGB(ctx->surface, width, height);
  BitMap bm;
  InitBitMap(&bm, 1, static_cast<UWORD>(width), static_cast<UWORD>(height));
  bm.BytesPerRow = static_cast<UWORD>(width * 3);
  bm.Planes[0] = cairo_image_surface_get_data(ctx->surface);
  DumpRastPort rp;
  InitRastPort(&rp);
  rp.BitMap = &bm;

  // Turned per page, so a portrait page after a landscape one is not turned as well.
  UWORD &aspect = ctx->PD->pd_Preferences.PrintAspect;
  aspect = landscape && center ? ASPECT_VERT : ctx->aspect;
  IODRPReq *io = ctx->PIO;
  io->io_RastPort = &rp;
  io->io_SrcWidth = static_cast<UWORD>(width);
  io->io_SrcHeight = static_cast<UWORD>(height);
  io->io_DestCols = static_cast<LONG>(mm.width / 25.4 * 1000);
  io->io_DestRows = static_cast<LONG>(mm.height / 25.4 * 1000);
  io->io_Special = SPECIAL_CENTER;
  if (static_cast<ULONG>(io->io_DestCols) > ped.ped_MaxXDots && aspect != ASPECT_VERT) {
    io->io_DestCols = static_cast<LONG>(ped.ped_MaxXDots);
    io->io_DestRows =
        static_cast<LONG>(static_cast<double>(io->io_DestCols) * mm.height / mm.width);
  }
  ctx->ExtIoDrp.Mode = TPFMT_RGB24;
  io->io_ColorMap = nullptr;
  const BYTE error = DoIO(reinterpret_cast<IORequest *>(io));
  io->io_RastPort = nullptr;
  return error == 0 ? 1 : 0;
}

}  // namespace

printercontext *pdfPrintInit(void *doc, const char *path, int first, int last, printerjob *job) {
  if (!doc || !job || (job->mode <= PRINTMODE_PS3 && !path))
    return nullptr;
  auto *ctx = new (std::nothrow) printercontext;
  if (!ctx)
    return nullptr;
  ctx->format = job->mode;
  ctx->handle = doc;
  return job->mode > PRINTMODE_PS3 ? rasterInit(ctx) : postscriptInit(ctx, path, first, last, job);
}

int pdfPrintPage(printercontext *ctx, int *pages, int center, int pages_per_sheet) {
  if (!ctx || !pages)
    return 0;
  try {
    if (ctx->format > PRINTMODE_PS3)
      return rasterPage(ctx, pages, center, pages_per_sheet);
    DocumentLock lock(ctx->handle);
    if (pages[0] < 1 || pages[0] > ctx->doc->getNumPages())
      return 0;
    ctx->doc->displayPage(ctx->dev, pages[0], 72, 72, 0, true, false, true);
  } catch (...) {
    return 0;
  }
  return ctx->failed ? 0 : 1;
}

int pdfPrintEnd(printercontext *ctx) {
  if (!ctx)
    return 0;
  bool ok = !ctx->failed;
  {
    DocumentLock lock(ctx->handle);
    delete ctx->dev;  // writes the trailer
    printraster::release(ctx->cairo_dev, &ctx->cairo, &ctx->surface);
  }
  if (ctx->file && !Close(ctx->file))
    ok = false;
  if (ctx->PIO) {
    ctx->PD->pd_Preferences.PrintAspect = ctx->aspect;
    CloseDevice(reinterpret_cast<IORequest *>(ctx->PIO));
    DeleteIORequest(reinterpret_cast<IORequest *>(ctx->PIO));
  }
  if (ctx->PrinterMP)
    DeleteMsgPort(ctx->PrinterMP);
  delete ctx;
  return ok ? 1 : 0;
}
