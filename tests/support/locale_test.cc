// The catalog strings: built-in texts, a catalog file made here, fallback per string.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/exec.h"
#include "host/locale.h"
#include "support/qiro_locale.h"

namespace fs = std::filesystem;

namespace {

// Writes the highest byte first whatever the machine's own order, as IFF files need: 4 becomes 00
// 00 00 04.
void put32(std::string &out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8)
    out += char(v >> s);
}

// A CTLG file holding the given strings, in the given code set.
std::string catalogBytes(const std::vector<std::pair<int, std::string>> &strings,
                         uint32_t codeset) {
  std::string strs;
  for (auto &[id, text] : strings) {
    put32(strs, uint32_t(id));
    // The length counts the closing null but not the padding: "Keine Datei geladen." has 20
    // characters, is stored with length 21 and fills 24 bytes, so the next record starts on a
    // multiple of four.
    put32(strs, uint32_t(text.size() + 1));
    strs += text;
    strs += '\0';
    while (strs.size() % 4)
      strs += '\0';
  }
  std::string body = "CTLG";
  auto chunk = [&](const char *id, const std::string &data) {
    body += id;
    put32(body, uint32_t(data.size()));
    body += data;
    // IFF chunks start at even offsets. The pad byte is not part of the size written above, but it
    // does count in the size of the enclosing FORM.
    if (data.size() % 2)
      body += '\0';
  };
  chunk("LANG", std::string("deutsch") + '\0');
  std::string cset;
  put32(cset, codeset);
  cset += std::string(28, '\0');
  chunk("CSET", cset);
  chunk("STRS", strs);
  std::string file = "FORM";
  // The FORM size covers everything from "CTLG" on, but not the eight bytes of "FORM" and the size
  // itself.
  put32(file, uint32_t(body.size()));
  return file + body;
}

// Points the program's directory at a temporary one and the system's locale directory at a path
// that is not created, so that only a catalog written by the test can be found. The process id in
// the name keeps parallel runs apart. Tests must call write() before locale_init(), which looks
// for the file.
class Catalogs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qiro-cat-" + std::to_string(getpid()));
    fs::create_directories(dir / "Catalogs" / "deutsch");
    setenv("QIRO_ASSIGN_PROGDIR", dir.c_str(), 1);
    setenv("QIRO_ASSIGN_LOCALE", (dir / "none").c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
  }
  void TearDown() override {
    // Closes the catalog before the variables and files it came from are removed.
    locale_cleanup();
    unsetenv("QIRO_ASSIGN_PROGDIR");
    unsetenv("QIRO_ASSIGN_LOCALE");
    unsetenv("LC_ALL");
    fs::remove_all(dir);
  }
  void write(const std::string &bytes) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when locale_init reads it.
    std::ofstream(dir / "Catalogs" / "deutsch" / "QIRO.catalog", std::ios::binary) << bytes;
  }
  fs::path dir;
};

TEST(Strings, BuiltInTexts) {
  EXPECT_STREQ(locale_getstr(MSG_PRINTER_WINTITLE_ID), "QIRO \xB7 Print Document");
  EXPECT_EQ(std::string(locale_getstr(17)).find('\xB7'), 5u);
  EXPECT_STREQ(locale_getstr(52), locale_getstr(57));
  EXPECT_STREQ(locale_getstr(52), "Windows");
  EXPECT_STREQ(locale_getstr(MSG_SLIDER_PAGE_ID), "Page %ld");
  EXPECT_STREQ(locale_getstr(0), "PDF Viewer");
  EXPECT_STREQ(locale_getstr(86), "Export document to bitmaps");
  // Each id must equal its index in the table, so an entry left out or out of order shows up here.
  for (int id = 0; id < NEW_CATCOMP_ARRAY_ID_COUNT; ++id)
    EXPECT_EQ(CatCompArray[id].cca_ID, id);
  // Ids without a text give an empty string, not null, so callers can use the result directly.
  EXPECT_STREQ(locale_getstr(87), "");
  EXPECT_STREQ(locale_getstr(-1), "");
  EXPECT_STREQ(locale_getstr_utf8(17), "QIRO \xC2\xB7 Print Document");
  EXPECT_STREQ(locale_getstr_utf8(87), "");
}

