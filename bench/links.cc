// qiro-bench links FILE PAGE [--scale S]: renders the page at that scale, probes every pixel
// of the render for a link and prints each link found with the pixels it covers and its
// target page (0: none): {"links":[{"x1":..,"y1":..,"x2":..,"y2":..,"page":N},...]}, in the
// order of their first pixel, row by row. A render of more than a million pixels is probed
// on a grid of about a million, so the extents are those of the probes that hit.
#include "bench.h"
#include "document_text.h"
#include "engine/poppler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

struct FoundLink {
  void *link;
  int x1, y1, x2, y2;
};

static constexpr double probesAtMost = 1 << 20;

static std::vector<FoundLink> probeLinks(void *doc, int page, double scale) {
  std::vector<FoundLink> found;
  int width = pdfGetBitmapWidth(doc), height = pdfGetBitmapHeight(doc);
  double pixels = static_cast<double>(width) * height;
  int step =
      pixels > probesAtMost ? static_cast<int>(std::ceil(std::sqrt(pixels / probesAtMost))) : 1;
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += step) {
      void *link = pdfFindLink(doc, page, x, y, scale, 0);
      if (!link)
        continue;
      auto known = std::find_if(found.begin(), found.end(),
                                [link](const FoundLink &f) { return f.link == link; });
      if (known == found.end()) {
        found.push_back({link, x, y, x, y});
        continue;
      }
      known->x1 = std::min(known->x1, x);
      known->x2 = std::max(known->x2, x);
      known->y2 = y;
    }
  }
  return found;
}

static int links(const bench::Args &args) {
  std::optional<int> pageArgument =
      args.positional().size() == 2 ? bench::wholeNumber(args.positional()[1]) : std::nullopt;
  double scale = args.number("scale", 1.0);
  if (!pageArgument || !args.error().empty() || !(scale > 0)) {
    fprintf(stderr, "usage: qiro-bench links FILE PAGE [--scale S]\n");
    return 2;
  }
  const int page = *pageArgument;
  harness::Document doc = bench::openDocument("links", args.positional()[0]);
  if (!doc)
    return 1;
  if (!bench::checkPage("links", doc.get(), page)) {
    return 2;
  }
  if (!pdfDisplayPageSlice(doc.get(), page, scale, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr)) {
    fprintf(stderr, "qiro-bench links: page %d could not be rendered\n", page);
    return 1;
  }
  std::string json = "{\"links\":[";
  for (const FoundLink &f : probeLinks(doc.get(), page, scale)) {
    json += json.back() == '[' ? "{" : ",{";
    json += "\"x1\":" + std::to_string(f.x1) + ",\"y1\":" + std::to_string(f.y1) +
            ",\"x2\":" + std::to_string(f.x2) + ",\"y2\":" + std::to_string(f.y2) +
            ",\"page\":" + std::to_string(pdfGetActionPageFromLink(doc.get(), f.link)) + "}";
  }
  printf("%s]}\n", json.c_str());
  return 0;
}

QIRO_BENCH_COMMAND(links, links, "FILE PAGE [--scale S]", {"--scale"});
