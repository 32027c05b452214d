// A toolkit window on a real X server: the screenshot must equal the pixels the headless
// back end gives for the same window (made by this program again, run headless).
#include <gtest/gtest.h>

#include "gadgets.h"
#include "host/display/display.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace widgets_test;
namespace fs = std::filesystem;

namespace {

// Two tests work as parent and child. ScreenshotMatchesHeadless opens the window through SDL,
// grabs it with an outside program, then starts this same executable again for
// HeadlessSnapshotOfTheSameWindow, which writes its own window to a PNG; the parent compares both
// images. Both use openWindow(), so title, size and contents agree. QIRO_SNAPSHOT sets the role:
// when it is set the parent test skips, so the child cannot start another child.
constexpr LONG kWidth = 420, kHeight = 70;
// The screenshot program finds the window by this title, and it stands in single quotes in a shell
// command, so it must not contain one.
const char *const kTitle = "QIRO gadget screenshot";

// The caller gets the application through app and disposes of that alone; the window goes with it.
Object *openWindow(Object **app) {
  Object *win =
      MUI_NewObject(MUIC_Window, MUIA_Window_Title, kTitle, MUIA_Window_Width, kWidth,
                    MUIA_Window_Height, kHeight, MUIA_Window_RootObject, gadgets(), TAG_DONE);
  *app = MUI_NewObject(MUIC_Application, MUIA_Application_Window, win, TAG_DONE);
  set(win, MUIA_Window_Open, TRUE);
  return win;
}

cairo_surface_t *load(const fs::path &p) {
  cairo_surface_t *s = cairo_image_surface_create_from_png(p.c_str());
  // On failure cairo returns an error surface, not null. It is destroyed here and turned into
  // null; a good surface belongs to the caller.
  return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS ? s : (cairo_surface_destroy(s), nullptr);
}

// The child run: QIRO_DISPLAY=headless, writes the window to the PNG named in QIRO_SNAPSHOT.
TEST(Xvfb, HeadlessSnapshotOfTheSameWindow) {
  const char *out = std::getenv("QIRO_SNAPSHOT");
  if (!out)
    GTEST_SKIP() << "run by ScreenshotMatchesHeadless";
  Object *app = nullptr;
  Object *win = openWindow(&app);
  auto *w = reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  ASSERT_NE(w, nullptr);
  // Finishes any pending drawing before the surface is written out.
  cairo_surface_flush(w->surface());
  ASSERT_EQ(cairo_surface_write_to_png(w->surface(), out), CAIRO_STATUS_SUCCESS);
  MUI_DisposeObject(app);
}

TEST(Xvfb, ScreenshotMatchesHeadless) {
  if (std::getenv("QIRO_SNAPSHOT"))
    GTEST_SKIP();
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no X server";
  // The back end is chosen before get() is called and before a window exists; the check below
  // catches a choice that did not take effect.
  qiro::display::Display::select(qiro::display::Display::Backend::Sdl);
  qiro::display::Display &d = qiro::display::Display::get();
  ASSERT_EQ(d.backend(), qiro::display::Display::Backend::Sdl);
  Object *app = nullptr;
  openWindow(&app);
  for (int i = 0; i < 50; ++i) {  // let the X server map and paint the window
    ULONG sigs = 0;
    DoMethod(app, MUIM_Application_NewInput, &sigs);
    // The wake-up is set before Wait(), so each round ends even if the X server sends nothing.
    d.wakeAt(d.now() + 20);
    Wait(d.signal());
  }
  // The process id keeps runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("qiro-xvfb-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path shot = dir / "screen.png", mem = dir / "headless.png";
  const std::string grab =
      std::string("/usr/bin/import -window '") + kTitle + "' png32:" + shot.string();
  ASSERT_EQ(std::system(grab.c_str()), 0);
  // Resolved here because inside the shell command /proc/self would mean another process.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // The variables are set for the child alone, so this process keeps its own environment.
  const std::string child = "QIRO_DISPLAY=headless QIRO_SNAPSHOT=" + mem.string() + " " + self +
                            " --gtest_filter=Xvfb.HeadlessSnapshotOfTheSameWindow >/dev/null";
  ASSERT_EQ(std::system(child.c_str()), 0);
  cairo_surface_t *a = load(shot);
  cairo_surface_t *b = load(mem);
  ASSERT_TRUE(a && b);
  // A grab that took in a window frame or was scaled stops here.
  ASSERT_EQ(cairo_image_surface_get_width(a), kWidth);
  ASSERT_EQ(cairo_image_surface_get_height(a), kHeight);
  ASSERT_EQ(cairo_image_surface_get_width(b), kWidth);
  int differ = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Rows are stride bytes apart and pixels 4 bytes: with a stride of 1680, x = 3 and y = 2 lie
      // at 3360 + 12 = 3372. The mask drops the top byte, so only the colour counts.
      const auto px = [x, y](cairo_surface_t *s) {
        return *reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s) +
                                                   y * cairo_image_surface_get_stride(s) + 4 * x) &
               0xFFFFFF;
      };
      differ += px(a) != px(b);
    }
  EXPECT_EQ(differ, 0);
  cairo_surface_destroy(a);
  cairo_surface_destroy(b);
  fs::remove_all(dir);
  MUI_DisposeObject(app);
}

}  // namespace
