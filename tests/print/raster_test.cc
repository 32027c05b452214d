// The raster back end through printer.device pointed at a directory, where it writes each
// page it would submit: sheet sizes at the printer's resolution, two pages per sheet, the
// orientation and the width limit, and what is on the paper.
#include <CairoOutputDev.h>
#include <cairo.h>

#include <map>
#include <sstream>

#include "engine/poppler.h"
#include "host/devices/printer.h"
#include "print/poppler_printer.h"
#include "print/poppler_raster.h"
#include "printing_test.h"
#include "tests/harness/document.h"

namespace {

using printing_test::scratch;

// Portrait A4, landscape A4.
const std::string &mixed() {
  static const std::string path = [] {
    const std::string p = scratch() / "portrait-landscape.pdf";
    fixtures::writeCairoPdf(p, {{595.3, 841.9, ""}, {841.9, 595.3, ""}});
    return p;
  }();
  return path;
}

struct Sheet {
  int width = 0, height = 0;
  std::map<std::string, long> request;
  std::string args;
  // The share of non-white pixels in the rows from y0 to y1 (fractions of the height).
  double inked(double y0, double y1) const { return ink.empty() ? 0 : inkIn(y0, y1); }
  std::vector<uint8_t> ink;  // one flag per pixel
  double inkIn(double y0, double y1) const {
    long n = 0, total = 0;
    for (int y = int(y0 * height); y < int(y1 * height); y++)
      for (int x = 0; x < width; x++, total++)
        n += ink[size_t(y) * width + x];
    return total ? double(n) / total : 0;
  }
};

class Raster : public ::testing::Test {
 protected:
  void SetUp() override { host::SetPrinterCapture((dir / "page").string(), 300, 300, 2480); }
  void TearDown() override { host::SetPrinterCapture(""); }

  // Prints the pages, one call each, and reads back the sheets the device got.
  std::vector<Sheet> print(const std::vector<int> &pages, int center, int perSheet) {
    harness::Document doc(mixed());
    printerjob job{};
    job.mode = PRINTMODE_RASTER;
    printercontext *ctx = pdfPrintInit(doc.get(), nullptr, 1, 2, &job);
    EXPECT_TRUE(ctx);
    if (!ctx)
      return {};
    for (int p : pages) {
      int slot[64] = {p};
      EXPECT_EQ(pdfPrintPage(ctx, slot, center, perSheet), 1) << p;
    }
    EXPECT_EQ(pdfPrintEnd(ctx), 1);
    std::vector<Sheet> sheets;
    for (int n = printed + 1; std::filesystem::exists(dir / page(n, ".png")); n++, printed++)
      sheets.push_back(read(n));
    return sheets;
  }
  std::string page(int n, const char *ext) const { return "page-" + std::to_string(n) + ext; }
  Sheet read(int n) const {
    Sheet s;
    std::istringstream in(fixtures::readFile(dir / page(n, ".request")));
    for (std::string line; std::getline(in, line);)
      s.request[line.substr(0, line.find('='))] = std::stol(line.substr(line.find('=') + 1));
    s.args = fixtures::readFile(dir / page(n, ".args"));
    cairo_surface_t *png = cairo_image_surface_create_from_png((dir / page(n, ".png")).c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    s.width = cairo_image_surface_get_width(png);
    s.height = cairo_image_surface_get_height(png);
    const unsigned char *data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    s.ink.resize(size_t(s.width) * s.height);
    for (int y = 0; y < s.height; y++)
      for (int x = 0; x < s.width; x++) {
        const uint32_t p = reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xffffff;
        s.ink[size_t(y) * s.width + x] = p != 0xffffff;
      }
    cairo_surface_destroy(png);
    return s;
  }
  static UWORD deviceAspect() {
    MsgPort *port = CreateMsgPort();
    auto *io = CreateIORequest(port, sizeof(IODRPReq));
    UWORD aspect = 0xffff;
    if (OpenDevice("printer.device", 0, io, 0) == 0) {
      aspect = reinterpret_cast<PrinterData *>(io->io_Device)->pd_Preferences.PrintAspect;
      CloseDevice(io);
    }
    DeleteIORequest(io);
    DeleteMsgPort(port);
    return aspect;
  }

  fixtures::TempDir dir;
  int printed = 0;
};

TEST_F(Raster, AnA4PageAt300DpiIsOneSheetOfItsDots) {
  host::SetPrinterCapture((dir / "page").string(), 300, 300, 9000);  // wider than the page
  auto sheets = print({1}, 1, 1);
  ASSERT_EQ(sheets.size(), 1u);
  const Sheet &s = sheets[0];
  EXPECT_EQ(s.width, 2480);
  EXPECT_EQ(s.height, 3507);
  EXPECT_EQ(s.request.at("io_SrcWidth"), 2480);
  EXPECT_EQ(s.request.at("io_SrcHeight"), 3507);
  EXPECT_EQ(s.request.at("io_DestCols"), 8267);  // thousandths of an inch
  EXPECT_EQ(s.request.at("io_DestRows"), 11692);
  EXPECT_EQ(s.request.at("io_Special"), SPECIAL_CENTER);
  EXPECT_EQ(s.request.at("PrintAspect"), ASPECT_HORIZ);
  EXPECT_EQ(s.args.find("orientation"), std::string::npos);
  EXPECT_NE(s.args.find("ppi=300\n-o\nposition=center\n"), std::string::npos);
  EXPECT_GT(s.inked(0, 1), 0.05);  // the page's blocks and text, in colour
}

TEST_F(Raster, TwoPortraitPagesPerSheetAreTurnedIntoTheTopHalf) {
  auto sheets = print({1}, 1, 2);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].width, 2480);
  EXPECT_EQ(sheets[0].height, 3507);
  EXPECT_GT(sheets[0].inked(0, 0.5), 0.05);
  EXPECT_EQ(sheets[0].inked(0.5, 1), 0);  // no second page
}

