// poppler must reach our system-font lookup: these members replace libpoppler's at load time
// only while our object is linked into the program and libpoppler calls them through its PLT.
// If either stops being true, poppler's own fontconfig lookup answers instead; this test says so.
// It links the bridge as the program does and refers to nothing of the lookup's own object, so
// that no reference of the test itself pulls the object in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/poppler.h"
#include "tests/harness/document.h"
#include "tests/harness/font_fixtures.h"

namespace fs = std::filesystem;

// The lookup sets up its font cache once per process, at its first lookup, with the assigns of
// that moment: each test runs in a fresh copy of this program, whatever ran here before it.
void inFreshProcess(const std::function<void()> &body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

// A directory with the cache's two places, named by the assigns.
struct CacheDirs {
  fixtures::TempDir dir;
  CacheDirs() {
    fs::create_directories(dir / "prog");
    fs::create_directories(dir / "t");
    setenv("QIRO_ASSIGN_PROGDIR", (dir / "prog").c_str(), 1);
    setenv("QIRO_ASSIGN_T", (dir / "t").c_str(), 1);
  }
  bool cacheWritten() const {
    return fs::exists(dir / "prog" / "qiro.fontcache") || fs::exists(dir / "t" / "qiro.fontcache");
  }
};

TEST(Override, PopplerAsksOurLookupForFontsThatAreNotEmbedded) {
  inFreshProcess([] {
    CacheDirs dirs;
    harness::Document doc(fixtures::writeNonEmbeddedFonts(dirs.dir / "fonts.pdf"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(pdfDisplayPageSlice(doc.get(), 1, 1.0, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr),
              1);
    // Only our lookup keeps a font cache file: its first lookup of the run wrote one.
    EXPECT_TRUE(dirs.cacheWritten())
        << "poppler's own system-font lookup answered instead of ours: GlobalParamsSystemFonts.cc "
           "is not linked into this program, or libpoppler no longer calls "
           "GlobalParams::findSystemFontFile through its PLT";
  });
}

// The render and print threads look fonts up at the same time; the first lookup of the run
// sets up the cache while the other waits.
TEST(Override, LookupsFromTwoThreadsShareOneCache) {
  inFreshProcess([] {
    CacheDirs dirs;
    fs::path pdf = fixtures::writeNonEmbeddedFonts(dirs.dir / "fonts.pdf");
    harness::Document docs[2] = {harness::Document(pdf), harness::Document(pdf)};
    ASSERT_TRUE(docs[0] && docs[1]);
    int rendered[2] = {};
    std::thread threads[2];
    for (int i = 0; i < 2; i++)
      threads[i] = std::thread([&, i] {
        rendered[i] = pdfDisplayPageSlice(docs[i].get(), 1, 1.0, 0, 1, 0, 0, -1, -1, -1, -1,
                                          nullptr, nullptr);
      });
    for (std::thread &t : threads)
      t.join();
    EXPECT_EQ(rendered[0], 1);
    EXPECT_EQ(rendered[1], 1);
    EXPECT_TRUE(dirs.cacheWritten());
  });
}
