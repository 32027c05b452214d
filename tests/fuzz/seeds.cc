// qiro-fuzz-seeds DIR: writes each fuzzer's seeds into DIR/<fuzzer>/ with the project's
// fixture writers: the sample and hostile documents, a font cache file, and argument lines,
// command lines and patterns of the kinds the program meets.
#include "tests/harness/fixtures.h"
#include "tests/harness/hostile_fixtures.h"
#include "tests/harness/text_fixtures.h"

#include "engine/fontcache.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = fixtures::fs;
using namespace std::string_literals;

static void writeSeeds(const fs::path &dir, const std::vector<std::string> &seeds) {
  fs::create_directories(dir);
  for (size_t i = 0; i < seeds.size(); i++)
    fixtures::writeFile(dir / ("seed-" + std::to_string(i)), seeds[i]);
}

static void bridgeSeeds(const fs::path &dir) {
  fixtures::TempDir scratch;
  std::vector<std::string> seeds;
  for (const fs::path &written :
       {fixtures::writeMultiPage(scratch / "a.pdf", 2), fixtures::writeRotated(scratch / "b.pdf"),
        fixtures::writeLinks(scratch / "c.pdf"), fixtures::writeOutlineEdges(scratch / "d.pdf"),
        fixtures::writeAnnotations(scratch / "e.pdf"), fixtures::writeSearchText(scratch / "f.pdf"),
        fixtures::writeDamagedPageTree(scratch / "g.pdf")})
    seeds.push_back(fixtures::readFile(written));
  for (const fixtures::HostileDocument &document : fixtures::hostileDocuments())
    if (document.bytes.size() < 64 * 1024)  // the fuzzer's own limit on an input's length
      seeds.push_back(document.bytes);
  writeSeeds(dir, seeds);
}

// A cache of two patterns whose font files are a file beside the seeds.
static void fontcacheSeeds(const fs::path &dir) {
  fs::create_directories(dir);
  fs::path font = dir.parent_path() / "font.ttf";
  fixtures::writeFile(font, "font");
  fontcache *cache = fcCacheAlloc();
  for (const char *family : {"Sans", "Serif Bold"}) {
    fontpattern *pattern = fcPatternAlloc();
    fcPatternAddString(pattern, QFC_FAMILY, family);
    fcPatternAddString(pattern, QFC_STYLE, "Regular");
    fcPatternAddString(pattern, QFC_FILE, font.c_str());
    fcPatternAddInteger(pattern, QFC_INDEX, 0);
    fcPatternAddInteger(pattern, QFC_WEIGHT, 200);
    fcAddPattern(cache, pattern);
  }
  bool saved = fcSave(cache, (dir / "seed-0").c_str()) == 1;
  fcDestroy(cache);
  if (!saved)
    throw std::runtime_error("cannot write the font cache seed");
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: qiro-fuzz-seeds DIR\n");
    return 2;
  }
  fs::path dir = argv[1];
  try {
    bridgeSeeds(dir / "bridge");
    fontcacheSeeds(dir / "fontcache");
    // The first byte picks the template: 0 the command line, 1 OPEN, 2 APPTOFRONT.
    writeSeeds(dir / "readargs",
               {"\0a.pdf b.pdf NEWAPP"s, "\0\"with space.pdf\" APPTOFRONT"s, "\1FILE=x.pdf NEWTAB"s,
                "\1FILE \"*\"q\" NEWTAB"s, "\2APPTOFRONT"s, "\0FILE"s});
    writeSeeds(dir / "commandport",
               {"OPEN FILE=a.pdf NEWTAB"s, "open \"with space.pdf\""s, "APPTOFRONT APPTOFRONT"s,
                "ABOUT"s, "SAVE extra"s, "NOSUCH x"s});
    writeSeeds(dir / "pattern", {"#?.(ttf|pfb)\0Font.ttf"s, "~(#?.info)\0a.info"s,
                                 "[a-z]#[0-9]?\0b12x"s, "'#'?%\0#?"s, "(a|b|(c|#d))\0cddd"s});
  } catch (const std::exception &e) {
    fprintf(stderr, "qiro-fuzz-seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
