// The headless back end: injected input, the virtual clock, the main task's signal and pixels.
#include "host/display/headless/headless.h"
#include "host/exec.h"
#include "host/graphics.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qiro::display;

namespace {

// Drives the headless display with injected input and a clock that the tests move by hand, then
// checks the queued events, the main task's signal and the window's pixels. The display is one
// shared object, while each test gets its own window. SetUp therefore empties the queue and clears
// the signal, so that nothing from opening the window or from an earlier test is counted. drain()
// takes all that is queued, in order.
struct Headless : ::testing::Test {
  HeadlessDisplay &d = HeadlessDisplay::get();
  // The initializer uses d, so this has to stay declared after it.
  std::unique_ptr<Window> w = d.openWindow({"Test", 64, 48});
  void SetUp() override {
    Event e;
    while (d.poll(e)) {
    }
    SetSignal(0, d.signal());
  }
  std::vector<Event> drain() {
    std::vector<Event> v;
    Event e;
    while (d.poll(e))
      v.push_back(e);
    return v;
  }
};

TEST_F(Headless, ClickGivesMoveThenPressAndReleaseWithButtonQualifier) {
  d.click(w.get(), 10, 12);
  auto ev = drain();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, Event::Kind::MouseMove);
  EXPECT_EQ(ev[1].kind, Event::Kind::MouseButton);
  EXPECT_EQ(ev[1].code, kSelectDown);
  // The qualifier describes the state after the event: set with the press, already clear with the
  // release.
  EXPECT_EQ(ev[1].qualifier & qualifier::LeftButton, qualifier::LeftButton);
  EXPECT_EQ(ev[2].code, kSelectUp);
  EXPECT_EQ(ev[2].qualifier & qualifier::LeftButton, 0);
  for (const Event &e : ev) {
    EXPECT_EQ(e.window, w.get());
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 12);
  }
}

TEST_F(Headless, KeysAndWheelUseRawCodesWithReleases) {
  d.key(w.get(), rawkey::Space, qualifier::LShift);
  d.wheel(w.get(), 1);
  d.wheel(w.get(), -1);
  auto ev = drain();
  ASSERT_EQ(ev.size(), 6u);
  // A release is the press code with 0x80 added, so 0x40 is followed by 0xC0. A wheel step has no
  // real release but sends the pair all the same, 0x7B for 1 and 0x7A for -1.
  const uint16_t codes[] = {0x40, 0xC0, 0x7B, 0xFB, 0x7A, 0xFA};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(ev[i].kind, Event::Kind::RawKey);
    EXPECT_EQ(ev[i].code, codes[i]) << i;
  }
  EXPECT_EQ(ev[0].qualifier & qualifier::LShift, qualifier::LShift);
}

TEST_F(Headless, InputSignalsTheMainTask) {
  EXPECT_NE(d.signal(), 0u);
  d.type(w.get(), "\xC3\xA9");
  // SetSignal returns the old state and clears the bit in one call, so a later check would see
  // only a new signal.
  EXPECT_EQ(SetSignal(0, d.signal()) & d.signal(), d.signal());
  auto ev = drain();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].text, "\xC3\xA9");
}

TEST_F(Headless, WakeTimeSignalsOnlyWhenTheVirtualClockReachesIt) {
  const uint64_t t0 = d.now();
  d.wakeAt(t0 + 150);
  // One tick short of the wake time nothing may fire; the next advance of 1 reaches it exactly.
  d.advance(149);
  EXPECT_EQ(SetSignal(0, d.signal()) & d.signal(), 0u);
  d.advance(1);
  EXPECT_EQ(d.now(), t0 + 150);
  EXPECT_EQ(SetSignal(0, d.signal()) & d.signal(), d.signal());
  d.advance(500);  // fired once only
  EXPECT_EQ(SetSignal(0, d.signal()) & d.signal(), 0u);
}

