// The system-font lookup as poppler reaches it: each run is a fresh process (fontcache_probe)
// with its own program directory, temporary directory and font directories, so that the
// first lookup of a run loads or builds the cache exactly as in the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

#include "fontcache_test.h"
#include "tests/harness/font_fixtures.h"

using namespace fctest;
namespace fs = std::filesystem;

namespace {

// One "font" record of the probe's output, split at its tabs in this order: name, path,
// substitute, then the three flags, of which only the text "1" counts as set.
struct Font {
  std::string name, path, substitute;
  bool bold, italic, oblique;
};

// The status stays -1 when the probe could not be started, so a test's check for 0 fails before it
// trusts the empty fields. The map is keyed by font name and a repeated record overwrites the
// earlier one, so a test that counts records has to look in the raw output.
struct ProbeRun {
  int status = -1;
  std::string output;
  std::map<std::string, Font> fonts;
  long ink = 0;
};

// The assigns of one run, each an environment override of the host's assign table.
class Lookup : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in order of declaration and the paths
  // below are built from it. For the same reason it is destroyed last.
  fixtures::TempDir dir;
  fs::path progdir = dir / "prog";
  fs::path tdir = dir / "t";
  fs::path fonts = dir / "fonts";
  // The directory that holds the fonts, not the assign itself. probe() passes its parent, so
  // /usr/share/fonts becomes /usr/share and "sys:fonts" leads back here. Any replacement therefore
  // has to be a directory named fonts.
  fs::path sys = "/usr/share/fonts";
  fs::path cacheFile = progdir / "qiro.fontcache";

  // The probe is given directories that already exist, so by default the cache can be saved beside
  // the program. The test of the fallback removes that directory again.
  void SetUp() override {
    fs::create_directories(progdir);
    fs::create_directories(tdir);
    fs::create_directories(fonts);
  }

  // Puts a system font file (a link to it) into the test's font directory.
  bool addFont(const std::string &relative, const std::string &as = "") {
    // An empty result means the machine lacks the font. The callers assert on the answer, so a
    // missing font fails those tests instead of skipping them.
    std::string path = systemFont(relative);
    if (path.empty())
      return false;
    // The link carries the name that the scan sees, so a font can appear under another name. A
    // name with a directory part needs that directory made first, and a name already in use makes
    // create_symlink throw.
    fs::create_symlink(path, fonts / (as.empty() ? fs::path(path).filename().string() : as));
    return true;
  }

  ProbeRun probe(const fs::path &pdf) {
    // The environment settings stand before the program in the shell command, so they hold for
    // this one process and leave the test's own environment alone. MOSSYS gets a directory that
    // nothing creates, which keeps fonts from there out of the result.
    std::ostringstream command;
    command << "QIRO_ASSIGN_PROGDIR='" << progdir.string() << "' QIRO_ASSIGN_T='" << tdir.string()
            << "' QIRO_ASSIGN_SYS='" << sys.parent_path().string() << "' QIRO_ASSIGN_MOSSYS='"
            << (dir / "none").string() << "' '" << FONTCACHE_PROBE << "' '" << pdf.string()
            << "' 2>/dev/null";
    ProbeRun run;
    FILE *out = popen(command.str().c_str(), "r");
    if (!out)
      return run;
    char line[4096];
    // Every line goes into the output, whatever its kind, so that tests can search for messages as
    // well as records.
    while (fgets(line, sizeof line, out)) {
      run.output += line;
      std::istringstream fields(line);
      std::string kind;
      // A line without a tab lands here whole, with its newline. That is why the ink line is
      // tested by its prefix: "ink 5321\n" gives "5321\n" after the cut, and stol stops at the
      // newline with 5321.
      std::getline(fields, kind, '\t');
      if (kind.rfind("ink ", 0) == 0)
        run.ink = std::stol(kind.substr(4));
      if (kind != "font")
        continue;
      Font f;
      std::string bold, italic, oblique;
      std::getline(fields, f.name, '\t');
      std::getline(fields, f.path, '\t');
      std::getline(fields, f.substitute, '\t');
      std::getline(fields, bold, '\t');
      std::getline(fields, italic, '\t');
      // The last field is read up to the newline, which removes it; otherwise the comparison with
      // "1" would fail for a set flag.
      std::getline(fields, oblique);
      f.bold = bold == "1";
      f.italic = italic == "1";
      f.oblique = oblique == "1";
      run.fonts[f.name] = f;
    }
    // The output is read to its end first, so the probe is not cut off while still writing. pclose
    // gives a wait status, not the bare exit code: it is 0 only for a normal exit with code 0.
    run.status = pclose(out);
    return run;
  }

  // Font directories are "sys:fonts": the test's own directory, or the machine's.
  void useTestFonts() { sys = fonts; }

