// The font directory scan and the face query, on the font files of Debian's font packages.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fontcache_test.h"
#include "tests/harness/font_fixtures.h"

using namespace fctest;
namespace fs = std::filesystem;

namespace {

// The pattern of one font file, queried as the scan does.
Pattern query(const std::string &path) {
  FT_Library library;
  FT_Face face;
  // Without a library there is nothing to release, so this returns at once; a font that cannot be
  // opened goes on to the release below and also yields an empty pattern.
  if (FT_Init_FreeType(&library))
    return nullptr;
  Pattern pattern;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    // The face only has to live during this call. The pattern is read by the tests after face and
    // library are gone, so it must hold its own copies of the names.
    pattern.reset(fcQueryFace(face, path.c_str(), 0));
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return pattern;
}

// Collects the strings of one element in the order they were added, from number 0 up to the first
// nullptr. This relies on the numbers having no gaps.
std::vector<std::string> texts(fontpattern *p, int element) {
  std::vector<std::string> found;
  for (int id = 0; const char *s = fcPatternGetString(p, element, id); id++)
    found.push_back(s);
  return found;
}

}  // namespace

TEST(Scan, OnlyTrueTypeAndType1BinaryFilesAreScanned) {
  std::string ttf = systemFont("truetype/dejavu/DejaVuSans.ttf"),
              pfb = systemFont("X11/Type1/NimbusSans-Regular.pfb");
  if (ttf.empty() || pfb.empty())
    GTEST_SKIP() << "fonts-dejavu-core or fonts-urw-base35 is not installed";
  fixtures::TempDir dir;
  fs::create_directory(dir / "sub");
  // All four are copies of the same valid font, so only the extension can keep a file out. The
  // upper-case name shows that case does not matter.
  for (const char *name : {"FONT.TTF", "a.otf", "b.ttc", "c.pfa"})
    fs::copy_file(ttf, dir / name);
  fs::copy_file(pfb, dir / "sub" / "d.pfb");
  // Has an accepted extension but cannot be opened as a font; the scan must pass over it and go
  // on.
  fixtures::writeFile(dir / "broken.ttf", "not a font");

  // The list ends with nullptr. The missing directory stands first, so the scan has to get past it
  // to find anything.
  const char *dirs[] = {"/nonexistent/fonts", dir.path().c_str(), nullptr};
  Cache cache(fcCreate(dirs));
  ASSERT_NE(cache, nullptr);
  // A set, because the order in which a directory is read is not fixed.
  std::set<std::string> files;
  fcForEachPattern(cache.get(),
                   [&](fontpattern *p) { files.insert(fcPatternGetString(p, QFC_FILE, 0)); });
  EXPECT_EQ(files,
            (std::set<std::string>{(dir / "FONT.TTF").string(), (dir / "sub" / "d.pfb").string()}));
}

TEST(Scan, ATrueTypeFaceTakesItsFamilyFromFreeTypeAndItsOtherNamesFromTheNameTable) {
  std::string path = systemFont("truetype/dejavu/DejaVuSans.ttf");
  if (path.empty())
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  Pattern p = query(path);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(texts(p.get(), QFC_FAMILY), std::vector<std::string>{"DejaVu Sans"});
  EXPECT_EQ(texts(p.get(), QFC_FULLNAME), std::vector<std::string>{"DejaVu Sans"});
  // The word is there twice because both sources add a style, and the second is kept although it
  // is equal. Family and full name above appear once.
  EXPECT_EQ(texts(p.get(), QFC_STYLE),
            (std::vector<std::string>{"Book", "Book"}));  // name table, then FreeType
  EXPECT_EQ(texts(p.get(), QFC_FILE), std::vector<std::string>{path});
  EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_INDEX, 0), 0);
  EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WEIGHT, 0), 80);  // OS/2 weight class 400
  EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WIDTH, 0), 100);
  EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_SLANT, 0), 0);
}

TEST(Scan, WeightAndWidthComeFromTheOS2Table) {
  struct Case {
    const char *file;
    int weight, width;
  } cases[] = {
      {"truetype/dejavu/DejaVuSans-ExtraLight.ttf", 40, 100},     // weight class 200
      {"truetype/dejavu/DejaVuSansCondensed-Bold.ttf", 200, 87},  // 700, width class 4
  };
  for (const Case &c : cases) {
    std::string path = systemFont(c.file);
    if (path.empty())
      continue;
    Pattern p = query(path);
    ASSERT_NE(p, nullptr) << c.file;
    EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WEIGHT, 0), c.weight) << c.file;
    EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WIDTH, 0), c.width) << c.file;
  }
}