TEST_F(Headless, EarlierWakeWinsAndZeroCancels) {
  const uint64_t t0 = d.now();
  d.wakeAt(t0 + 100);
  d.wakeAt(t0 + 50);
  // The clock stands at 60, past the wake at 50 but before the one at 100, so a signal here comes
  // from the earlier time.
  d.advance(60);
  EXPECT_NE(SetSignal(0, d.signal()) & d.signal(), 0u);
  d.wakeAt(t0 + 100);
  // Zero withdraws the pending time, so moving the clock on to 160 brings no signal.
  d.wakeAt(0);
  d.advance(100);
  EXPECT_EQ(SetSignal(0, d.signal()) & d.signal(), 0u);
}

TEST_F(Headless, UserResizeKeepsPixelsAndReports) {
  RastPort rp(w->surface());
  SetAPenColor(&rp, 0xFFFF0000);
  RectFill(&rp, 0, 0, 9, 9);
  d.userResize(w.get(), 100, 80);
  auto ev = drain();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].kind, Event::Kind::Resize);
  EXPECT_EQ(ev[0].width, 100);
  EXPECT_EQ(w->width(), 100);
  EXPECT_EQ(cairo_image_surface_get_width(w->surface()), 100);
  EXPECT_EQ(HeadlessDisplay::pixel(w.get(), 5, 5), 0xFFFF0000u);
  // This point lies outside the old 64 by 48 area; newly gained pixels are opaque black.
  EXPECT_EQ(HeadlessDisplay::pixel(w.get(), 90, 70), 0xFF000000u);
}

TEST_F(Headless, SizeLimitsClampResizes) {
  w->setSizeLimits(50, 40, 70, 60);
  // The limits are least width and height, then greatest: 10 is raised to 50 and 100 is cut to 60.
  w->resize(10, 100);
  EXPECT_EQ(w->width(), 50);
  EXPECT_EQ(w->height(), 60);
}

TEST_F(Headless, ClosingAWindowDropsItsQueuedEvents) {
  auto other = d.openWindow({"Other", 10, 10});
  d.click(other.get(), 1, 1);
  d.userClose(w.get());
  // Destroying the window takes its three click events out of the queue, and just the close
  // request for w is left.
  other.reset();
  auto ev = drain();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].kind, Event::Kind::Close);
  EXPECT_EQ(ev[0].window, w.get());
}

TEST_F(Headless, SavedPngHoldsTheWindowPixels) {
  RastPort rp(w->surface());
  SetAPenColor(&rp, 0xFF336699);
  RectFill(&rp, 3, 4, 20, 30);
  const auto path = std::filesystem::temp_directory_path() / "qiro_headless_test.png";
  ASSERT_TRUE(HeadlessDisplay::savePng(w.get(), path.string()));
  cairo_surface_t *png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 64);
  const auto *data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  // Rows are stride bytes apart and a pixel takes 4 bytes. Point 10,10 is inside the filled
  // rectangle, and 40,40 is outside it.
  EXPECT_EQ(*reinterpret_cast<const uint32_t *>(data + 10 * stride + 4 * 10), 0xFF336699u);
  EXPECT_EQ(*reinterpret_cast<const uint32_t *>(data + 40 * stride + 4 * 40), 0xFF000000u);
  cairo_surface_destroy(png);
  std::filesystem::remove(path);
}

TEST_F(Headless, UngetPutsAnEventBackInFront) {
  d.key(w.get(), rawkey::Escape);
  Event first;
  ASSERT_TRUE(d.poll(first));
  // The release is still queued at this point, so the press must go in front of it, not to the
  // end.
  d.unget(first);
  auto ev = drain();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].code, rawkey::Escape);
  EXPECT_EQ(ev[1].code, rawkey::Escape | kKeyUp);
}

TEST_F(Headless, ClipboardKeepsText) {
  d.setClipboardText("Seite \xC3\xA4");
  EXPECT_EQ(d.clipboardText(), "Seite \xC3\xA4");
}

}  // namespace