  // Every call writes the same fonts.pdf, so a second call replaces the document of the first.
  // This works because a probe has ended before the next document is written.
  fs::path pdf(const std::vector<fixtures::FontLine> &lines) {
    return fixtures::writeFontsPdf(dir / "fonts.pdf", lines);
  }
};

std::string fileName(const std::string &path) {
  return fs::path(path).filename().string();
}

// Gives 0 when the file cannot be examined. Comparing two of these numbers tells whether the file
// at a path was replaced by a new one.
ino_t inodeOf(const fs::path &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// Runs on the machine's own font directory, since useTestFonts() is not called, and so has to skip
// where the expected faces are not installed.
TEST_F(Lookup, StandardFontsDrawWithMetricCompatibleFaces) {
  if (systemFont("X11/Type1/NimbusSans-Regular.pfb").empty())
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  ProbeRun run = probe(fixtures::writeNonEmbeddedFonts(dir / "standard.pdf"));
  ASSERT_EQ(run.status, 0) << run.output;
  struct Expect {
    const char *font, *file, *substitute;
  } expected[] = {
      {"Helvetica", "NimbusSans-Regular.pfb", "Helvetica"},
      {"Times-Roman", "NimbusRoman-Regular.pfb", "Times-Roman"},
      {"Courier", "NimbusMonoPS-Regular.pfb", "Courier"},
  };
  for (const Expect &e : expected) {
    // The count is asserted before the entry is read, because operator[] on the map would quietly
    // add an empty Font for a missing name.
    ASSERT_EQ(run.fonts.count(e.font), 1u) << e.font << " was not resolved by our lookup:\n"
                                           << run.output;
    EXPECT_EQ(fileName(run.fonts[e.font].path), e.file) << e.font;
    EXPECT_EQ(run.fonts[e.font].substitute, e.substitute) << e.font;
  }
  // Which file answers for this name depends on the fonts of the machine, so only the bold flag
  // and the existence of the file are checked.
  ASSERT_EQ(run.fonts.count("Arial,Bold"), 1u) << run.output;
  EXPECT_TRUE(run.fonts["Arial,Bold"].bold);
  EXPECT_TRUE(fs::is_regular_file(run.fonts["Arial,Bold"].path));
  // Guards against a face that is found but never reaches the page; the records alone would not
  // show that.
  EXPECT_GT(run.ink, 1000) << "the text was not drawn";
}

TEST_F(Lookup, TheFirstRunBuildsAndSavesTheCacheTheSecondReadsIt) {
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSans.ttf"));
  useTestFonts();
  fs::path file = pdf({{"DejaVuSans", true}});
  ProbeRun first = probe(file);
  ASSERT_EQ(first.status, 0);
  ASSERT_TRUE(fs::is_regular_file(cacheFile));
  EXPECT_NE(Cache(fcLoad(cacheFile.c_str())), nullptr);
  // T is only the fallback, so a save beside the program must leave nothing there.
  EXPECT_FALSE(fs::exists(tdir / "qiro.fontcache"));
  ino_t saved = inodeOf(cacheFile);

  ProbeRun second = probe(file);
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(inodeOf(cacheFile), saved) << "the second run wrote the cache again";
  ASSERT_EQ(second.fonts.count("DejaVuSans"), 1u) << second.output;
  EXPECT_EQ(second.fonts["DejaVuSans"].path, first.fonts["DejaVuSans"].path);
}

TEST_F(Lookup, ACacheThatCannotGoBesideTheProgramGoesToT) {
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSans.ttf"));
  useTestFonts();
  // fs::remove deletes only an empty directory, so this has to come before the first probe, which
  // would save a cache in it. Without the directory the save must go to T.
  fs::remove(progdir);
  ProbeRun run = probe(pdf({{"DejaVuSans", true}}));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.fonts.count("DejaVuSans"), 1u) << run.output;
  EXPECT_NE(Cache(fcLoad((tdir / "qiro.fontcache").c_str())), nullptr);
}

