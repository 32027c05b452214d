// The cache file "FCDTVER1": exact bytes, round trips, and files that are damaged, foreign or
// planted, which must read as absent and never be followed when written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "fontcache_test.h"
#include "tests/harness/fixtures.h"

using namespace fctest;
namespace fs = std::filesystem;

namespace {

// Builds cache files byte by byte and checks fcLoad and fcSave against them. A file is the magic
// followed by records, and a record is a count followed by that many entries made by intEntry or
// textEntry. All numbers pass through be(), which writes four bytes, highest first; it shifts an
// unsigned copy, so be(-1) gives four 0xff bytes. The fixture's load() writes such bytes to disk
// and reads them back, with a null Cache when the file is refused.
std::string be(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

// Four words, 16 bytes in all: element, id, type and value.
std::string intEntry(int element, int id, int value) {
  return be(element) + be(id) + be(QFC_ETYPE_INTEGER) + be(value);
}

// The length word includes the final NUL: "Arial" is stored as 6 followed by six bytes.
std::string textEntry(int element, int id, const std::string &text) {
  return be(element) + be(id) + be(QFC_ETYPE_STRING) + be(int32_t(text.size() + 1)) + text +
         std::string(1, '\0');
}

const std::string magic = "FCDTVER1";

class CacheFile : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  fs::path file = dir / "qiro.fontcache";
  fs::path font = dir / "Font.ttf";  // any regular file stands for a font file

  // The file must exist before a record is loaded, since an entry that names a missing font file
  // makes the whole cache unreadable.
  void SetUp() override { fixtures::writeFile(font, "font"); }

  Cache load(const std::string &bytes) {
    fixtures::writeFile(file, bytes);
    return Cache(fcLoad(file.c_str()));
  }

  // A valid record: family Font, file, weight 80.
  std::string record() const {
    // The leading 3 has to match the number of entries that follow. Each element occurs once here,
    // so every id is 0.
    return be(3) + intEntry(QFC_WEIGHT, 0, 80) + textEntry(QFC_FILE, 0, font.string()) +
           textEntry(QFC_FAMILY, 0, "Font");
  }
};

}  // namespace

