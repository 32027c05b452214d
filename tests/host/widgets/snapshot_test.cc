// A headless PNG of a small window with a few gadgets: written, read back, and checked for
// the things a user would see.
#include <gtest/gtest.h>

#include "gadgets.h"
#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/screen.h"

#include <string>

using harness::Screen;
using widgets_test::gadgets;

TEST(Snapshot, GadgetWindowAsPng) {
  Screen ui(gadgets(), 420, 70);
  ASSERT_TRUE(ui.savePng("gadgets.png"));
  const std::string path = harness::outputPath("gadgets.png");
  cairo_surface_t *png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(png), 420);
  ASSERT_EQ(cairo_image_surface_get_height(png), 70);
  const unsigned char *data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  int differ = 0, text = 0, shine = 0;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 420; ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t *>(data + y * stride + 4 * x);
      differ += p != ui.pixel(x, y);
      text += p == PenColor(MPEN_TEXT);
      shine += p == PenColor(MPEN_SHINE);
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(text, 60);    // labels, knob text, arrow
  EXPECT_GT(shine, 500);  // the field's ground, bevel edges
  cairo_surface_destroy(png);
}
