// qiro-bench render FILE [--first A] [--last B] [--scale S] [--rotate DEG] [--png PREFIX]
// [--peer] [--peer-mupdf]: renders whole pages through the bridge as the render thread does,
// one JSON line per page and a summary line, optionally timing pdftocairo and mutool on the
// same pages in the same run.
#include "bench.h"
#include "engine/poppler.h"
#include "tests/harness/document.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

// Renders a range of pages one after another into the document's own bitmap, timing each call, and
// prints a JSON line per page followed by a summary. The command fills a RenderJob, renderPages
// turns it into a total, and peerFields sets that total against another program given the same
// page range and scale. The last page is settled only once the document is open, because its
// default is the page count.
struct RenderJob {
  std::string file;
  int first, last;
  double scale;
  int rotate;
};

// The surface wraps the bitmap's pixels without copying them, so it has to be destroyed before the
// document renders again or goes away. A surface that could not be created also ends as false,
// since cairo hands its error status on to the write.
static bool writePng(void *doc, const std::string &path) {
  pdfBitmap bm;
  pdfGetBitmap(doc, &bm);
  cairo_surface_t *surface = cairo_image_surface_create_for_data(bm.data, CAIRO_FORMAT_ARGB32,
                                                                 bm.width, bm.height, bm.stride);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

// Total ms of our renders, or nothing after a failure (already reported).
static std::optional<double> renderPages(void *doc, const RenderJob &job,
                                         const std::string &pngPrefix) {
  double total = 0;
  for (int page = job.first; page <= job.last; page++) {
    auto start = std::chrono::steady_clock::now();
    int done = pdfDisplayPageSlice(doc, page, job.scale, job.rotate, 1, 0, 0, -1, -1, -1, -1,
                                   nullptr, nullptr);
    // The clock is read before the printing and the PNG writing below, so neither counts towards
    // the total.
    double took = bench::elapsedMs(start);
    if (!done) {
      fprintf(stderr, "qiro-bench render: page %d could not be rendered\n", page);
      return std::nullopt;
    }
    total += took;
    printf("{\"page\":%d,\"ms\":%s,\"width\":%d,\"height\":%d}\n", page, bench::ms(took).c_str(),
           pdfGetBitmapWidth(doc), pdfGetBitmapHeight(doc));
    // Prefix "out" and page 3 give out-3.png; an empty prefix turns the writing off.
    std::string png = pngPrefix + "-" + std::to_string(page) + ".png";
    if (!pngPrefix.empty() && !writePng(doc, png)) {
      fprintf(stderr, "qiro-bench render: cannot write %s\n", png.c_str());
      return std::nullopt;
    }
  }
  return total;
}

// Wall time of a peer program rendering the same pages to PNG files in a scratch directory.
static std::optional<double> timePeer(const RenderJob &job, bool mupdf) {
  // mkdtemp fills in the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char scratchName[] = "/tmp/qiro-bench-XXXXXX";
  if (!mkdtemp(scratchName))
    return std::nullopt;
  fs::path scratch = scratchName;
  // Scale 1 is 72 dpi, one pixel per PDF point, so 1.5 asks the peer for 108. bench::ms serves
  // only to format the number here.
  std::string dpi = bench::ms(72.0 * job.scale);
  std::string first = std::to_string(job.first), last = std::to_string(job.last);
  std::optional<double> took =
      mupdf ? bench::timeProgram({"mutool", "draw", "-q", "-r", dpi, "-o",
                                  (scratch / "p-%d.png").string(), job.file, first + "-" + last})
            : bench::timeProgram({"pdftocairo", "-png", "-r", dpi, "-f", first, "-l", last,
                                  job.file, (scratch / "p").string()});
  // The directory goes whether or not the peer succeeded, and a failed removal does not discard
  // the measurement.
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return took;
}

// Gives a fragment with a leading comma for the still open summary object, or an empty string,
// which leaves the JSON valid. A missing mutool is passed over silently, while a peer that fails
// is reported. The ratio is our time over the peer's: 50 ms against 100 ms gives 0.5, so below 1
// we are faster.
static std::string peerFields(const RenderJob &job, double ours, bool mupdf) {
  const char *program = mupdf ? "mutool" : "pdftocairo";
  if (mupdf && !bench::haveProgram(program))
    return "";
  std::optional<double> peer = timePeer(job, mupdf);
  if (!peer) {
    fprintf(stderr, "qiro-bench render: %s failed\n", program);
    return "";
  }
  std::string time = mupdf ? "mupdf_ms" : "peer_ms", ratio = mupdf ? "ratio_mupdf" : "ratio";
  return ",\"" + time + "\":" + bench::ms(*peer) + ",\"" + ratio + "\":" + bench::ms(ours / *peer);
}

// Returns 2 for arguments it cannot use and 1 when opening or rendering fails. A failed peer only
// loses its fields and leaves the status at 0.
static int render(const bench::Args &args) {
  if (args.positional().size() != 1) {
    fprintf(stderr, "usage: qiro-bench render %s\n", bench::commands().at("render").usage.c_str());
    return 2;
  }
  RenderJob job{args.positional()[0], args.integer("first", 1), 0, args.number("scale", 1.0),
                args.integer("rotate", 0)};
  harness::Document doc(job.file);
  if (!doc) {
    fprintf(stderr, "qiro-bench render: cannot open %s\n", job.file.c_str());
    return 1;
  }
  job.last = args.integer("last", pdfGetPagesNum(doc.get()));
  // Written as !(scale > 0) so that a NaN is refused too; scale <= 0 would let it through.
  if (!args.error().empty() || job.first < 1 || job.last > pdfGetPagesNum(doc.get()) ||
      job.first > job.last || !(job.scale > 0)) {
    fprintf(stderr, "qiro-bench render: %s\n",
            args.error().empty() ? "pages or scale out of range" : args.error().c_str());
    return 2;
  }
  std::optional<double> total = renderPages(doc.get(), job, args.text("png", ""));
  if (!total)
    return 1;

  // The closing brace is left to the final printf so that peer fields can still be appended.
  std::string summary = "{\"pages\":" + std::to_string(job.last - job.first + 1) +
                        ",\"total_ms\":" + bench::ms(*total);
  if (args.has("peer"))
    summary += peerFields(job, *total, false);
  if (args.has("peer-mupdf"))
    summary += peerFields(job, *total, true);
  printf("%s}\n", summary.c_str());
  return 0;
}

QIRO_BENCH_COMMAND(
    render, render,
    "FILE [--first A] [--last B] [--scale S] [--rotate DEG] [--png PREFIX] [--peer] [--peer-mupdf]",
    {"--first", "--last", "--scale", "--rotate", "--png", "--peer", "--peer-mupdf"},
    {"peer", "peer-mupdf"});
