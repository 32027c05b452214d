// Rendering pages into the handle's bitmap and converting points to and from its pixels.
#include "bridge_test.h"
#include "engine/poppler.h"
#include "tests/harness/text_fixtures.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

// POSIX leaves it to the program to declare this variable; runProgram hands it to the child so
// that it inherits the environment.
extern char **environ;

// The four -1 arguments ask for no slice, so the bitmap comes out at the size of the whole page.
// The result is 1 for success and 0 for failure, also when the abort callback stops the drawing.
static int renderWhole(void *doc, int page, double scale, int rotate = 0,
                       int (*abort)(void *) = nullptr, void *abortData = nullptr) {
  return pdfDisplayPageSlice(doc, page, scale, rotate, 1, 0, 0, -1, -1, -1, -1, abort, abortData);
}

// The stride counts bytes, so the row offset is added to the byte pointer before the cast; x then
// counts 32-bit pixels. Nothing checks the range: x and y must lie inside the bitmap.
static uint32_t pixel(const pdfBitmap &bm, int x, int y) {
  return reinterpret_cast<const uint32_t *>(bm.data + static_cast<ptrdiff_t>(y) * bm.stride)[x];
}

// Looks at the lowest byte of each pixel only, which is enough for black on white: 127 counts as
// dark, 128 does not.
static int countDark(const pdfBitmap &bm) {
  int dark = 0;
  for (int y = 0; y < bm.height; y++)
    for (int x = 0; x < bm.width; x++)
      dark += (pixel(bm, x, y) & 0xff) < 128;
  return dark;
}

struct SizeCase {
  double scale;
  int rotate;
  int width, height;
};

class RenderSize : public testing::TestWithParam<SizeCase> {};

TEST_P(RenderSize, CutsToWholePointsThenRoundsUp) {
  // The page size loses its fraction first (595 x 841), then the scaled size is rounded up: at
  // 0.5, 297.5 x 420.5 becomes 298 x 421. Rounding up alone would give 596 x 842 at scale 1.
  Document doc = openDocument(documents().a4);  // 595.3 x 841.9
  const SizeCase &c = GetParam();
  ASSERT_EQ(renderWhole(doc.get(), 1, c.scale, c.rotate), 1);
  EXPECT_EQ(pdfGetBitmapWidth(doc.get()), c.width);
  EXPECT_EQ(pdfGetBitmapHeight(doc.get()), c.height);
  pdfBitmap bm;
  pdfGetBitmap(doc.get(), &bm);
  EXPECT_EQ(bm.width, c.width);
  EXPECT_GE(bm.stride, 4 * c.width);
  EXPECT_EQ(pdfGetBitmapRowData(doc.get(), 3), bm.data + 3 * bm.stride);
}

// Quarter turns swap width and height, a half turn keeps them, and 45 degrees gives the size of
// the upright page.
INSTANTIATE_TEST_SUITE_P(Scales, RenderSize,
                         testing::Values(SizeCase{1, 0, 595, 841}, SizeCase{0.5, 0, 298, 421},
                                         SizeCase{1, 90, 841, 595}, SizeCase{1, 180, 595, 841},
                                         SizeCase{0.5, 270, 421, 298}, SizeCase{1, 45, 595, 841}));

TEST(Render, SameSizeReusesTheBitmap) {
  Document doc = openDocument(documents().multi);
  ASSERT_EQ(renderWhole(doc.get(), 1, 1), 1);
  pdfBitmap first;
  pdfGetBitmap(doc.get(), &first);
  ASSERT_EQ(renderWhole(doc.get(), 2, 1), 1);
  pdfBitmap second;
  pdfGetBitmap(doc.get(), &second);
  // Compares addresses only. This needs pages 1 and 2 to have the same size; other tests here rely
  // on the reuse too.
  EXPECT_EQ(first.data, second.data);
}

