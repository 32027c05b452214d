// The page export back end: image sizes at the resolution asked for, one image per page
// whatever the size before it, and the requests it refuses.
#include <cairo.h>

#include "print/poppler_export.h"
#include "printing_test.h"
#include "tests/harness/document.h"

namespace {

using printing_test::scratch;

// Pixel size of an image. The defaulted comparison is what lets EXPECT_EQ compare a whole size at
// once.
struct Size {
  int width, height;
  bool operator==(const Size &) const = default;
};

// Returns -1 by -1 for a missing or broken file, which equals no expected size. Cairo hands back a
// surface object even on failure, so it is destroyed on both paths.
Size pngSize(const std::string &path) {
  cairo_surface_t *png = cairo_image_surface_create_from_png(path.c_str());
  Size s{-1, -1};
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS)
    s = {cairo_image_surface_get_width(png), cairo_image_surface_get_height(png)};
  cairo_surface_destroy(png);
  return s;
}

// The range given is 1 to 1 for every caller, yet the size test exports pages 2 and 3 from such a
// context: the page passed to pdfExportPage decides.
exportcontext *start(void *doc, int dpi) {
  exportjob job{};
  job.dpi = dpi;
  return pdfExportInit(doc, 1, 1, &job);
}

TEST(Export, EachPageIsAPngOfItsSizeInDotsAtTheResolution) {
  const std::string pdf = scratch() / "export-sizes.pdf";
  // Landscape sits between two portrait pages, so a size kept from the page before would show in
  // either direction.
  fixtures::writeCairoPdf(pdf, {{595.3, 841.9, ""}, {841.9, 595.3, ""}, {595.3, 841.9, ""}});
  harness::Document doc(pdf);
  // Fractions of a dot are cut, not rounded: 841.9 points at 150 dpi are 841.9 * 150 / 72 =
  // 1753.96 dots, and the image has 1753.
  struct Case {
    int dpi;
    Size portrait, landscape;
  } cases[] = {{72, {595, 841}, {841, 595}}, {150, {1240, 1753}, {1753, 1240}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dpi);
    exportcontext *ctx = start(doc.get(), c.dpi);
    ASSERT_TRUE(ctx);
    const Size want[] = {c.portrait, c.landscape, c.portrait};
    for (int page = 1; page <= 3; page++) {
      const std::string png = scratch() / ("export-" + std::to_string(page) + ".png");
      ASSERT_EQ(pdfExportPage(ctx, page, png.c_str()), 1);
      EXPECT_EQ(pngSize(png), want[page - 1]);
    }
    pdfExportEnd(ctx);
  }
}

TEST(Export, NoResolutionNoPageOrAnUnwritablePathExportsNothing) {
  harness::Document doc(printing_test::document(1));
  const std::string png = scratch() / "refused.png";
  // A resolution of 0 still gets a context; the refusal comes from pdfExportPage.
  exportcontext *none = start(doc.get(), 0);
  ASSERT_TRUE(none);
  EXPECT_EQ(pdfExportPage(none, 1, png.c_str()), 0);
  pdfExportEnd(none);
  exportcontext *ctx = start(doc.get(), 72);
  // The document has one page, so page 2 is refused for its number, and the next call for its
  // directory alone.
  EXPECT_EQ(pdfExportPage(ctx, 2, png.c_str()), 0);
  EXPECT_EQ(pdfExportPage(ctx, 1, (scratch() / "missing" / "x.png").c_str()), 0);
  // Neither refused call with this path may leave a file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(png));
  pdfExportEnd(ctx);
  // Ending a null context must be harmless.
  pdfExportEnd(nullptr);
}

}  // namespace
