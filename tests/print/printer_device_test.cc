// printer.device: opening finds a CUPS destination or fails, and a dump reaches the queue as
// one page of the image's physical size, through the test's own print server.
#include <cairo.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/devices.h"
#include "host/dos/spooler.h"
#include "engine/poppler.h"
#include "print_server.h"
#include "printing_test.h"
#include "tests/harness/document.h"

namespace {

using printing_test::PrintServer;

// A packed RGB image: the top half red, the bottom half blue.
struct Image {
  // The vector starts zeroed, so green stays 0 without being written. Integer division places the
  // border: with h = 30, rows 0 to 14 are red and rows 15 to 29 blue.
  Image(UWORD w, UWORD h) : pixels(size_t(w) * h * 3) {
    for (size_t y = 0; y < h; y++)
      for (size_t x = 0; x < w; x++) {
        UBYTE *p = &pixels[(y * w + x) * 3];
        p[0] = y < h / 2 ? 255 : 0;
        p[2] = y < h / 2 ? 0 : 255;
      }
    InitBitMap(&bm, 24, w, h);
    // Rows are w * 3 bytes with no padding, set after InitBitMap so that this length stands, and
    // plane 0 holds whole RGB pixels. rp points to this object's own bm, so a copied Image would
    // still refer to the original's bitmap.
    bm.BytesPerRow = UWORD(w * 3);
    bm.Planes[0] = pixels.data();
    InitRastPort(&rp);
    rp.BitMap = &bm;
  }
  std::vector<UBYTE> pixels;
  BitMap bm;
  DumpRastPort rp;
};

// Holds the device open for its lifetime. Tests that look at the output put it in an inner block,
// so the device is closed before they read the result.
struct Printer {
  Printer() {
    port = CreateMsgPort();
    io = reinterpret_cast<IODRPReq *>(CreateIORequest(port, sizeof(IODRPReq)));
    error = OpenDevice("printer.device", 0, reinterpret_cast<IORequest *>(io), 0);
  }
  ~Printer() {
    // Only a successful open is paired with a close, while the request and the port are freed
    // either way, the port last because the request was created on it.
    if (!error)
      CloseDevice(reinterpret_cast<IORequest *>(io));
    DeleteIORequest(reinterpret_cast<IORequest *>(io));
    DeleteMsgPort(port);
  }
  // Meaningful only when error is 0, so tests assert that before they call this or dump().
  PrinterData *data() const { return reinterpret_cast<PrinterData *>(io->io_Device); }
  // Fills in the request afresh on each call, so an aspect or a source width left by an earlier
  // dump does not carry over. ext is the exception: a test's change to it stays in force.
  BYTE dump(Image &image, UWORD aspect = ASPECT_HORIZ) {
    data()->pd_Preferences.PrintAspect = aspect;
    io->io_Command = PRD_TPEXTDUMP;
    io->io_RastPort = &image.rp;
    io->io_Modes = &ext;
    io->io_SrcX = io->io_SrcY = 0;
    // The bitmap stores no pixel width, so it is derived from the row length: 7440 bytes / 3 =
    // 2480 pixels.
    io->io_SrcWidth = UWORD(image.bm.BytesPerRow / 3);
    io->io_SrcHeight = image.bm.Rows;
    io->io_Special = SPECIAL_CENTER;
    return DoIO(reinterpret_cast<IORequest *>(io));
  }
  MsgPort *port;
  IODRPReq *io;
  TPExtIODRP ext{1, 1, TPFMT_RGB24};
  BYTE error;
};

TEST(PrinterDevice, WithoutAReachableDestinationTheOpenFails) {
  fixtures::TempDir dir;
  // Names a socket that does not exist in the new directory. It has to be set before Printer is
  // constructed, because the constructor does the open.
  setenv("CUPS_SERVER", (dir / "none.sock").c_str(), 1);
  Printer p;
  unsetenv("CUPS_SERVER");
  EXPECT_EQ(p.error, IOERR_OPENFAIL);
}

// One server serves the whole suite, so jobs and queue state carry over between tests: each must
// collect its own jobs and undo what it changes on the queue.
class PrinterDeviceServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new PrintServer; }
  static void TearDownTestSuite() { delete server; }
  void SetUp() override { ASSERT_EQ(server->failure(), ""); }
  static PrintServer *server;
};
PrintServer *PrinterDeviceServer::server;