// The weight and slant expected here follow the word in the style, with Regular giving 80 and 0.
// Italic gives a slant of 100 and Oblique 110. Book gives 75, whereas DejaVu Sans, also styled
// Book, gets 80 from its OS/2 table.
TEST(Scan, Type1FacesTakeTheirStyleFromTheirStyleWords) {
  struct Case {
    const char *file, *family;
    int weight, slant;
  } cases[] = {
      {"NimbusSans-Regular.pfb", "Nimbus Sans", 80, 0},
      {"NimbusRoman-BoldItalic.pfb", "Nimbus Roman", 200, 100},
      {"NimbusSansNarrow-BoldOblique.pfb", "Nimbus Sans Narrow", 200, 110},
      {"URWGothic-Book.pfb", "URW Gothic", 75, 0},
      {"URWBookman-Light.pfb", "URW Bookman", 50, 0},
      {"URWGothic-Demi.pfb", "URW Gothic", 180, 0},
  };
  for (const Case &c : cases) {
    std::string path = systemFont(std::string("X11/Type1/") + c.file);
    if (path.empty())
      GTEST_SKIP() << "fonts-urw-base35 is not installed";
    Pattern p = query(path);
    ASSERT_NE(p, nullptr) << c.file;
    EXPECT_EQ(texts(p.get(), QFC_FAMILY), std::vector<std::string>{c.family}) << c.file;
    EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WEIGHT, 0), c.weight) << c.file;
    EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_SLANT, 0), c.slant) << c.file;
    // The width is 100 for the Narrow face too: that word belongs to its family name, not to its
    // style.
    EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WIDTH, 0), 100) << c.file;
    // Asks for the entry itself, because the integer getter returns 0 both for a missing entry and
    // for a stored 0.
    EXPECT_EQ(fcPatternGetEntry(p.get(), QFC_SERIF, 0), nullptr) << c.file;
  }
}

TEST(Scan, StyleWordsGiveWeightWidthAndSlantInTableOrder) {
  std::string source = systemFont("X11/Type1/NimbusSans-Regular.pfb");
  if (source.empty())
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  // Weight, width and slant are each looked up on their own in the same style text, and one that
  // finds no word keeps its default of 100 for the width or 0 for the slant. Ultralight gives 40
  // and not the 205 of ultra, which must be a word of its own.
  struct Case {
    const char *style;
    int weight, width, slant;
  } cases[] = {
      {"SemiBold Condensed", 180, 75, 0},  // semibold before bold; condensed, not semicondensed
      {"Bold Italic", 200, 100, 100},
      {"Ultra Expanded", 205, 200, 0},  // ultra as a word; ultra expanded with the blank ignored
      {"Ultralight Kursiv", 40, 100, 100},
      {"Book Oblique", 75, 100, 110},
      {"Heavy Extended", 210, 125, 0},
  };
  fixtures::TempDir dir;
  for (const Case &c : cases) {
    // Every pass writes the same file again, which is possible because query() has closed the face
    // of the previous pass.
    fs::path font = fixtures::writeRestyledType1(source, dir / "restyled.pfb", c.style);
    Pattern p = query(font.string());
    ASSERT_NE(p, nullptr) << c.style;
    // Makes sure that the new style really reached the font before the values derived from it are
    // judged.
    ASSERT_EQ(texts(p.get(), QFC_STYLE), std::vector<std::string>{c.style});
    EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WEIGHT, 0), c.weight) << c.style;
    EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WIDTH, 0), c.width) << c.style;
    EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_SLANT, 0), c.slant) << c.style;
  }
}

TEST(Scan, AFaceWithoutAFamilyIsNamedAfterItsFile) {
  std::string source = systemFont("truetype/dejavu/DejaVuSans.ttf");
  if (source.empty())
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  fixtures::TempDir dir;
  fs::create_directory(dir / "fonts");
  fs::path font = fixtures::writeFamilylessTrueType(source, dir / "fonts" / "MyFont.ttf");
  Pattern p = query(font.string());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(texts(p.get(), QFC_FAMILY), std::vector<std::string>{"MyFont"});
  EXPECT_EQ(texts(p.get(), QFC_FULLNAME), std::vector<std::string>{"DejaVu Sans"});
}

TEST(Scan, NamesAreTranscodedFromTheirPlatformsEncodings) {
  std::string source = systemFont("truetype/dejavu/DejaVuSans.ttf");
  if (source.empty())
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  // Writes each unit with its high byte first, the order of the name table: 0xD835 becomes the
  // bytes D8 35.
  auto utf16 = [](std::initializer_list<uint16_t> units) {
    std::string bytes;
    for (uint16_t u : units)
      bytes += {char(u >> 8), char(u & 0xff)};
    return bytes;
  };
  const std::string sans = "DejaVu Sans";
  // Each row replaces one platform's full name and leaves the other as "DejaVu Sans". All the new
  // names have 11 bytes or units, as the old one has. The pair D835 DC03 joins to U+1D403, the
  // four UTF-8 bytes expected. A name that cannot be transcoded adds no entry, so only the other
  // platform's name remains.
  struct Case {
    const char *what;
    int platform;
    std::string bytes;
    std::vector<std::string> fullNames;  // Microsoft's first, then Macintosh's
  } cases[] = {
      {"Apple Roman", 1, "DejaVu S\x8ans", {sans, "DejaVu S\xc3\xa4ns"}},
      {"Japanese bytes on a Macintosh name",
       1,
       "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8X",
       {sans}},
      {"surrogate pair",
       3,
       utf16({0xD835, 0xDC03, 'e', 'j', 'a', 'V', 'u', 'S', 'a', 'n', 's'}),
       {"\xf0\x9d\x90\x83"
        "ejaVuSans",
        sans}},
      {"lone high surrogate",
       3,
       utf16({0xD835, 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'a', 'n', 's'}),
       {sans}},
  };
  fixtures::TempDir dir;
  for (const Case &c : cases) {
    // The 4 is the number of the full name in the name table, which is why the result is read from
    // QFC_FULLNAME.
    fs::path font =
        fixtures::writeRenamedTrueType(source, dir / "renamed.ttf", c.platform, 4, c.bytes);
    Pattern p = query(font.string());
    ASSERT_NE(p, nullptr) << c.what;
    EXPECT_EQ(texts(p.get(), QFC_FULLNAME), c.fullNames) << c.what;
  }
}
