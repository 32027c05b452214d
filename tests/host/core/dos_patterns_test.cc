// AmigaDOS wildcards without case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dos.h"

namespace {

// Runs patterns through parsing and matching, and checks the results, the parser's return values
// and the time taken on hard input. A pattern must first be parsed into a buffer, and it is that
// buffer, not the text, which is matched. This helper does both steps without case and reports a
// pattern that does not parse.
bool matches(const char *pattern, const char *name) {
  char buf[512];
  EXPECT_GE(ParsePatternNoCase(pattern, buf, sizeof buf), 0) << pattern;
  return MatchPatternNoCase(buf, name);
}

TEST(Patterns, TableOfCases) {
  // "#" repeats just the item after it, zero or more times: "a#bc" takes "abbbc", while "#(ab)"
  // refuses "aba" because half a group is left over.
  struct Case {
    const char *pattern, *name;
    bool match;
  } cases[] = {
      {"#?.pdf", "Manual.PDF", true},
      {"#?.pdf", "a.pdf.bak", false},
      {"#?.pdf", ".pdf", true},
      {"#?.(ttf|pfb)", "Arial.TTF", true},
      {"#?.(ttf|pfb)", "times.pfb", true},
      {"#?.(ttf|pfb)", "times.otf", false},
      {"?", "a", true},
      {"?", "", false},
      {"?", "ab", false},
      {"a#b", "a", true},
      {"a#b", "abbb", true},
      {"a#bc", "abbbc", true},
      {"#(ab)", "ababab", true},
      {"#(ab)", "aba", false},
      {"~(#?.info)", "disk.info", false},
      {"~(#?.info)", "disk", true},
      {"~a", "", true},
      {"~a", "a", false},
      {"[a-c]x", "Bx", true},
      {"[a-c]x", "dx", false},
      {"[~a-c]x", "dx", true},
      {"[~a-c]x", "ax", false},
      {"a%b", "ab", true},
      {"'#?", "#x", true},  // a literal "#", then any character
      {"'#'?", "#?", true},
      {"'#'?", "#x", false},
      {"'?", "?", true},
      {"'?", "x", false},
      {"(a|)b", "b", true},
      {"plain", "PLAIN", true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(matches(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(Patterns, ParseResultAndBuffer) {
  char buf[64];
  EXPECT_EQ(ParsePatternNoCase("#?.pdf", buf, sizeof buf), 1);
  EXPECT_EQ(ParsePatternNoCase("name.pdf", buf, sizeof buf), 0);
  // A quoted wildcard is plain text, so the result is 0, as for a name without wildcards.
  EXPECT_EQ(ParsePatternNoCase("'#x", buf, sizeof buf), 0);
  // Each of these breaks off early: an open group or class, an operator without an operand, or a
  // quote with nothing to quote.
  for (const char *bad : {"(a|b", "[a-z", "#", "~", "a'"})
    EXPECT_EQ(ParsePatternNoCase(bad, buf, sizeof buf), -1) << bad;
  EXPECT_EQ(ParsePatternNoCase("#?.pdf", buf, 13), -1);  // needs 2 * 6 + 2
  EXPECT_EQ(ParsePatternNoCase("#?.pdf", buf, 14), 1);
  EXPECT_EQ(ParsePattern("#?.pdf", buf, sizeof buf), 1);
  EXPECT_FALSE(MatchPattern(buf, "A.PDF"));
  EXPECT_TRUE(MatchPattern(buf, "A.pdf"));
}

TEST(Patterns, LongNameStaysQuick) {
  char buf[64];
  // Plain backtracking would try about 255 * 255 * 255 / 6, or 2.8 million, splits before giving
  // up.
  ParsePatternNoCase("#?#?#?x", buf, sizeof buf);
  EXPECT_FALSE(MatchPatternNoCase(buf, std::string(255, 'a').c_str()));
}

// Repeats of repeats ("##", "#(#?)"), as a fuzzer found them: each level would retry every
// split of the name below it.
TEST(Patterns, NestedRepeatsStayQuick) {
  char buf[512];
  const std::string name =
      "?.?\377\377\377\377\377\377\377\377=\377\377\377\377\377\377\377\377"
      "\377\333\333@%#'?###############################\374~i)";
  const std::vector<std::string> patterns = {
      std::string(40, '#') + "a", "#(#(#(#(#(#(#(#(#a))))))))", "#?~############~(#?~ioi)I"};
  for (const std::string &pattern : patterns) {
    ASSERT_GE(ParsePatternNoCase(pattern.c_str(), buf, sizeof buf), 0) << pattern;
    EXPECT_FALSE(MatchPatternNoCase(buf, name.c_str())) << pattern;
  }
  ParsePatternNoCase((std::string(40, '#') + "a").c_str(), buf, sizeof buf);
  // The same forty repeats must still match when they should, so a matcher that merely gives up
  // early fails here.
  EXPECT_TRUE(MatchPatternNoCase(buf, std::string(60, 'a').c_str()));
}

}  // namespace