TEST(Strings, WithoutALocaleLibrary) {
  host::SetLibraryMissing("locale.library", true);
  locale_init();
  EXPECT_EQ(LocaleBase, nullptr);
  EXPECT_EQ(_locale_catalog, nullptr);
  EXPECT_STREQ(locale_getstr(MSG_NOFILE_ID), "No file loaded.");
  locale_cleanup();
  // The setting is shared by the whole test program, so leaving it on would keep later tests from
  // opening catalogs.
  host::SetLibraryMissing("locale.library", false);
}

TEST_F(Catalogs, NoCatalogFileGivesTheBuiltInTexts) {
  locale_init();
  EXPECT_EQ(_locale_catalog, nullptr);
  EXPECT_STREQ(locale_getstr(MSG_NOFILE_ID), "No file loaded.");
}

TEST_F(Catalogs, EnglishReadsNoFile) {
  write(catalogBytes({{MSG_NOFILE_ID, "Keine Datei geladen."}}, 4));
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  locale_init();
  EXPECT_EQ(_locale_catalog, nullptr);
}

TEST_F(Catalogs, MissingStringsFallBackOneByOne) {
  write(catalogBytes({{MSG_NOFILE_ID, "Keine Datei geladen."}, {MSG_MENU_QUIT_ID, "Beenden \xFC"}},
                     4));
  locale_init();
  ASSERT_NE(_locale_catalog, nullptr);
  EXPECT_STREQ(_locale_catalog->cat_Language, "deutsch");
  EXPECT_STREQ(locale_getstr(MSG_NOFILE_ID), "Keine Datei geladen.");
  EXPECT_STREQ(locale_getstr(MSG_MENU_QUIT_ID), "Beenden \xFC");
  // With code set 4 the single byte FC is passed on unchanged by locale_getstr, and becomes the
  // two bytes C3 BC in the UTF-8 variant.
  EXPECT_STREQ(locale_getstr_utf8(MSG_MENU_QUIT_ID), "Beenden \xC3\xBC");
  EXPECT_STREQ(locale_getstr(MSG_MENU_COPY_ID), "Copy");
  locale_cleanup();
  EXPECT_EQ(_locale_catalog, nullptr);  // no dangling handle
  EXPECT_STREQ(locale_getstr(MSG_NOFILE_ID), "No file loaded.");
}

// A UTF-8 catalog's texts reach the toolkit in its ISO-8859-1, converted once, so a window
// title or requester shows them as the catalog has them.
TEST_F(Catalogs, Utf8CatalogTextsAreConvertedOnceForTheToolkit) {
  write(catalogBytes({{MSG_MENU_QUIT_ID, "Beenden \xC3\xBC"},
                      {MSG_PRINTER_WINTITLE_ID, "QIRO \xC2\xB7 Dokument drucken"}},
                     106));
  locale_init();
  EXPECT_STREQ(locale_getstr_utf8(MSG_MENU_QUIT_ID), "Beenden \xC3\xBC");
  EXPECT_STREQ(locale_getstr(MSG_MENU_QUIT_ID), "Beenden \xFC");
  EXPECT_STREQ(locale_getstr(MSG_PRINTER_WINTITLE_ID), "QIRO \xB7 Dokument drucken");
  // This compares the two addresses, not the texts: the second call must return the same converted
  // string instead of making another.
  EXPECT_EQ(locale_getstr(MSG_MENU_QUIT_ID), locale_getstr(MSG_MENU_QUIT_ID));  // kept
  EXPECT_STREQ(locale_getstr(MSG_MENU_COPY_ID), "Copy");
}

TEST_F(Catalogs, DamagedCatalogIsIgnored) {
  std::string bytes = catalogBytes({{MSG_NOFILE_ID, "Keine Datei geladen."}}, 4);
  // The cut takes the four closing zero bytes and the last six letters, so the sizes in the file
  // promise more than it holds. The whole catalog is then refused.
  write(bytes.substr(0, bytes.size() - 10));
  locale_init();
  EXPECT_EQ(_locale_catalog, nullptr);
  EXPECT_STREQ(locale_getstr(MSG_NOFILE_ID), "No file loaded.");
}

TEST(Languages, LocaleNamesMapToThePlatformsNames) {
  struct Case {
    const char *lang, *language;
  } cases[] = {{"de_DE.UTF-8", "deutsch"},
               {"fr_FR", "français"},
               {"C", "english"},
               {"pt_BR.UTF-8", "português"},
               {"", "english"}};
  // Both variables take precedence over LANG, so either one would hide the values tried below.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case &c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(host::UserLanguage(), c.language) << c.lang;
  }
  unsetenv("LANG");
}

}  // namespace
