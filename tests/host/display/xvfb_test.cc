// A real window on an X server: what the screen shows must be the pixels the headless back end
// holds for the same drawing.
#include "host/display/headless/headless.h"
#include "host/exec.h"
#include "host/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace qiro::display;

namespace {

// Draws one scene in a real window and in a headless one and compares a screenshot of the first
// with the pixels of the second. The same routine paints both, so a difference comes from the back
// end or the way to the screen. The real window has to settle before the shot is taken, as an X
// server maps and paints it at its own pace.
void drawScene(Window *w) {
  RastPort rp(w->surface());
  SetAPen(&rp, MPEN_BACKGROUND);
  RectFill(&rp, 0, 0, w->width() - 1, w->height() - 1);
  SetAPen(&rp, MPEN_FILL);
  RectFill(&rp, 10, 10, 69, 39);
  SetAPen(&rp, MPEN_TEXT);
  Move(&rp, 10, 60);
  // The text is given as single bytes with a count of 10, the last being \xE9.
  Text(&rp, "Page 1/3 \xE9", 10);
  Move(&rp, 0, 79);
  Draw(&rp, 119, 0);
  w->presentAll();
}

// Waits until the window is on the screen and has been painted.
void settle(Display &d, Window *w) {
  // Fifty rounds of waiting, emptying the queue and presenting again make up for a paint that came
  // before the window was visible.
  for (int i = 0; i < 50; ++i) {
    d.wakeAt(d.now() + 20);
    Wait(d.signal());
    Event e;
    while (d.poll(e)) {
    }
    w->presentAll();
  }
}

// The window as the X server shows it, 0x00RRGGBB a pixel; empty when it cannot be taken.
std::vector<uint32_t> screenshot(const std::string &title, int width, int height) {
  const auto png = std::filesystem::temp_directory_path() / "qiro_xvfb_shot.png";
  const std::string cmd = "/usr/bin/import -window '" + title + "' png32:" + png.string();
  std::vector<uint32_t> pixels;
  if (std::system(cmd.c_str()) != 0)
    return pixels;
  cairo_surface_t *shot = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(shot) == width &&
      cairo_image_surface_get_height(shot) == height) {
    const auto *data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels.push_back(*reinterpret_cast<const uint32_t *>(data + y * stride + 4 * x) & 0xFFFFFF);
  }
  cairo_surface_destroy(shot);
  std::filesystem::remove(png);
  return pixels;
}

TEST(Xvfb, ScreenshotMatchesHeadlessPixels) {
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no X server";
  Display::select(Display::Backend::Sdl);
  Display &d = Display::get();
  ASSERT_EQ(d.backend(), Display::Backend::Sdl);
  auto real = d.openWindow({"QIRO screenshot test", 120, 80, -1, -1, false});
  drawScene(real.get());
  settle(d, real.get());

  HeadlessDisplay headless;
  auto mem = headless.openWindow({"QIRO screenshot test", 120, 80});
  drawScene(mem.get());

  const std::vector<uint32_t> shot = screenshot("QIRO screenshot test", 120, 80);
  ASSERT_EQ(shot.size(), 120u * 80u);
  int differ = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      differ += shot[y * 120 + x] != (HeadlessDisplay::pixel(mem.get(), x, y) & 0xFFFFFF);
  EXPECT_EQ(differ, 0);
}

// Made larger, a real window keeps the pixels it had, and what is drawn in its new part shows.
TEST(Xvfb, AResizedWindowKeepsItsPixelsAndShowsItsNewPart) {
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no X server";
  Display::select(Display::Backend::Sdl);
  Display &d = Display::get();
  auto w = d.openWindow({"QIRO resize test", 120, 80, -1, -1, true});
  drawScene(w.get());
  settle(d, w.get());
  w->resize(160, 100);
  ASSERT_EQ(w->width(), 160);
  RastPort rp(w->surface());
  SetAPen(&rp, MPEN_FILL);
  RectFill(&rp, 130, 85, 149, 94);
  settle(d, w.get());
  const std::vector<uint32_t> shot = screenshot("QIRO resize test", 160, 100);
  ASSERT_EQ(shot.size(), 160u * 100u);
  const uint32_t fill = PenColor(MPEN_FILL) & 0xFFFFFF;
  EXPECT_EQ(shot[20 * 160 + 20], fill);   // drawn before the resize
  EXPECT_EQ(shot[90 * 160 + 140], fill);  // drawn after it
}

}  // namespace