TEST_F(PrinterDeviceServer, OpensTheDefaultDestinationWithItsResolution) {
  Printer p;
  ASSERT_EQ(p.error, 0);
  ULONG mark;
  // Copied out with memcpy because an offset into a byte array need not be aligned for a ULONG.
  std::memcpy(&mark, p.data()->pd_OldStk + 8, sizeof mark);
  EXPECT_EQ(mark, ULONG(TPMATCHWORD));
  EXPECT_GE(p.data()->pd_Device.dd_Library.lib_Version, 39);
  const PrinterExtendedData &ped = p.data()->pd_SegmentData->ps_PED;
  EXPECT_STREQ(ped.ped_PrinterName, "qiro");
  EXPECT_EQ(ped.ped_XDotsInch, 300);
  EXPECT_EQ(ped.ped_YDotsInch, 300);
  // 210 mm / 25.4 * 300 dpi gives 2480.3 dots, hence the tolerance of one.
  EXPECT_NEAR(ped.ped_MaxXDots, 2480, 1);  // A4's width
}

TEST_F(PrinterDeviceServer, ADumpIsOnePageOfTheImagesSizeAtTheResolution) {
  Image a4(2480, 3507);
  {
    Printer p;
    ASSERT_EQ(p.error, 0);
    EXPECT_EQ(p.dump(a4), 0);
  }
  // Returns once nothing is pending, so the PDF is finished when it is opened below. failure() is
  // checked first, since a wait that ran out could explain a missing job.
  auto jobs = server->finishedJobs();
  ASSERT_EQ(server->failure(), "");
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_NE(jobs[0].output, "");
  harness::Document out(jobs[0].output);
  ASSERT_TRUE(out);
  EXPECT_EQ(pdfGetPagesNum(out.get()), 1);
  // 2480 / 300 * 72 = 595.2 points wide and 3507 / 300 * 72 = 841.7 high.
  EXPECT_NEAR(pdfGetPageMediaWidth(out.get(), 1), 595, 1);
  EXPECT_NEAR(pdfGetPageMediaHeight(out.get(), 1), 842, 1);
  ASSERT_TRUE(
      pdfDisplayPageSlice(out.get(), 1, 0.25, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr));
  pdfBitmap bm;
  pdfGetBitmap(out.get(), &bm);
  // Takes fractions of the page, so the checks do not depend on the rendered size. Heights 0.25
  // and 0.75 are the middles of the two halves, and an upside-down page would swap the colours.
  auto pixel = [&](double fx, double fy) {
    const auto *row = reinterpret_cast<const uint32_t *>(bm.data + int(fy * bm.height) * bm.stride);
    return row[int(fx * bm.width)] & 0xffffff;
  };
  EXPECT_EQ(pixel(0.5, 0.25), 0xff0000u);
  EXPECT_EQ(pixel(0.5, 0.75), 0x0000ffu);
}

TEST_F(PrinterDeviceServer, AnImageLargerThanThePrintableAreaIsScaledOntoOneSheet) {
  struct Case {
    UWORD width, height, aspect;
  } cases[] = {
      {2480, 3507, ASPECT_HORIZ},  // A4 at 300 dpi: the full sheet, beyond its margins
      {2480, 3590, ASPECT_HORIZ},  // 304 mm tall
      {3507, 2480, ASPECT_VERT},   // A4 landscape, turned
      {3507, 2480, ASPECT_HORIZ},  // A4 landscape across the sheet
  };
  // finishedJobs() returns only jobs that ended since its last call, so each case sees exactly its
  // own.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Image image(c.width, c.height);
    {
      Printer p;
      ASSERT_EQ(p.error, 0);
      EXPECT_EQ(p.dump(image, c.aspect), 0);
    }
    auto jobs = server->finishedJobs();
    ASSERT_EQ(server->failure(), "");
    ASSERT_EQ(jobs.size(), 1u);
    harness::Document out(jobs[0].output);
    ASSERT_TRUE(out);
    EXPECT_EQ(pdfGetPagesNum(out.get()), 1);
  }
}

