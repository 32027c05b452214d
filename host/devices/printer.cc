// printer.device over libcups (loaded on first use) and lp. Opening asks the print system for
// the destination (the library applies LPDEST, PRINTER and the lpoptions files as lp does), its
// default resolution and its default media with the media's margins; a dump writes the image as a
// PNG into a private temporary file and hands that to lp for the same destination, started without
// a shell, so that the spooler's answer is the request's answer.
#include "host/devices/printer.h"

#include "host/devices/cups.h"
#include "host/dos/spooler.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UWORD kDefaultDpi = 300;
constexpr double kA4WidthInches = 210.0 / 25.4;

struct Capture {
  std::string prefix;
  UWORD xdpi = kDefaultDpi, ydpi = kDefaultDpi;
  ULONG maxXDots = 0;
  int pages = 0;
};

// "300dpi", "600x300dpi" or "118dpcm"; FALSE for anything else.
bool parseResolution(const char *text, int *x, int *y) {
  // The %7s below leaves room for the terminating zero in these eight bytes.
  char units[8] = "";
  // "600x300dpi" fills all three fields. "300dpi" stops at the missing x with one field, so the
  // second pattern reads it and y copies x.
  if (std::sscanf(text, "%dx%d%7s", x, y, units) != 3) {
    if (std::sscanf(text, "%d%7s", x, units) != 2)
      return false;
    *y = *x;
  }
  // Dots per centimetre become dots per inch, rounded to nearest: 118 * 2.54 + 0.5 = 300.22, hence
  // 300.
  if (std::strcmp(units, "dpcm") == 0) {
    *x = int(*x * 2.54 + 0.5);
    *y = int(*y * 2.54 + 0.5);
  } else if (std::strcmp(units, "dpi") != 0) {
    return false;
  }
  // The upper bound also keeps both values within the UWORD fields they end up in.
  return *x > 0 && *y > 0 && *x <= 9600 && *y <= 9600;
}

// The destination's resolution: its own option when it has one, else the printer's default.
void destinationResolution(const host::CupsCalls &cups, cups_dest_t *dest, cups_dinfo_t *info,
                           UWORD *xdpi, UWORD *ydpi) {
  int x = kDefaultDpi, y = kDefaultDpi;
  const char *option = cups.getOption("printer-resolution", dest->num_options, dest->options);
  if (!option || !parseResolution(option, &x, &y)) {
    x = y = kDefaultDpi;
    ipp_attribute_t *a =
        info ? cups.findDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution") : nullptr;
    ipp_res_t units = IPP_RES_PER_INCH;
    if (a && cups.ippGetValueTag(a) == IPP_TAG_RESOLUTION) {
      x = cups.ippGetResolution(a, 0, &y, &units);
      if (units == IPP_RES_PER_CM) {
        x = int(x * 2.54 + 0.5);
        y = int(y * 2.54 + 0.5);
      }
      if (x <= 0 || y <= 0 || x > 9600 || y > 9600)
        x = y = kDefaultDpi;
    }
  }
  *xdpi = UWORD(x);
  *ydpi = UWORD(y);
}

bool writePng(FILE *f, const IODRPReq *io) {
  const BitMap *bm = io->io_RastPort->BitMap;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = io->io_SrcWidth;
  image.height = io->io_SrcHeight;
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;  // a spool file: speed matters more than its size
  // The first pixel of the source rectangle: SrcY whole rows down, then three bytes for each pixel
  // skipped. Passing BytesPerRow as the stride lets the library step over the rest of each bitmap
  // row when the rectangle is narrower.
  const UBYTE *first = bm->Planes[0] + size_t(io->io_SrcY) * bm->BytesPerRow + io->io_SrcX * 3u;
  return png_image_write_to_stdio(&image, f, 0, first, bm->BytesPerRow, nullptr) != 0;
}

bool runLp(const std::vector<std::string> &args) {
  pid_t pid;
  return host::StartSpooler(args, nullptr, &pid) && host::FinishSpooler(pid);
}

class Printer : public host::DeviceDriver {
 public:
  Printer() {
    data.pd_Device.dd_Library.lib_Node.ln_Type = NT_DEVICE;
    data.pd_Device.dd_Library.lib_Node.ln_Name = const_cast<char *>("printer.device");
    data.pd_Device.dd_Library.lib_Version = 53;
    data.pd_SegmentData = &segment;
    const ULONG mark = TPMATCHWORD;
    // Copied bytewise because pd_OldStk is a byte array with no promise of ULONG alignment.
    std::memcpy(data.pd_OldStk + 8, &mark, sizeof mark);
  }