TEST_F(Raster, TwoLandscapePagesPerSheetStandOneAboveTheOther) {
  auto sheets = print({2}, 0, 2);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].width, 3507);
  EXPECT_EQ(sheets[0].height, 4960);
  EXPECT_EQ(sheets[0].request.at("io_DestRows"), 2480 * 420 / 297);  // two heights, held
  EXPECT_GT(sheets[0].inked(0, 0.5), 0.05);
  EXPECT_EQ(sheets[0].inked(0.5, 1), 0);
}

TEST_F(Raster, ALandscapePageIsTurnedOnlyWithAutoRotateAndOnlyItself) {
  auto sheets = print({2, 1}, 1, 1);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].width, 3507);
  EXPECT_EQ(sheets[0].request.at("PrintAspect"), ASPECT_VERT);
  EXPECT_EQ(sheets[0].request.at("io_DestCols"), 11692);  // no width limit when turned
  EXPECT_NE(sheets[0].args.find("-o\norientation-requested=4\n"), std::string::npos);
  EXPECT_EQ(sheets[1].request.at("PrintAspect"), ASPECT_HORIZ);
  EXPECT_EQ(sheets[1].args.find("orientation"), std::string::npos);
  EXPECT_EQ(deviceAspect(), ASPECT_HORIZ);  // given back at the end

  sheets = print({2}, 0, 1);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].request.at("PrintAspect"), ASPECT_HORIZ);
  EXPECT_EQ(sheets[0].request.at("io_DestCols"), 2480);
  EXPECT_EQ(sheets[0].request.at("io_DestRows"), 2480 * 210 / 297);
}

TEST_F(Raster, PagesThatCannotBePrintedFail) {
  harness::Document doc(mixed());
  printerjob job{};
  job.mode = PRINTMODE_RASTER;
  printercontext *ctx = pdfPrintInit(doc.get(), nullptr, 1, 2, &job);
  ASSERT_TRUE(ctx);
  int missing[64] = {3};
  EXPECT_EQ(pdfPrintPage(ctx, missing, 1, 1), 0);
  host::SetPrinterCapture((dir / "gone" / "page").string());  // the device cannot write the page
  int first[64] = {1};
  EXPECT_EQ(pdfPrintPage(ctx, first, 1, 1), 0);
  pdfPrintEnd(ctx);
}

TEST(RasterDevice, WithoutADestinationTheBackEndDoesNotOpen) {
  fixtures::TempDir dir;
  setenv("CUPS_SERVER", (dir / "none.sock").c_str(), 1);
  harness::Document doc(printing_test::document(1));
  printerjob job{};
  job.mode = PRINTMODE_RASTER;
  EXPECT_EQ(pdfPrintInit(doc.get(), nullptr, 1, 1, &job), nullptr);
  unsetenv("CUPS_SERVER");
}

}  // namespace

// A page's blend modes mix with the page, not with the sheet's white: the Screen image keeps
// its colour beside the backdrop (it would vanish into the white).
TEST(RasterRender, BlendModesMixWithThePageNotWithTheSheet) {
  fixtures::TempDir dir;
  harness::Document doc(fixtures::writeBlendModes(dir / "blend.pdf").string());
  ASSERT_TRUE(doc);
  PDFDoc *pdf = pdfGetPDFDoc(doc.get());
  cairo_surface_t *surface = nullptr;
  cairo_t *cr = nullptr;
  ASSERT_TRUE(printraster::sheet(&surface, 400, 400));
  CairoOutputDev *dev = printraster::newDevice(pdf);
  printraster::render(dev, &cr, surface, pdf, 1, 72, 72, 0);
  const unsigned char *row = cairo_image_surface_get_data(surface) +
                             50 * static_cast<ptrdiff_t>(cairo_image_surface_get_stride(surface));
  uint32_t screen = reinterpret_cast<const uint32_t *>(row)[250];
  printraster::release(dev, &cr, &surface);
  EXPECT_NE(screen & 0xffffff, 0xffffffu);
}