TEST_F(PrinterDeviceServer, AQueueThatRefusesJobsFailsTheDump) {
  Image small(100, 100);
  ASSERT_EQ(system("cupsreject qiro"), 0);
  Printer p;
  // The open still succeeds, as the destination exists; the refusal only shows when the dump
  // submits its job.
  ASSERT_EQ(p.error, 0);
  EXPECT_EQ(p.dump(small), PDERR_CANCEL);
  EXPECT_EQ(p.io->io_Error, PDERR_CANCEL);
  EXPECT_EQ(system("cupsaccept qiro"), 0);
  server->finishedJobs();
}

TEST_F(PrinterDeviceServer, ASpoolerThatNeverEndsFailsTheDumpAndIsEnded) {
  printing_test::FakeLp lp;
  lp.neverEnd();
  host::SetSpoolerStallLimit(std::chrono::milliseconds(200));
  Image small(100, 100);
  {
    Printer p;
    ASSERT_EQ(p.error, 0);
    EXPECT_EQ(p.dump(small), PDERR_CANCEL);
  }
  host::SetSpoolerStallLimit(std::chrono::minutes(1));
  const pid_t pid = lp.waitStarted();
  // Signal 0 only tests for existence. ESRCH means the process has been reaped too, since a zombie
  // would still be found.
  EXPECT_TRUE(pid > 0 && kill(pid, 0) != 0 && errno == ESRCH);
  // The stall limit is back at a minute, so the cancel below comes from this signal and not from
  // the limit.
  SetSignal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);  // a break ends the wait at once
  {
    printing_test::FakeLp again;
    again.neverEnd();
    Printer p;
    ASSERT_EQ(p.error, 0);
    EXPECT_EQ(p.dump(small), PDERR_CANCEL);
  }
  SetSignal(0, SIGBREAKF_CTRL_C);
}

TEST(PrinterDevice, ACapturedPageIsThePngAndTheArgumentsItWouldSubmit) {
  fixtures::TempDir dir;
  host::SetPrinterCapture((dir / "page").string(), 150, 150, 1240);
  Image image(40, 30);
  {
    Printer p;
    ASSERT_EQ(p.error, 0);
    EXPECT_EQ(p.data()->pd_SegmentData->ps_PED.ped_XDotsInch, 150);
    EXPECT_EQ(p.dump(image), 0);
    EXPECT_EQ(p.dump(image, ASPECT_VERT), 0);
    // Sent with DoIO directly, because dump() would set the width back to 40.
    p.io->io_SrcWidth = 41;  // wider than the bitmap
    EXPECT_EQ(DoIO(reinterpret_cast<IORequest *>(p.io)), PDERR_BADDIMENSION);
    p.ext.Mode = 0;
    EXPECT_EQ(p.dump(image), PDERR_NOTGRAPHICS);
  }
  host::SetPrinterCapture("");
  EXPECT_EQ(fixtures::readFile(dir / "page-1.args"),
            "lp\n-o\nppi=150\n-o\nposition=center\n" + (dir / "page-1.png").string() + "\n");
  EXPECT_NE(fixtures::readFile(dir / "page-2.args").find("-o\norientation-requested=4\n"),
            std::string::npos);
  cairo_surface_t *png = cairo_image_surface_create_from_png((dir / "page-1.png").c_str());
  // On failure cairo returns a surface in an error state, not null, so the status is what has to
  // be checked.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 40);
  EXPECT_EQ(cairo_image_surface_get_height(png), 30);
  const unsigned char *data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  auto at = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t *>(data + y * stride + x * 4) & 0xffffff;
  };
  EXPECT_EQ(at(3, 2), 0xff0000u);
  EXPECT_EQ(at(3, 27), 0x0000ffu);
  cairo_surface_destroy(png);
  // The two rejected dumps above left no page behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "page-3.png"));
}

}  // namespace