  Device *base() override { return &data.pd_Device; }

  BYTE open(IORequest *, ULONG unit, ULONG) override {
    std::lock_guard g(lock);
    if (unit != 0)
      return IOERR_OPENFAIL;
    if (opened)
      return IOERR_UNITBUSY;
    PrinterExtendedData &ped = segment.ps_PED;
    if (!capture.prefix.empty()) {
      destination.clear();
      ped.ped_XDotsInch = capture.xdpi;
      ped.ped_YDotsInch = capture.ydpi;
      ped.ped_MaxXDots = capture.maxXDots;
      ped.ped_MaxYDots = 0;
      printableWidth = printableHeight = 0;
    } else if (!findDestination(&ped)) {
      return IOERR_OPENFAIL;
    }
    ped.ped_PrinterName = destination.c_str();
    opened = true;
    return 0;
  }

  void close(IORequest *) override {
    std::lock_guard g(lock);
    opened = false;
  }

  // Runs the whole request on the caller's thread: when it returns, io_Error is final and the
  // bitmap is no longer needed.
  void beginIO(IORequest *request) override {
    request->io_Error = 0;
    if (request->io_Command != PRD_TPEXTDUMP) {
      request->io_Error = IOERR_NOCMD;
      return;
    }
    auto *io = reinterpret_cast<IODRPReq *>(request);
    request->io_Error = dump(io);
  }

  void setCapture(const std::string &prefix, UWORD xdpi, UWORD ydpi, ULONG maxXDots) {
    std::lock_guard g(lock);
    // Replacing the whole record restarts the page count, so the next captured page is number 1.
    // The resolution and width reach the segment data at the next open(), whereas dump() looks at
    // the prefix for each page.
    capture = Capture{prefix, xdpi, ydpi, maxXDots, 0};
  }