TEST_F(Lookup, ADamagedCacheIsRebuilt) {
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSans.ttf"));
  useTestFonts();
  fs::path file = pdf({{"DejaVuSans", true}});
  ASSERT_EQ(probe(file).status, 0);
  // The bytes of an undamaged cache serve as the reference: a rebuild over the same single font
  // has to give exactly these again.
  std::string good = fixtures::readFile(cacheFile);
  // The type byte patched below lies at offset 8 + 4 + 8 + 3 = 23, so this check keeps the write
  // inside the string.
  ASSERT_GT(good.size(), 40u);

  std::string wrongType = good;
  wrongType[8 + 4 + 8 + 3] = QFC_ETYPE_STRING;  // the first entry (an integer) claims to be text
  std::string gonePath = good;
  size_t at = gonePath.find("DejaVuSans.ttf");
  ASSERT_NE(at, std::string::npos);
  // Exchanging one letter, to "XejaVuSans.ttf", keeps every length and offset valid. Only the path
  // is wrong, so the cache can be noticed as stale only by looking for the file.
  gonePath[at] = 'X';
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {{"truncated", good.substr(0, good.size() / 2)},
               {"wrong type", wrongType},
               {"gone path", gonePath}};
  for (const Case &c : cases) {
    // Replaces the whole file, so each kind of damage is tried alone and not on top of the
    // previous one.
    fixtures::writeFile(cacheFile, c.bytes);
    ProbeRun run = probe(file);
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.fonts.count("DejaVuSans"), 1u) << c.what << "\n" << run.output;
    EXPECT_EQ(fixtures::readFile(cacheFile), good) << c.what << ": the cache was not rebuilt";
  }
}

// The bold name is asked for first, so the plain name that follows also shows that an earlier bold
// answer is not handed out for it.
TEST_F(Lookup, ABoldNameTakesTheBoldFace) {
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSans.ttf"));
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSans-Bold.ttf"));
  useTestFonts();
  ProbeRun run = probe(pdf({{"DejaVuSans,Bold", true}, {"DejaVuSans", true}}));
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.fonts.count("DejaVuSans,Bold"), 1u) << run.output;
  EXPECT_EQ(fileName(run.fonts["DejaVuSans,Bold"].path), "DejaVuSans-Bold.ttf");
  EXPECT_TRUE(run.fonts["DejaVuSans,Bold"].bold);
  EXPECT_EQ(fileName(run.fonts["DejaVuSans"].path), "DejaVuSans.ttf");
  EXPECT_FALSE(run.fonts["DejaVuSans"].bold);
}

// The serif face linked as times.ttf competes with the Nimbus file for Times-Roman and must lose.
// The Nimbus files lie in a subdirectory, so the test also needs the scan to descend.
TEST_F(Lookup, AStandardFontTakesTheFirstFileOfItsRow) {
  fs::create_directory(fonts / "type1");
  ASSERT_TRUE(addFont("X11/Type1/NimbusRoman-Regular.pfb", "type1/NimbusRoman-Regular.pfb"));
  ASSERT_TRUE(addFont("X11/Type1/NimbusRoman-Italic.pfb", "type1/NimbusRoman-Italic.pfb"));
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSerif.ttf", "times.ttf"));
  useTestFonts();
  ProbeRun run = probe(pdf({{"Times-Roman"}, {"Times-Italic"}}));
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.fonts.count("Times-Roman"), 1u) << run.output;
  EXPECT_EQ(run.fonts["Times-Roman"].path, (fonts / "type1/NimbusRoman-Regular.pfb").string());
  EXPECT_EQ(run.fonts["Times-Roman"].substitute, "Times-Roman");
  EXPECT_EQ(fileName(run.fonts["Times-Italic"].path), "NimbusRoman-Italic.pfb");
  EXPECT_TRUE(run.fonts["Times-Italic"].italic);
}

TEST_F(Lookup, ObliqueStandardFontsTakeTheirSlantedFaces) {
  for (const char *file : {"NimbusSans-Regular.pfb", "NimbusSans-Italic.pfb", "NimbusSans-Bold.pfb",
                           "NimbusSans-BoldItalic.pfb"})
    ASSERT_TRUE(addFont(std::string("X11/Type1/") + file)) << file;
  useTestFonts();
  ProbeRun run = probe(pdf({{"Helvetica"}, {"Helvetica-Oblique"}, {"Helvetica-BoldOblique"}}));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(fileName(run.fonts["Helvetica"].path), "NimbusSans-Regular.pfb") << run.output;
  EXPECT_EQ(fileName(run.fonts["Helvetica-Oblique"].path), "NimbusSans-Italic.pfb") << run.output;
  // The flag follows the requested name, although the chosen file calls itself Italic.
  EXPECT_TRUE(run.fonts["Helvetica-Oblique"].oblique);
  EXPECT_EQ(fileName(run.fonts["Helvetica-BoldOblique"].path), "NimbusSans-BoldItalic.pfb")
      << run.output;
}

TEST_F(Lookup, AnUnknownFamilyFallsBackToTimesOrCourier) {
  ASSERT_TRUE(addFont("X11/Type1/NimbusRoman-Regular.pfb"));
  ASSERT_TRUE(addFont("X11/Type1/NimbusMonoPS-Regular.pfb"));
  useTestFonts();
  // The second line differs in its name and in its third value, 33, which is 32 with the lowest
  // bit set. It must get the monospaced face while the first gets the Roman one.
  ProbeRun run = probe(pdf({{"Qwerty", true, 32}, {"Qwertymono", true, 33}}));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(fileName(run.fonts["Qwerty"].path), "NimbusRoman-Regular.pfb") << run.output;
  EXPECT_EQ(fileName(run.fonts["Qwertymono"].path), "NimbusMonoPS-Regular.pfb") << run.output;
}