TEST(Render, EmptyPartsOfThePageAreOpaqueWhite) {
  Document doc = openDocument(documents().a4);
  ASSERT_EQ(renderWhole(doc.get(), 1, 1), 1);
  pdfBitmap bm;
  pdfGetBitmap(doc.get(), &bm);
  // The comparison includes the top byte, so a pixel left transparent would fail even if its
  // colour were white.
  EXPECT_EQ(pixel(bm, 5, 5), 0xffffffffu);
  EXPECT_EQ(pixel(bm, bm.width - 5, bm.height - 5), 0xffffffffu);
  EXPECT_GT(countDark(bm), 1000);  // the frame, the blocks and the text were drawn
}

TEST(Render, MediaBoxAndCropArgumentsChangeNothing) {
  Document doc = openDocument(documents().a4);
  ASSERT_EQ(renderWhole(doc.get(), 1, 0.5), 1);
  pdfBitmap bm;
  pdfGetBitmap(doc.get(), &bm);
  // A copy is needed because later renders of the same size draw into the same memory; comparing
  // through the old pointer would compare the bitmap with itself.
  std::vector<unsigned char> reference(bm.data, bm.data + bm.height * bm.stride);
  // Bit 0 goes to one argument and bit 1 to the next, so the four values cover each combination; 3
  // passes 1 and 2, both nonzero.
  for (int flags : {0, 1, 2, 3}) {
    ASSERT_EQ(pdfDisplayPageSlice(doc.get(), 1, 0.5, 0, flags & 1, flags & 2, 0, -1, -1, -1, -1,
                                  nullptr, nullptr),
              1);
    pdfGetBitmap(doc.get(), &bm);
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), bm.data)) << "flags " << flags;
  }
}

// A nonzero result asks the renderer to stop; the count shows that it asked at all.
static int abortAlways(void *calls) {
  ++*static_cast<int *>(calls);
  return 1;
}

TEST(Render, AbortStopsEarlyAndStillSucceeds) {
  Document doc = openDocument(documents().a4);
  ASSERT_EQ(renderWhole(doc.get(), 1, 1), 1);
  pdfBitmap bm;
  pdfGetBitmap(doc.get(), &bm);
  // Counted before the second render, which overwrites these pixels.
  int full = countDark(bm);

  int calls = 0;
  EXPECT_EQ(renderWhole(doc.get(), 1, 1, 0, abortAlways, &calls), 1);
  EXPECT_GT(calls, 0);
  // bm still describes the current bitmap because the size did not change. The count can only drop
  // if the aborted render cleared the earlier picture first.
  EXPECT_LT(countDark(bm), full);
}

TEST(Render, ImpossibleSizesFailWithoutABitmap) {
  Document doc = openDocument(documents().a4);
  // At 1e6 a row would take 595,000,000 x 4 bytes, more than a 32-bit int holds. NaN compares
  // false with everything, so a plain test for scale <= 0 would let it through.
  for (double scale : {1e6, 1e300, 0.0, -1.0, std::nan("")}) {
    EXPECT_EQ(renderWhole(doc.get(), 1, scale), 0) << scale;
    pdfBitmap bm;
    pdfGetBitmap(doc.get(), &bm);
    // A failed render must also leave no earlier bitmap behind, so that a caller cannot take an
    // old page for the new one.
    EXPECT_EQ(bm.data, nullptr);
    EXPECT_EQ(pdfGetBitmapWidth(doc.get()), 0);
  }
  EXPECT_EQ(renderWhole(doc.get(), 1, 1), 1);  // the handle still renders afterwards
}

// A Type 3 glyph whose CharProc is not a stream draws nothing and keeps nothing (the leak
// checker of the sanitizer build sees what it once kept); the glyph before it still draws.
TEST(Render, Type3GlyphThatIsNotAStreamDrawsNothing) {
  Document doc = openDocument(fixtures::writeType3NonStreamGlyph(documents().dir / "type3.pdf"));
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    ASSERT_EQ(renderWhole(doc.get(), 1, scale), 1);
    pdfBitmap bm;
    pdfGetBitmap(doc.get(), &bm);
    // The glyph is a square of 100 units: 10000 dark pixels at scale 1, 40000 at scale 2. The
    // allowance grows with the scale and not with its square, as edge pixels do.
    EXPECT_NEAR(countDark(bm), 100 * 100 * scale * scale, 250 * scale);  // "a" alone
    EXPECT_EQ(pixel(bm, 100 * scale, 100 * scale), 0xff000000u);
    EXPECT_EQ(pixel(bm, 200 * scale, 100 * scale), 0xffffffffu);
  }
}