 private:
  // Reads this thread's print system configuration afresh: the environment may have named
  // another server since the last run. Without the print system's library there is none.
  bool findDestination(PrinterExtendedData *ped) {
    const host::CupsCalls *cups = host::Cups();
    if (!cups)
      return false;
    cups->setServer(nullptr);
    cups_dest_t *dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
      return false;
    cups_dinfo_t *info = cups->copyDestInfo(CUPS_HTTP_DEFAULT, dest);
    destination = dest->instance ? std::string(dest->name) + "/" + dest->instance : dest->name;
    destinationResolution(*cups, dest, info, &ped->ped_XDotsInch, &ped->ped_YDotsInch);
    cups_size_t media{};
    double width = kA4WidthInches, height = 0;
    printableWidth = printableHeight = 0;
    if (info && cups->getDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &media)) {
      width = media.width / 2540.0;
      height = media.length / 2540.0;
      printableWidth = (media.width - media.left - media.right) / 2540.0;
      printableHeight = (media.length - media.top - media.bottom) / 2540.0;
    }
    ped->ped_MaxXDots = ULONG(width * ped->ped_XDotsInch);
    ped->ped_MaxYDots = ULONG(height * ped->ped_YDotsInch);
    cups->freeDestInfo(info);
    cups->freeDests(1, dest);
    return true;
  }

  // How much denser than the driver's resolution the image must be printed to fit the
  // printable area of the media (turned with it when printed landscape); 1 when it fits or
  // the margins are not known. The spooler's image filter would tile a larger image over
  // several sheets.
  double shrink(const IODRPReq *io) const {
    const PrinterExtendedData &ped = segment.ps_PED;
    const bool turned = data.pd_Preferences.PrintAspect == ASPECT_VERT;
    const double across = turned ? printableHeight : printableWidth;
    const double down = turned ? printableWidth : printableHeight;
    if (across <= 0 || down <= 0)
      return 1;
    const double width = double(io->io_SrcWidth) / ped.ped_XDotsInch;
    const double height = double(io->io_SrcHeight) / ped.ped_YDotsInch;
    return std::max({1.0, width / across, height / down});
  }

  // lp's arguments for a page in file; the physical size follows from the pixels and the
  // resolution they were made for, raised where the page would not fit the printable area.
  std::vector<std::string> lpArguments(const IODRPReq *io, const std::string &file) const {
    const PrinterExtendedData &ped = segment.ps_PED;
    const double f = shrink(io);
    const int xppi = int(std::ceil(ped.ped_XDotsInch * f)),
              yppi = int(std::ceil(ped.ped_YDotsInch * f));
    std::string ppi = std::to_string(xppi);
    if (yppi != xppi)
      ppi += "x" + std::to_string(yppi);
    std::vector<std::string> args = host::SpoolerCommand();
    if (!destination.empty())
      args.insert(args.end(), {"-d", destination});
    args.insert(args.end(), {"-o", "ppi=" + ppi});
    if (io->io_Special & SPECIAL_CENTER)
      args.insert(args.end(), {"-o", "position=center"});
    if (data.pd_Preferences.PrintAspect == ASPECT_VERT)
      args.insert(args.end(), {"-o", "orientation-requested=4"});
    args.push_back(file);
    return args;
  }

  BYTE dump(IODRPReq *io) {
    auto *ext = static_cast<TPExtIODRP *>(io->io_Modes);
    if (!ext || ext->Mode != TPFMT_RGB24)
      return PDERR_NOTGRAPHICS;
    const BitMap *bm = io->io_RastPort ? io->io_RastPort->BitMap : nullptr;
    if (!bm || !bm->Planes[0] || !io->io_SrcWidth || !io->io_SrcHeight ||
        ULONG(io->io_SrcX) + io->io_SrcWidth > bm->BytesPerRow / 3u ||
        ULONG(io->io_SrcY) + io->io_SrcHeight > bm->Rows)
      return PDERR_BADDIMENSION;
    std::lock_guard g(lock);
    if (!capture.prefix.empty())
      return captured(io);
    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qiro-page-XXXXXX.png";
    const int fd = mkstemps(path.data(), 4);  // mode 0600
    if (fd < 0)
      return PDERR_INTERNALMEMORY;
    FILE *f = fdopen(fd, "wb");
    const bool written = f && writePng(f, io);
    const bool closed = f ? std::fclose(f) == 0 : ::close(fd) == 0;
    BYTE error = PDERR_INTERNALMEMORY;
    if (written && closed) {
      error = runLp(lpArguments(io, path)) ? 0 : PDERR_CANCEL;
    }
    unlink(path.c_str());
    return error;
  }

  // The caller holds the lock. The page number advances even when writing fails.
  BYTE captured(IODRPReq *io) {
    const std::string stem = capture.prefix + "-" + std::to_string(++capture.pages);
    FILE *f = std::fopen((stem + ".png").c_str(), "wb");
    const bool written = f && writePng(f, io);
    // fclose() stands before written in the chain so that the file is closed even after a failed
    // image.
    if (!(f && std::fclose(f) == 0 && written))
      return PDERR_INTERNALMEMORY;
    std::ofstream out(stem + ".args");
    for (const std::string &a : lpArguments(io, stem + ".png"))
      out << a << '\n';
    std::ofstream request(stem + ".request");
    request << "io_SrcWidth=" << io->io_SrcWidth << "\nio_SrcHeight=" << io->io_SrcHeight
            << "\nio_DestCols=" << io->io_DestCols << "\nio_DestRows=" << io->io_DestRows
            << "\nio_Special=" << io->io_Special
            << "\nPrintAspect=" << data.pd_Preferences.PrintAspect << '\n';
    // Stream errors stick, so one test after the final flush also covers failed opens and earlier
    // writes.
    return out.flush() && request.flush() ? 0 : PDERR_INTERNALMEMORY;
  }

  std::mutex lock;
  bool opened = false;
  Capture capture;
  std::string destination;
  double printableWidth = 0, printableHeight = 0;  // inches inside the margins; 0: not known
  // data.pd_SegmentData points at this member, so the two must stay together in one object.
  PrinterSegment segment{};
  PrinterData data{};
};

Printer &printer() {
  static Printer p;
  return p;
}

}  // namespace

void InitBitMap(BitMap *bm, BYTE depth, UWORD width, UWORD height) {
  *bm = BitMap{};
  bm->Depth = UBYTE(depth);
  // Rows are rounded up to whole 16-bit words at one bit per pixel: width 20 gives 2 words, 4
  // bytes. Planes stay null, and dump() refuses the bitmap until Planes[0] is set.
  bm->BytesPerRow = UWORD((width + 15) / 16 * 2);
  bm->Rows = height;
}

void InitRastPort(DumpRastPort *rp) {
  rp->BitMap = nullptr;
}

namespace host {

DeviceDriver *PrinterDriver() {
  return &printer();
}

void SetPrinterCapture(const std::string &prefix, UWORD xdpi, UWORD ydpi, ULONG maxXDots) {
  printer().setCapture(prefix, xdpi, ydpi, maxXDots);
}

}  // namespace host
