// Font patterns, typed elements, the case-folding comparison and the weighted match.
#include <gtest/gtest.h>

#include <cstdint>

#include "fontcache_test.h"

using namespace fctest;

namespace {

// Adds the patterns in the order given, so the position in the argument list is the number that
// nth() expects. The patterns are handed over to the cache; the tests do not free them.
Cache cacheOf(std::vector<fontpattern *> patterns) {
  Cache cache(fcCacheAlloc());
  for (fontpattern *p : patterns)
    fcAddPattern(cache.get(), p);
  return cache;
}

// Counts down through the walk and keeps the pattern met at 0. For n = 1 the counter reads 1, 0,
// -1, so the second pattern is kept and later ones cannot match again. Gives nullptr when the
// cache has too few patterns.
fontpattern *nth(fontcache *cache, int n) {
  fontpattern *found = nullptr;
  fcForEachPattern(cache, [&](fontpattern *p) {
    if (n-- == 0)
      found = p;
  });
  return found;
}

}  // namespace

TEST(Pattern, EntriesOfOneElementAreNumberedInOrderOfAdding) {
  Pattern p(makePattern(
      {{QFC_FAMILY, "One"}, {QFC_STYLE, "Bold"}, {QFC_FAMILY, "Two"}, {QFC_FAMILY, "Three"}}));
  // The walk starts with the newest entry, so the list is the reverse of the adding order. The
  // numbers count separately for each element: the style gets 0 although a family was added before
  // it.
  std::vector<Entry> expected{{QFC_FAMILY, 2, QFC_ETYPE_STRING, "Three", 0},
                              {QFC_FAMILY, 1, QFC_ETYPE_STRING, "Two", 0},
                              {QFC_STYLE, 0, QFC_ETYPE_STRING, "Bold", 0},
                              {QFC_FAMILY, 0, QFC_ETYPE_STRING, "One", 0}};
  EXPECT_EQ(entriesOf(p.get()), expected);
  EXPECT_STREQ(fcPatternGetString(p.get(), QFC_FAMILY, 0), "One");
  EXPECT_STREQ(fcPatternGetString(p.get(), QFC_FAMILY, 2), "Three");
  EXPECT_EQ(fcPatternGetString(p.get(), QFC_FAMILY, 3), nullptr);
  // A missing integer reads as 0, so this getter cannot tell an absent entry from a stored 0.
  EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WEIGHT, 0), 0);
}

TEST(Pattern, GettersOfTheWrongTypeSaySoAndNeverHandOutAValueAsAPointer) {
  std::string debug;
  host::SetDebugSink([&](const std::string &text) { debug += text; });
  Pattern p(makePattern({{QFC_FAMILY, "Arial"}}, {{QFC_WEIGHT, 200}}));
  EXPECT_EQ(fcPatternGetString(p.get(), QFC_WEIGHT, 0), nullptr);
  const char *family = fcPatternGetString(p.get(), QFC_FAMILY, 0);
  // After its complaint the integer getter still returns the stored bits, here the string's
  // address cut to an int. The opposite case returns nullptr, since a number used as an address
  // would crash the caller.
  EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_FAMILY, 0),
            static_cast<int>(reinterpret_cast<uintptr_t>(family)));
  EXPECT_EQ(fcPatternGetInteger(p.get(), QFC_WEIGHT, 0), 200);
  // The sink refers to the local string, so it has to be taken out before the test ends.
  host::SetDebugSink({});
  // Exactly two messages: the correct reads in between must add nothing.
  EXPECT_EQ(
      debug,
      "***ERROR*** Getting element 5 as string!\n***ERROR*** Getting element 0 as integer!\n");
}

TEST(Pattern, AddingToNothingFails) {
  EXPECT_EQ(fcAddPattern(nullptr, nullptr), 0);
  Cache cache(fcCacheAlloc());
  EXPECT_EQ(fcAddPattern(cache.get(), nullptr), 0);
  // Both release functions have to accept nullptr; the test passes if these calls simply return.
  fcPatternDestroy(nullptr);
  fcDestroy(nullptr);
}

