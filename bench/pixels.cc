// qiro-bench pixels: the page view's draw path. A rendered page (cairo ARGB32, and its grey
// copy) is written into a window-sized rast port with WritePixelArray, scrolled a step at a
// time, as a document view does while the user scrolls. The peer is a plain row-by-row
// memcpy of the same visible pixels, measured in the same run.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench.h"
#include "host/graphics.h"

namespace {

int pixels(const bench::Args &args) {
  const int width = args.integer("width", 1200), height = args.integer("height", 1700);
  const int winW = args.integer("window-width", 1000), winH = args.integer("window-height", 800);
  const int frames = args.integer("frames", 200);
  std::vector<uint32_t> argb(size_t(width) * height);
  std::vector<unsigned char> grey(size_t(width) * height);
  for (size_t i = 0; i < argb.size(); ++i) {
    grey[i] = static_cast<unsigned char>(i * 7);
    argb[i] = 0xFF000000u | grey[i] * 0x010101u;
  }
  cairo_surface_t *win = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, winW, winH);
  RastPort rp(win);
  const int range = std::max(1, height - winH);
  auto run = [&](auto &&frame) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f)
      frame(-(f * 37 % range));
    return bench::elapsedMs(start);
  };
  const double argbMs = run([&](int y) {
    WritePixelArray(argb.data(), 0, 0, 4 * width, &rp, 0, y, width, height, RECTFMT_ARGB);
  });
  const double greyMs = run([&](int y) {
    WritePixelArray(grey.data(), 0, 0, width, &rp, 0, y, width, height, RECTFMT_GREY8);
  });
  cairo_surface_flush(win);
  unsigned char *dst = cairo_image_surface_get_data(win);
  const int stride = cairo_image_surface_get_stride(win);
  const double peerMs = run([&](int y) {
    for (int row = 0; row < winH; ++row)
      std::memcpy(dst + size_t(row) * stride, argb.data() + size_t(row - y) * width,
                  4 * size_t(std::min(winW, width)));
  });
  cairo_surface_mark_dirty(win);
  cairo_surface_destroy(win);
  printf(
      "{\"frames\":%d,\"argb_ms\":%s,\"grey_ms\":%s,\"memcpy_ms\":%s,\"argb_ratio\":%.2f,\"grey_"
      "ratio\":%.2f}\n",
      frames, bench::ms(argbMs).c_str(), bench::ms(greyMs).c_str(), bench::ms(peerMs).c_str(),
      argbMs / std::max(peerMs, 1e-3), greyMs / std::max(peerMs, 1e-3));
  return 0;
}

}  // namespace

QIRO_BENCH_COMMAND(pixels, pixels,
                   "[--width N] [--height N] [--window-width N] [--window-height N] [--frames N]",
                   {"--width", "--height", "--window-width", "--window-height", "--frames"});