TEST_F(CacheFile, AnEmptyCacheIsTheMagicAlone) {
  Cache empty(fcCacheAlloc());
  ASSERT_EQ(fcSave(empty.get(), file.c_str()), 1);
  EXPECT_EQ(fixtures::readFile(file), magic);
  Cache back(fcLoad(file.c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(patternsOf(back.get()).empty());
}

TEST_F(CacheFile, EntriesAreWrittenNewestFirstAsBigEndianWords) {
  Cache cache(fcCacheAlloc());
  fcAddPattern(cache.get(), makePattern({{QFC_FAMILY, "Arial"}}, {{QFC_WEIGHT, 80}}));
  ASSERT_EQ(fcSave(cache.get(), file.c_str()), 1);
  // After the magic comes the count 2, then the weight as element 5, id 0, type 2, value 80, then
  // the family as element 0, id 0, type 1, length 6 and the text. The weight is first because
  // makePattern adds integers after strings. The explicit size of 6 keeps the NUL in the string.
  std::string expected = magic + be(2) + be(5) + be(0) + be(2) + be(80) + be(0) + be(0) + be(1) +
                         be(6) + std::string("Arial\0", 6);
  EXPECT_EQ(fixtures::readFile(file), expected);
}

TEST_F(CacheFile, ARoundTripKeepsPatternsEntriesIdsAndOrder) {
  Cache cache(fcCacheAlloc());
  fcAddPattern(
      cache.get(),
      makePattern({{QFC_FAMILY, "Font"},
                   {QFC_FAMILY, "Font Alias"},
                   {QFC_STYLE, "Bold Italic"},
                   {QFC_FILE, font.string()}},
                  {{QFC_INDEX, 0}, {QFC_WEIGHT, 200}, {QFC_SLANT, 100}, {QFC_WIDTH, 100}}));
  // Covers text outside ASCII and a negative number: the name has six letters but seven bytes in
  // UTF-8, and the length counts bytes.
  fcAddPattern(cache.get(), makePattern({{QFC_FAMILY, "Straße"}, {QFC_LANG, "ja"}},
                                        {{QFC_SERIF, 1}, {QFC_SPACING, -3}}));
  ASSERT_EQ(fcSave(cache.get(), file.c_str()), 1);
  Cache back(fcLoad(file.c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(patternsOf(back.get()), patternsOf(cache.get()));
}

TEST_F(CacheFile, ACountOfZeroEndsTheReading) {
  // The record after the zero is valid, so a reader that went on would find two patterns.
  Cache cache = load(magic + record() + be(0) + record());
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(patternsOf(cache.get()).size(), 1u);
}

TEST_F(CacheFile, DamagedOrForeignFilesReadAsAbsent) {
  std::string good = magic + record();
  // This entry and the next are well formed, but their type does not suit the element, and that
  // alone must be enough for a refusal.
  std::string weightAsText = be(1) + textEntry(QFC_WEIGHT, 0, "200");
  std::string fileAsNumber = be(1) + intEntry(QFC_FILE, 0, 200);
  std::string pointer = be(1) + be(QFC_FAMILY) + be(0) + be(QFC_ETYPE_POINTER) + be(12345);
  // A family entry up to its type word. The cases that use it add the length and the text, so each
  // differs only in that part.
  std::string head = be(1) + be(QFC_FAMILY) + be(0) + be(QFC_ETYPE_STRING);
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"version 2", "FCDTVER2" + record()},
      {"no magic", "FCDT"},
      {"cut in a count", good + be(1).substr(0, 2)},
      {"cut in an entry", good.substr(0, good.size() - 30)},
      {"cut in a text", good.substr(0, good.size() - 2)},
      {"negative count", magic + be(-1) + intEntry(QFC_WEIGHT, 0, 80)},
      {"count beyond the file", magic + be(1000) + intEntry(QFC_WEIGHT, 0, 80)},
      {"element 11", magic + be(1) + intEntry(11, 0, 80)},
      {"element -1", magic + be(1) + intEntry(-1, 0, 80)},
      {"weight as text", magic + weightAsText},
      {"file as a number", magic + fileAsNumber},
      {"pointer entry", magic + pointer},
      {"id out of range", magic + be(1) + intEntry(QFC_WEIGHT, 1, 80)},
      {"negative id", magic + be(1) + intEntry(QFC_WEIGHT, -1, 80)},
      {"length 0", magic + head + be(0)},
      {"negative length", magic + head + be(-6) + "Arial"},
      {"length beyond the file", magic + head + be(100) + std::string("Arial\0", 6)},
      {"no final NUL", magic + head + be(5) + "Arial"},
      {"NUL inside", magic + head + be(6) + std::string("Ar\0al\0", 6)},
      {"missing font file", magic + be(1) + textEntry(QFC_FILE, 0, (dir / "gone.ttf").string())},
      {"font file is a directory", magic + be(1) + textEntry(QFC_FILE, 0, dir.path().string())},
  };
  // One fault refuses the whole file. The case cut in a count begins with a complete record, and
  // that record is not returned either.
  for (const Case &c : cases)
    EXPECT_EQ(load(c.bytes), nullptr) << c.what;
  // The same bytes without damage do load, which shows that the refusals above do not come from
  // the record itself.
  EXPECT_NE(load(good), nullptr);
}

TEST_F(CacheFile, MissingFilesAndDirectoriesDoNotLoad) {
  EXPECT_EQ(fcLoad((dir / "none").c_str()), nullptr);
  // On Linux a directory can be opened for reading, so a successful open does not yet mean that
  // there is a file to load.
  EXPECT_EQ(fcLoad(dir.path().c_str()), nullptr);
}

TEST_F(CacheFile, SavingReplacesAPlantedLinkInsteadOfFollowingIt) {
  fs::path victim = dir / "victim";
  fixtures::writeFile(victim, "precious");
  // The cache's own name is now a link to the victim. Opening that name for writing would
  // overwrite the victim; the save has to put a new regular file in place of the link.
  fs::create_symlink(victim, file);
  Cache cache(fcCacheAlloc());
  ASSERT_EQ(fcSave(cache.get(), file.c_str()), 1);
  EXPECT_EQ(fixtures::readFile(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(fixtures::readFile(file), magic);
}

TEST_F(CacheFile, AFailedSaveIsReportedAndLeavesNothingBehind) {
  Cache cache(fcCacheAlloc());
  fcAddPattern(cache.get(), makePattern({{QFC_FAMILY, "Font"}}));
  EXPECT_EQ(fcSave(cache.get(), (dir / "missing" / "qiro.fontcache").c_str()), 0);
  // The target name is taken by a directory with a file in it, so a cache file cannot be put in
  // its place.
  fs::create_directory(dir / "taken");
  fixtures::writeFile(dir / "taken" / "x", "");
  EXPECT_EQ(fcSave(cache.get(), (dir / "taken").c_str()), 0);
  EXPECT_EQ(fcSave(nullptr, file.c_str()), 0);
  // Counts names that begin with "taken." in the parent directory, where a leftover temporary file
  // would be. The directory itself has no dot and does not match.
  int entries = 0;
  for (const auto &e : fs::directory_iterator(dir.path()))
    entries += e.path().filename().string().rfind("taken.", 0) == 0;
  EXPECT_EQ(entries, 0) << "a temporary file was left";
}

TEST_F(CacheFile, TheWrittenFileIsTheUsersOwn) {
  Cache cache(fcCacheAlloc());
  ASSERT_EQ(fcSave(cache.get(), file.c_str()), 1);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask selects the permission bits of group and others. Mode 0600 passes; 0644 leaves 0044
  // and fails.
  EXPECT_EQ(st.st_mode & 0077, 0u);
}