// The same font is listed twice, but only a lookup that searches the fonts prints a record, so one
// record means that the second request was answered from memory.
TEST_F(Lookup, ASecondRequestForAFontIsAnsweredFromTheList) {
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSans.ttf"));
  useTestFonts();
  ProbeRun run = probe(pdf({{"DejaVuSans", true}, {"DejaVuSans", true}}));
  ASSERT_EQ(run.status, 0);
  size_t records = 0;
  // Counts in the raw output, because the map would merge two records of one name. The search
  // restarts one character after each hit, and the tabs around the name keep longer names such as
  // "DejaVuSans,Bold" out of the count.
  for (size_t at = 0; (at = run.output.find("font\tDejaVuSans\t", at)) != std::string::npos; at++)
    records++;
  EXPECT_EQ(records, 1u) << run.output;
}

TEST_F(Lookup, AnUnknownFileExtensionIsReportedAndTheListIsSearchedInexactly) {
  // A cache file (as another run could have left it) with a bold face and an .otf face.
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSans-Bold.ttf"));
  // The file really has to exist: a cached path that leads nowhere makes the lookup rebuild the
  // cache, as ADamagedCacheIsRebuilt shows, and the entries made here would be lost.
  fs::path otf = dir / "Qotf.otf";
  fs::copy_file(systemFont("truetype/dejavu/DejaVuSans.ttf"), otf);
  Cache cache(fcCacheAlloc());
  fcAddPattern(cache.get(), makePattern({{QFC_FAMILY, "Qotf"},
                                         {QFC_FILE, (fonts / "DejaVuSans-Bold.ttf").string()}},
                                        {{QFC_WEIGHT, 200}}));
  fcAddPattern(cache.get(),
               makePattern({{QFC_FAMILY, "Qotf"}, {QFC_FILE, otf.string()}}, {{QFC_WEIGHT, 80}}));
  // Saved where the probe looks first, so the run loads these two patterns instead of scanning the
  // directory.
  ASSERT_EQ(fcSave(cache.get(), cacheFile.c_str()), 1);
  useTestFonts();

  // This run is the baseline for the ink. The second run draws the same line and one more, so more
  // ink there can only come from Qotf being drawn.
  ProbeRun bold = probe(pdf({{"Qotf,Bold", true}}));
  ProbeRun both = probe(pdf({{"Qotf,Bold", true}, {"Qotf", true}}));
  ASSERT_EQ(bold.status, 0);
  ASSERT_EQ(both.status, 0);
  std::string line = "******Fontcache:unknown font name extension:" + otf.string() + "\n";
  EXPECT_EQ(bold.output.find(line), std::string::npos);
  EXPECT_NE(both.output.find(line), std::string::npos) << both.output;
  EXPECT_EQ(both.fonts.count("Qotf"), 0u) << "an answer from the list is not recorded again";
  EXPECT_GT(both.ink, bold.ink) << "Qotf was not drawn with the face found earlier for Qotf,Bold";
}

// Both documents differ only in the collection name. With a single font installed the path must be
// the same for both, so the message is the one thing that tells them apart.
TEST_F(Lookup, ACidFontAsksForTheLanguageOfItsCollection) {
  ASSERT_TRUE(addFont("truetype/dejavu/DejaVuSans.ttf"));
  useTestFonts();
  ProbeRun known = probe(pdf({{"QiroCID", false, 4, "Adobe-Japan1"}}));
  ProbeRun unknown = probe(pdf({{"QiroCID", false, 4, "Qiro-Foo"}}));
  ASSERT_EQ(known.status, 0);
  ASSERT_EQ(unknown.status, 0);
  const std::string message =
      "error Unknown CID font collection, please report to poppler bugzilla.\n";
  EXPECT_EQ(known.output.find(message), std::string::npos) << known.output;
  EXPECT_NE(unknown.output.find(message), std::string::npos) << unknown.output;
  ASSERT_EQ(known.fonts.count("QiroCID"), 1u) << known.output;
  EXPECT_EQ(known.fonts["QiroCID"].path, unknown.fonts["QiroCID"].path)
      << "the language changed the choice";
}

// The font directory exists but is empty. Every request must fail cleanly: the probe still ends
// with 0 and prints no record.
TEST_F(Lookup, WithoutAnyFontsNothingIsResolvedAndNothingBreaks) {
  useTestFonts();
  ProbeRun run = probe(fixtures::writeNonEmbeddedFonts(dir / "standard.pdf"));
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(run.fonts.empty()) << run.output;
}
