// ReadArgs with the system's templates, from a source line and from the program's arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/dos.h"

namespace {

// Outcome of one ReadArgs call. The slots may point into memory that rda keeps, so they are read
// before release. ReadArgs fills one slot per template item, so a template passed to parseLine can
// have at most four.
struct Parsed {
  LONG error = 0;  // 0: parsed
  IPTR slots[4] = {};
  RDArgs *rda = nullptr;
};

// Gives ReadArgs its text through RDA_Source, so it parses line and not the program's arguments.
// The RDArgs is allocated here and stays allocated when parsing fails, so the caller passes either
// outcome to release.
Parsed parseLine(const char *tmpl, const char *line) {
  Parsed p;
  p.rda = static_cast<RDArgs *>(AllocDosObject(DOS_RDARGS, nullptr));
  p.rda->RDA_Source.CS_Buffer = const_cast<STRPTR>(line);
  p.rda->RDA_Source.CS_Length = LONG(std::strlen(line));
  if (!ReadArgs(tmpl, p.slots, p.rda))
    p.error = IoErr();
  return p;
}

// FreeArgs comes first because it needs the RDArgs to find what ReadArgs allocated; the structure
// itself came from AllocDosObject and is freed separately.
void release(Parsed &p) {
  FreeArgs(p.rda);
  FreeDosObject(DOS_RDARGS, p.rda);
}

// A /M slot holds a null-terminated array of string pointers, or zero when no word was given,
// which yields an empty vector. The strings are copied, so the result outlives release.
std::vector<std::string> multi(IPTR slot) {
  std::vector<std::string> out;
  for (auto *s = reinterpret_cast<STRPTR *>(slot); s && *s; ++s)
    out.push_back(*s);
  return out;
}

// Keywords match in either case and may stand before or after the files. Inside quotes an asterisk
// escapes a quote, so "a *"quote*"" arrives as a "quote".
TEST(ReadArgs, CommandLineTemplate) {
  const char *tmpl = "FILE/M,NEWAPP/S,APPTOFRONT/S";
  struct Case {
    const char *line;
    std::vector<std::string> files;
    bool newapp, tofront;
  } cases[] = {
      {"a.pdf b.pdf\n", {"a.pdf", "b.pdf"}, false, false},
      {"\"my file.pdf\" newapp\n", {"my file.pdf"}, true, false},
      {"APPTOFRONT x.pdf NEWAPP", {"x.pdf"}, true, true},
      {"FILE=c.pdf d.pdf", {"c.pdf", "d.pdf"}, false, false},
      {"\"NEWAPP\"", {"NEWAPP"}, false, false},  // quoted: never a keyword
      {"\"a *\"quote*\"\"", {"a \"quote\""}, false, false},
      {"", {}, false, false},
      {"a.pdf\fb.pdf\r\v NEWAPP\n", {"a.pdf", "b.pdf"}, true, false},  // any white space separates
  };
  for (const Case &c : cases) {
    Parsed p = parseLine(tmpl, c.line);
    EXPECT_EQ(p.error, 0) << c.line;
    EXPECT_EQ(multi(p.slots[0]), c.files) << c.line;
    EXPECT_EQ(p.slots[1] != 0, c.newapp) << c.line;
    EXPECT_EQ(p.slots[2] != 0, c.tofront) << c.line;
    release(p);
  }
}

// With /K the value counts only after its keyword, joined by "=" or by a space. A backslash is an
// ordinary character here and reaches the slot unchanged.
TEST(ReadArgs, RexxOpenTemplate) {
  Parsed p = parseLine("FILE/K,NEWTAB/S", "FILE=/home/u/my\\doc.pdf NEWTAB\n");
  ASSERT_EQ(p.error, 0);
  EXPECT_STREQ(reinterpret_cast<char *>(p.slots[0]), "/home/u/my\\doc.pdf");
  EXPECT_NE(p.slots[1], 0u);
  release(p);
  p = parseLine("FILE/K,NEWTAB/S", "file \"x y.pdf\"");
  ASSERT_EQ(p.error, 0);
  EXPECT_STREQ(reinterpret_cast<char *>(p.slots[0]), "x y.pdf");
  EXPECT_EQ(p.slots[1], 0u);
  release(p);
}

// ArgumentQuoted looks at the raw line, since the parsed value no longer shows whether it had
// quotes. It gets no template, so the leading OPEN is just another word to pass over.
TEST(ReadArgs, WhetherAKeywordsValueWasQuoted) {
  struct Case {
    const char *line;
    bool quoted;
  } cases[] = {
      {"OPEN FILE=\"/a\\b.pdf\"", true},
      {"OPEN FILE=/a\\b.pdf", false},
      {"open file \"/x y.pdf\" NEWTAB", true},
      {"OPEN NEWTAB FILE /x.pdf", false},
      {"OPEN \"FILE\" \"/x.pdf\"", false},          // a quoted word is no keyword
      {"OPEN FILE=\"/a.pdf\" FILE=/b.pdf", false},  // the last one counts
      {"OPEN FILE FILE", false},                    // the second FILE is the value
      {"OPEN FILE=\"unterminated", false},
      {"OPEN NEWTAB", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(host::ArgumentQuoted(c.line, "FILE"), c.quoted) << c.line;
}

// With only /K and /S items nothing can take a loose word, so both "x.pdf" and "UNKNOWN=1" count
// as too many arguments. Two /M items in one template are refused before the line matters.
TEST(ReadArgs, FailuresGiveTheirErrorAndText) {
  struct Case {
    const char *tmpl, *line;
    LONG error;
    const char *text;
  } cases[] = {
      {"FILE/K,NEWTAB/S", "x.pdf", ERROR_TOO_MANY_ARGS, "wrong number of arguments"},
      {"FILE/K,NEWTAB/S", "UNKNOWN=1", ERROR_TOO_MANY_ARGS, "wrong number of arguments"},
      {"FILE/K,NEWTAB/S", "FILE", ERROR_KEY_NEEDS_ARG, "value after keyword missing"},
      {"NAME/A,QUIET/S", "QUIET", ERROR_REQUIRED_ARG_MISSING, "required argument missing"},
      {"FILE/M/A", "", ERROR_REQUIRED_ARG_MISSING, "required argument missing"},
      {"COUNT/N", "twelve", ERROR_BAD_NUMBER, "bad number"},
      {"FILE/M", "\"open", ERROR_UNMATCHED_QUOTES, "unmatched quotes"},
      {"FILE/Q", "x", ERROR_BAD_TEMPLATE, "bad template"},
      {"FILE/M,MORE/M", "x", ERROR_BAD_TEMPLATE, "bad template"},
  };
  for (const Case &c : cases) {
    Parsed p = parseLine(c.tmpl, c.line);
    EXPECT_EQ(p.error, c.error) << c.tmpl << " / " << c.line;
    char text[80];
    // Without a header Fault writes the bare message, with no "name: " in front.
    Fault(p.error, nullptr, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    release(p);
  }
}

TEST(ReadArgs, NumbersAliasesRestOfLineAndRequiredAfterMulti) {
  IPTR slots[3] = {};
  Parsed p = parseLine("N=NUMBER/N,FROM/M,TO/A", "number -12 a b c");
  ASSERT_EQ(p.error, 0);
  // A /N slot holds a pointer to a LONG, not the number itself, so zero can be told from an absent
  // argument.
  EXPECT_EQ(*reinterpret_cast<LONG *>(p.slots[0]), -12);
  // FROM/M first could take a, b and c, but TO/A is required and still empty, so the last word
  // goes to it and FROM keeps a and b.
  EXPECT_EQ(multi(p.slots[1]), (std::vector<std::string>{"a", "b"}));
  EXPECT_STREQ(reinterpret_cast<char *>(p.slots[2]), "c");
  release(p);
  // /F takes the rest of the line as it stands: the double space and the quotes survive, and only
  // the final newline is dropped.
  p = parseLine("CMD/K,TEXT/F", "CMD go this  is \"all\" text\n");
  ASSERT_EQ(p.error, 0);
  EXPECT_STREQ(reinterpret_cast<char *>(p.slots[1]), "this  is \"all\" text");
  release(p);
  (void)slots;
}

TEST(ReadArgs, ProgramArgumentsAreWordsAlready) {
  char prog[] = "qiro", a[] = "file with spaces.pdf", b[] = "NEWAPP";
  char *argv[] = {prog, a, b, nullptr};
  host::SetProgramArguments(3, argv);
  IPTR slots[3] = {};
  // A null RDArgs makes ReadArgs use the words from SetProgramArguments, leaving out the program
  // name. Spaces inside a word do not split it.
  RDArgs *rda = ReadArgs("FILE/M,NEWAPP/S,APPTOFRONT/S", slots, nullptr);
  ASSERT_NE(rda, nullptr);
  EXPECT_EQ(multi(slots[0]), (std::vector<std::string>{"file with spaces.pdf"}));
  EXPECT_NE(slots[1], 0u);
  EXPECT_EQ(slots[2], 0u);
  FreeArgs(rda);
  // Leaves just the program name, so these words do not reach a later test in the same process.
  host::SetProgramArguments(1, argv);
}

TEST(Fault, HeaderAndUnknownCode) {
  char text[80];
  Fault(ERROR_OBJECT_NOT_FOUND, "Open", text, sizeof text);
  EXPECT_STREQ(text, "Open: object not found");
  Fault(9999, nullptr, text, sizeof text);
  EXPECT_STREQ(text, "Error code 9999");
  // Seven bytes hold six characters and the terminator, so "object not found" is cut to "object"
  // and the length written, 6, is returned.
  EXPECT_EQ(Fault(ERROR_OBJECT_NOT_FOUND, nullptr, text, 7), 6);
  EXPECT_STREQ(text, "object");
}

}  // namespace