TEST(Render, PageThatCannotBeFetchedFails) {
  Document doc = openDocument(documents().damaged);
  EXPECT_EQ(renderWhole(doc.get(), 3, 1), 0);
  // A page that fails must not spoil the handle for the pages that can be read.
  EXPECT_EQ(renderWhole(doc.get(), 1, 1), 1);
}

// Takes the strings by value because the argument array needs pointers to writable characters,
// which stay valid while this copy lives. Gives true only when the program started, ended by
// itself and returned 0.
static bool runProgram(std::vector<std::string> argv) {
  std::vector<char *> args;
  for (std::string &arg : argv)
    args.push_back(arg.data());
  // The spawned program finds the end of its arguments by this null pointer.
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ))
    return false;
  int status;
  // The exit status means something only after WIFEXITED, so a child killed by a signal stops the
  // chain there and counts as failed.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Share of the pixels of page 1 at 72 dpi in which some colour channel is more than tolerance
// away from pdftocairo's render of the same page; 1 when either render fails.
static double shareDifferingFromPdftocairo(const std::string &pdf, int tolerance) {
  std::string prefix = documents().dir / "peer";
  // 72 dpi makes one pixel per point, the same as scale 1 here. With -singlefile no page number is
  // added to the name, so the output is exactly the prefix plus ".png".
  if (!runProgram(
          {"pdftocairo", "-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, prefix}))
    return 1;
  cairo_surface_t *peer = cairo_image_surface_create_from_png((prefix + ".png").c_str());
  Document doc = openDocument(pdf);
  // cairo reports an unreadable file through the status of the surface and not by a null pointer,
  // so the surface is destroyed on this path as well.
  if (cairo_surface_status(peer) != CAIRO_STATUS_SUCCESS || renderWhole(doc.get(), 1, 1) != 1) {
    cairo_surface_destroy(peer);
    return 1;
  }
  cairo_surface_flush(peer);
  pdfBitmap bm;
  pdfGetBitmap(doc.get(), &bm);
  // Wraps the surface's own pixels without copying them, so that pixel() reads both pictures; the
  // surface must therefore outlive the loop.
  pdfBitmap theirs{cairo_image_surface_get_width(peer), cairo_image_surface_get_height(peer),
                   cairo_image_surface_get_stride(peer), cairo_image_surface_get_data(peer)};
  // The two programs may round a fractional page size differently. One pixel is accepted, and only
  // the area both have is compared.
  EXPECT_LE(std::abs(bm.width - theirs.width), 1);
  EXPECT_LE(std::abs(bm.height - theirs.height), 1);
  int width = std::min(bm.width, theirs.width);
  int height = std::min(bm.height, theirs.height);
  long differing = 0;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      uint32_t a = pixel(bm, x, y), b = pixel(theirs, x, y);
      // Shifts 0, 8 and 16 reach the three colour channels; the top byte is not compared. The int
      // casts keep a difference such as 16 - 32 from wrapping around as unsigned.
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) {
          differing++;
          // A pixel counts once, however many of its channels differ.
          break;
        }
    }
  }
  cairo_surface_destroy(peer);
  return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

TEST(Render, MatchesPdftocairoPixelForPixel) {
  // At 595 x 841 pixels this allows about 500 that differ by more than 16. A pdftocairo that
  // cannot run gives a share of 1 and fails the test.
  EXPECT_LT(shareDifferingFromPdftocairo(documents().a4, 16), 0.001);
}

TEST(Render, BlendModesMixWithThePageNotWithThePaper) {
  std::string pdf = fixtures::writeBlendModes(documents().dir / "blend.pdf");
  EXPECT_LE(shareDifferingFromPdftocairo(pdf, 4), 0.005);
}

// Large images, JPEGs above all, are reduced while they are decoded; the picture must stay the
// one poppler's decoder and cairo's filter give, whatever colour encoding or damage it has.
TEST(Render, ReducedImagesMatchPdftocairo) {
  std::string pdf = fixtures::writePhotos(documents().dir / "photos.pdf");
  EXPECT_LT(shareDifferingFromPdftocairo(pdf, 16), 0.001);
}

struct JpegCase {
  // Serves as the PDF's file name and as the test's name suffix, so it must be unique and use only
  // characters googletest accepts there.
  const char *name;
  fixtures::JpegKind kind;
  bool truncated;
};

class ReducedJpeg : public testing::TestWithParam<JpegCase> {};

TEST_P(ReducedJpeg, MatchesPdftocairo) {
  std::string pdf =
      fixtures::writeJpegImage(documents().dir / (std::string(GetParam().name) + ".pdf"),
                               GetParam().kind, GetParam().truncated);
  // Reducing in the decoder and in the filter averages the grain a little differently; a wrong
  // colour transform or a misplaced row would differ nearly everywhere.
  EXPECT_LT(shareDifferingFromPdftocairo(pdf, 48), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Encodings, ReducedJpeg,
                         testing::Values(JpegCase{"jfif", fixtures::JpegKind::Jfif, false},
                                         JpegCase{"adobergb", fixtures::JpegKind::AdobeRgb, false},
                                         JpegCase{"gray", fixtures::JpegKind::Gray, false},
                                         JpegCase{"truncated", fixtures::JpegKind::Jfif, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Converts with whatever transform the handle holds at the moment, so the result depends on the
// calls made before.
static void expectUserToDevice(void *doc, double ux, double uy, double dx, double dy) {
  pdfConvertUserToDevice(doc, &ux, &uy);
  EXPECT_DOUBLE_EQ(ux, dx);
  EXPECT_DOUBLE_EQ(uy, dy);
}

TEST(Convert, DeviceToUserInstallsTheTransformUserToDeviceUses) {
  Document doc = openDocument(documents().a4);
  ASSERT_EQ(renderWhole(doc.get(), 1, 2), 1);
  expectUserToDevice(doc.get(), 100, 200, 200,
                     1284);  // the render's: scale 2, y downwards from 842

  int ix = -1, iy = -1;
  // The fractions are dropped, not rounded: 100.7 gives 100. The call also leaves its own
  // transform in the handle, which the next check sees as an unchanged point.
  pdfConvertDeviceToUser(doc.get(), 1, 100.7, 200.2, &ix, &iy);  // 72 dpi, not upside down
  EXPECT_EQ(ix, 100);
  EXPECT_EQ(iy, 200);
  expectUserToDevice(doc.get(), 100, 200, 100, 200);

  ASSERT_EQ(renderWhole(doc.get(), 1, 2), 1);  // the next render replaces it
  // 1284 is 2 x (842 - 200).
  expectUserToDevice(doc.get(), 100, 200, 200, 1284);
}

// The render thread and the main thread share one handle.
TEST(Threads, RenderAndQueriesOnOneHandle) {
  Document doc = openDocument(documents().multi);
  std::atomic<bool> done = false;
  std::thread renderer([&] {
    // Every second page is turned by 90 degrees, so the bitmap's width and height keep changing
    // while the other thread asks for it.
    for (int page = 1; page <= 12; page++)
      EXPECT_EQ(renderWhole(doc.get(), page, 0.5, page % 2 ? 0 : 90), 1);
    done = true;
  });
  while (!done) {
    EXPECT_FLOAT_EQ(pdfGetPageMediaWidth(doc.get(), 3), 595.3f);
    double x = 10, y = 10;
    pdfConvertUserToDevice(doc.get(), &x, &y);
    // Only the description is fetched; the pixels are not read, since the renderer may be
    // replacing them.
    pdfBitmap bm;
    pdfGetBitmap(doc.get(), &bm);
  }
  // The thread uses doc, so it must end before doc is destroyed.
  renderer.join();
}
