// qiro-bench fonts [FILE]: the font cache's costs on this machine. Builds the cache from the
// font directories (build_ms, faces), reads it back from its file (load_ms), then renders the
// first page of FILE (default: a document whose standard fonts are not embedded) with the
// lookup's cache file in place (render_ms: open and first render, cache load and lookups
// included), and times pdftocairo on the same page in the same run (peer_ms; ratio =
// render_ms / peer_ms). matches: every non-embedded font of the first page and the file our
// lookup answered with (null when it found none).
#include "bench.h"
#include "engine/poppler.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <FontInfo.h>
#include <PDFDoc.h>
#include <goo/GooString.h>

#include "engine/GlobalParamsSystemFonts.h"
#include "engine/fontcache.h"
#include "tests/harness/font_fixtures.h"
#include "tests/harness/document.h"

namespace fs = std::filesystem;

namespace {

std::string jsonText(const std::string &text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

int countPatterns(fontcache *cache) {
  int n = 0;
  fcForEachPattern(cache, [&](fontpattern *) { n++; });
  return n;
}

// The fastest of a few loads of the file, so that one cold read does not decide.
std::optional<double> timeLoad(const fs::path &file) {
  std::optional<double> best;
  for (int round = 0; round < 5; round++) {
    auto start = std::chrono::steady_clock::now();
    fontcache *cache = fcLoad(file.c_str());
    double took = bench::elapsedMs(start);
    if (!cache)
      return std::nullopt;
    fcDestroy(cache);
    best = best ? std::min(*best, took) : took;
  }
  return best;
}

// The fonts of the first page that the document does not embed, as "font"/"file" pairs.
std::string matchesOf(const std::string &file) {
  PDFDoc doc(std::make_unique<GooString>(file));
  std::map<std::string, std::string> answered;
  for (const sysfontrecord &r : sysFontRecords())
    answered.emplace(r.name, r.path);
  std::string json;
  FontInfoScanner scanner(&doc, 0);
  for (FontInfo *font : scanner.scan(1)) {
    if (!font->getEmbedded() && font->getName()) {
      auto it = answered.find(*font->getName());
      json += std::string(json.empty() ? "" : ",") + "{\"font\":" + jsonText(*font->getName()) +
              ",\"file\":" + (it == answered.end() ? "null" : jsonText(it->second)) + "}";
    }
    delete font;
  }
  return "[" + json + "]";
}

int fonts(const bench::Args &args) {
  if (args.positional().size() > 1 || !args.error().empty()) {
    fprintf(stderr, "usage: qiro-bench fonts %s\n", bench::commands().at("fonts").usage.c_str());
    return 2;
  }
  fixtures::TempDir scratch;
  std::string file = args.positional().empty()
                         ? fixtures::writeNonEmbeddedFonts(scratch / "fonts.pdf").string()
                         : args.positional()[0];

  auto start = std::chrono::steady_clock::now();
  fontcache *cache = fcCreate(sysFontDirs);
  double buildMs = bench::elapsedMs(start);
  if (!cache) {
    fprintf(stderr, "qiro-bench fonts: the font directories could not be scanned\n");
    return 1;
  }
  int faces = countPatterns(cache);
  fs::path saved = scratch / "qiro.fontcache";
  bool warm = fcSave(cache, saved.c_str()) &&
              (fcSave(cache, sysFontCacheFiles[0]) || fcSave(cache, sysFontCacheFiles[1]));
  fcDestroy(cache);
  std::optional<double> loadMs = timeLoad(saved);
  if (!warm || !loadMs) {
    fprintf(stderr, "qiro-bench fonts: the cache file could not be written and read back\n");
    return 1;
  }

  start = std::chrono::steady_clock::now();
  harness::Document doc(file);
  bool rendered = doc.get() && pdfDisplayPageSlice(doc.get(), 1, 1.0, 0, 1, 0, 0, -1, -1, -1, -1,
                                                   nullptr, nullptr);
  double renderMs = bench::elapsedMs(start);
  if (!rendered) {
    fprintf(stderr, "qiro-bench fonts: cannot render the first page of %s\n", file.c_str());
    return 1;
  }
  std::optional<double> peerMs = bench::timeProgram(
      {"pdftocairo", "-png", "-r", "72", "-f", "1", "-l", "1", file, (scratch / "peer").string()});
  if (!peerMs) {
    fprintf(stderr, "qiro-bench fonts: pdftocairo failed\n");
    return 1;
  }
  printf(
      "{\"faces\":%d,\"build_ms\":%s,\"load_ms\":%s,\"render_ms\":%s,\"peer_ms\":%s,\"ratio\":%s,"
      "\"matches\":%s}\n",
      faces, bench::ms(buildMs).c_str(), bench::ms(*loadMs).c_str(), bench::ms(renderMs).c_str(),
      bench::ms(*peerMs).c_str(), bench::ms(renderMs / *peerMs).c_str(), matchesOf(file).c_str());
  return 0;
}

}  // namespace

QIRO_BENCH_COMMAND(fonts, fonts, "[FILE]", {}, {});