// Each pair is compared for equality only. Blanks are skipped wherever they stand, so an empty
// text equals one of blanks, while a hyphen counts as a character and keeps "Arial-Bold" apart.
TEST(Text, ComparisonIgnoresBlanksAndFoldsCase) {
  struct Case {
    const char *a, *b;
    bool equal;
  } cases[] = {
      {"Times New Roman", "timesnewroman", true},
      {"TIMES NEWROMAN", "Times New Roman", true},
      {"Arial Bold", "arialbold", true},
      {"Arial Bold", "Arial-Bold", false},
      {"Straße", "STRASSE", true},  // full folding: one character to two
      {"ÀÉÎ", "àéî", true},
      {"ΣΑΣ", "σας", true},            // final sigma folds like sigma
      {"\xc7\x84", "\xc7\x86", true},  // capital, title and small forms fold alike
      {"\xc7\x85", "\xc7\x86", true},
      {"\xc4\xb0", "i\xcc\x87", true},  // folds to i and a combining dot
      {"a\xc3", "A\xc3", true},         // a cut sequence passes unchanged
      {"\xc3(", "\xc3(", true},
      {"Arial", "Arial Black", false},
      {"", "   ", true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qfc::FcStrCmpIgnoreBlanksAndCase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
  // The sign gives an order as well: the first three letters agree, then a sorts before m.
  EXPECT_LT(qfc::FcStrCmpIgnoreBlanksAndCase("Arial", "Arimo"), 0);
}

TEST(Text, StyleWordsAreFoundAsTextOrAsWholeWords) {
  // The first entry that fits wins, so semibold must stand before bold, or "Semi Bold" would give
  // 200 instead of 180. A leading < asks for a whole word: "Foo-Ultra" fits, "Ultrathin" and
  // "xultra" do not. The other entries may fit anywhere, with blanks ignored.
  const qfc::FcStringConst table[] = {{"semibold", 180}, {"<ultra", 205}, {"bold", 200}};
  struct Case {
    const char *style;
    int value;
  } cases[] = {
      {"Semi Bold", 180}, {"SEMIBOLD Italic", 180}, {"Bold", 200},
      {"Foo Ultra", 205}, {"Foo-Ultra", 205},       {"Ultra", 205},
      {"Ultrathin", -1},  {"xultra", -1},           {"Regular", -1},
  };
  // The 3 is the number of table entries and has to grow with the table; -1 means that none fits.
  for (const Case &c : cases)
    EXPECT_EQ(qfc::FcStringContainsConst(c.style, table, 3), c.value) << c.style;
}

TEST(Match, ScoresAddPrioritiesAndTheBestPatternWins) {
  // Against the query the first pattern fits in family only, the third in weight only, and the
  // second in both, so the sum of the priorities decides for the second.
  Cache cache = cacheOf({makePattern({{QFC_FAMILY, "Arial"}}, {{QFC_WEIGHT, 80}}),
                         makePattern({{QFC_FAMILY, "Arial"}}, {{QFC_WEIGHT, 200}}),
                         makePattern({{QFC_FAMILY, "Times"}}, {{QFC_WEIGHT, 200}})});
  Pattern query(makePattern({{QFC_FAMILY, "Arial"}}, {{QFC_WEIGHT, 200}}));
  int matched[QFC_LAST_CRITERIA] = {};
  EXPECT_EQ(fcMatch(cache.get(), query.get(), matched), nth(cache.get(), 1));
  EXPECT_EQ(matched[QFC_FAMILY], 1);
  EXPECT_EQ(matched[QFC_WEIGHT], 1);
  EXPECT_EQ(matched[QFC_SLANT], 0);
}

// The pattern has just the slant that the query excludes, and nothing in the query adds to its
// score. A pattern needs a score above 0 to be chosen, so the answer is nullptr.
TEST(Match, AQueryThatOnlyExcludesNeverChoosesAPattern) {
  Cache cache = cacheOf({makePattern({{QFC_FAMILY, "Arial"}}, {{QFC_SLANT, 100}})});
  Pattern query(fcPatternAlloc());
  fcPatternAddExcludingInteger(query.get(), QFC_SLANT, 100);
  EXPECT_EQ(fcMatch(cache.get(), query.get(), nullptr), nullptr);
}

TEST(Match, EntriesAddedLaterAreWalkedFirst) {
  Cache cache =
      cacheOf({makePattern({{QFC_FAMILY, "Arial"}}, {{QFC_SLANT, 100}, {QFC_SPACING, 100}})});

  // Exclusions walked first: -94 - 90 + 99 is below 0 and becomes 1.
  Pattern late(makePattern({{QFC_FAMILY, "Arial"}}));
  // Added after the family, so these two are walked before it. The raising to 1 happens when the
  // family is added to a score that stays negative, which is why the order decides the result.
  fcPatternAddExcludingInteger(late.get(), QFC_SLANT, 100);
  fcPatternAddExcludingInteger(late.get(), QFC_SPACING, 100);
  int matched[QFC_LAST_CRITERIA] = {};
  EXPECT_EQ(fcMatch(cache.get(), late.get(), matched), nth(cache.get(), 0));
  EXPECT_EQ(matched[QFC_FAMILY], 1);
  // An exclusion that applied lowers the score but is not reported as a match.
  EXPECT_EQ(matched[QFC_SLANT], 0);

  // Family walked first: 99 - 94 - 90 = -85, not chosen.
  Pattern early(fcPatternAlloc());
  fcPatternAddExcludingInteger(early.get(), QFC_SLANT, 100);
  fcPatternAddExcludingInteger(early.get(), QFC_SPACING, 100);
  // Added last and so walked first. The score then runs 99, 5, -85, and with no later gain nothing
  // lifts it above 0.
  fcPatternAddString(early.get(), QFC_FAMILY, "Arial");
  EXPECT_EQ(fcMatch(cache.get(), early.get(), nullptr), nullptr);
}

// Both patterns score the same, as the query names only the family. A later pattern must score
// more, not just as much, to replace the one already held.
TEST(Match, ATieGoesToTheEarlierPattern) {
  Cache cache = cacheOf({makePattern({{QFC_FAMILY, "Arial"}, {QFC_STYLE, "Regular"}}),
                         makePattern({{QFC_FAMILY, "Arial"}, {QFC_STYLE, "Book"}})});
  Pattern query(makePattern({{QFC_FAMILY, "arial"}}));
  EXPECT_EQ(fcMatch(cache.get(), query.get(), nullptr), nth(cache.get(), 0));
}

TEST(Match, FamiliesCompareWithoutBlanksAndCase) {
  Cache cache = cacheOf(
      {makePattern({{QFC_FAMILY, "Arial-Bold"}}), makePattern({{QFC_FAMILY, "arialbold"}})});
  Pattern query(makePattern({{QFC_FAMILY, "Arial Bold"}}));
  // The hyphen of the first pattern is not a blank, so only the second equals "Arial Bold" once
  // blanks and case are ignored.
  EXPECT_EQ(fcMatch(cache.get(), query.get(), nullptr), nth(cache.get(), 1));
}

TEST(Match, AFileIsNamedByItsBareFileName) {
  Cache cache =
      cacheOf({makePattern({{QFC_FAMILY, "Arial"}, {QFC_FILE, "/usr/share/fonts/x/Arial.TTF"}})});
  Pattern query(makePattern({{QFC_FILE, "arial.ttf"}}));
  int matched[QFC_LAST_CRITERIA] = {};
  EXPECT_EQ(fcMatch(cache.get(), query.get(), matched), nth(cache.get(), 0));
  EXPECT_EQ(matched[QFC_FILE], 1);
  // Only the part after the last slash of the stored path is compared, so a query that itself
  // holds a directory can never equal it.
  Pattern path(makePattern({{QFC_FILE, "x/arial.ttf"}}));
  EXPECT_EQ(fcMatch(cache.get(), path.get(), nullptr), nullptr);
}

TEST(Match, EntriesOfAnotherTypeNeverCompare) {
  // A weight stored as text and a file stored as a number: neither equals, neither is read.
  fontpattern *odd = makePattern({{QFC_FAMILY, "Odd"}, {QFC_WEIGHT, "200"}}, {{QFC_FILE, 42}});
  Cache cache = cacheOf({odd});
  // Asks for both elements with their usual types, so each meets an entry of the other type.
  // Reading the 42 as text would crash. The family is not asked for, so nothing else can lift the
  // score.
  Pattern query(makePattern({{QFC_FILE, "odd.ttf"}}, {{QFC_WEIGHT, 200}}));
  EXPECT_EQ(fcMatch(cache.get(), query.get(), nullptr), nullptr);
}
