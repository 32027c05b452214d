// Geometry, number, string and path helpers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/functions.h"
#include "support/system.h"

namespace {

// Takes over an allocated string and frees it. Null becomes "(null)", so a refused call can be
// compared like any other result.
std::string take(char *s) {
  std::string out = s ? s : "(null)";
  std::free(s);
  return out;
}

TEST(Geometry, ScaleCoordsWithAspect) {
  struct Case {
    // Source size, limits and expected size. 200x100 into 100x100 is bound by its width and gives
    // 100x50; 1000x1 into 10x10 would have a height of 0.01, raised to 1. A zero side gives 1x1.
    // In the last case the product 2000000000 * 1000000 needs more than 32 bits.
    int sw, sh, mw, mh, w, h;
  } cases[] = {
      {200, 100, 100, 100, 100, 50}, {100, 200, 100, 100, 50, 100},
      {1000, 1, 10, 10, 10, 1},      {0, 100, 50, 50, 1, 1},
      {100, 0, 50, 50, 1, 1},        {1, 1000000, 2000000000, 2000000000, 2000, 2000000000},
  };
  for (const Case &c : cases) {
    // Values that no case expects, so an output left unwritten is noticed.
    int w = -7, h = -7;
    scaleCoordsWithAspect(c.sw, c.sh, c.mw, c.mh, &w, &h);
    EXPECT_EQ(w, c.w) << c.sw << "x" << c.sh;
    EXPECT_EQ(h, c.h) << c.sw << "x" << c.sh;
  }
}

TEST(Numbers, ClampRandAndTableRoot) {
  EXPECT_EQ(fClamp(-0.5), 0.0);
  EXPECT_EQ(fClamp(2), 1.0);
  EXPECT_EQ(fClamp(0.25), 0.25);
  // Comparisons with NaN are false, so the result depends on how the clamp is written; here it has
  // to be the upper bound.
  EXPECT_EQ(fClamp(NAN), 1.0);
  for (int i = 0; i < 100; ++i) {
    float r = frand(10.0f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 10.0f);
  }
  // InitFSQRT prints a line, which is captured and checked. It must run before the qiro_fsqrt
  // calls, which use its table.
  testing::internal::CaptureStdout();
  InitFSQRT();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[FSQRT]: Initializing table...\n");
  EXPECT_EQ(qiro_fsqrt(4.0), 2.0);
  EXPECT_NEAR(qiro_fsqrt(2.0), 1.41421, 1e-5);
  EXPECT_EQ(qiro_fsqrt(0.0), 0.0);
  // The quotient is checked instead of the difference, so tiny and large inputs get the same
  // relative tolerance.
  for (double x : {0.3, 7.0, 12345.678, 1e-9})
    EXPECT_NEAR(qiro_fsqrt(x) / std::sqrt(x), 1.0, 1e-3) << x;
}

TEST(Strings, TableOfCases) {
  EXPECT_EQ(take(strSetExtension("dir/file", "txt")), "dir/file");
  EXPECT_EQ(take(strSetExtension("a.b.c", "x")), "a.b.x");
  EXPECT_EQ(take(strSetExtension(".rc", "x")), ".x");
  EXPECT_EQ(take(strSetExtension(nullptr, "x")), "(null)");
  // The last match counts and everything behind it is dropped: "a.b.c" is cut at its second dot
  // and gets X. In "aaa" the last "aa" starts at index 1, which leaves "a" plus "b".
  EXPECT_EQ(take(strReplaceExt("a.b.c", ".", "X")), "a.bX");
  EXPECT_EQ(take(strReplaceExt("name", ".pdf", ".ps")), "name");
  EXPECT_EQ(take(strReplaceExt("doc.pdf", ".pdf", ".ps")), "doc.ps");
  EXPECT_EQ(take(strReplaceExt("aaa", "aa", "b")), "ab");
  EXPECT_EQ(take(strReplaceExt("abc", "", "X")), "(null)");  // an empty search text is refused
  EXPECT_EQ(take(strduplicate("x")), "x");
  EXPECT_EQ(strduplicate(nullptr), nullptr);
  char *old = strdup("old");
  EXPECT_EQ(take(strReplace(old, "new")), "new");
  // Old and new are the same pointer, so the old text may not be released before the new one has
  // been read.
  char *same = strdup("same");
  EXPECT_EQ(take(strReplace(same, same)), "same");
  // Writable arrays, because strFixPath edits in place. A line end is cut only behind other text
  // and only if it ends in a newline: "\n" alone and a lone "\r" stay.
  char crlf[] = "C:\\dir\\f\r\n", lf[] = "\n", cr[] = "a\r", two[] = "a\n";
  EXPECT_STREQ(strFixPath(crlf), "C:/dir/f");
  EXPECT_STREQ(strFixPath(lf), "\n");
  EXPECT_STREQ(strFixPath(cr), "a\r");
  EXPECT_STREQ(strFixPath(two), "a");
  EXPECT_EQ(strFixPath(nullptr), nullptr);
}

// The return value counts the bytes written with the terminator: "abc" into 3 bytes gives "ab" and
// 3. A size of 0 still writes the terminator and returns 1.
TEST(Strings, Stccpy) {
  char buf[10];
  EXPECT_EQ(stccpy(buf, "abc", 3), 3);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(stccpy(buf, "ab", 10), 3);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(stccpy(buf, "abc", 0), 1);
  EXPECT_STREQ(buf, "");
}

TEST(Patterns, StrMatchShortAndLong) {
  // "#?" stands for any text and the bracket for alternatives; case is ignored. A null name or a
  // malformed pattern is simply no match.
  EXPECT_EQ(strMatch("Arial.TTF", "#?.(ttf|pfb)"), 1);
  EXPECT_EQ(strMatch("Arial.otf", "#?.(ttf|pfb)"), 0);
  EXPECT_EQ(strMatch("x.PDF", "#?.pdf"), 1);
  EXPECT_EQ(strMatch(nullptr, "#?"), 0);
  EXPECT_EQ(strMatch("x", "(bad"), 0);
  // The buffer takes twice the pattern's length plus two: 2 * 255 + 2 = 512 just fits the stack, 2
  // * 300 + 2 = 602 does not.
  std::string stack(255, 'a'), heap(300, 'a');  // 512-byte stack buffer, then a 602-byte one
  EXPECT_EQ(strMatch(stack.c_str(), stack.c_str()), 1);
  EXPECT_EQ(strMatch(heap.c_str(), heap.c_str()), 1);
  EXPECT_EQ(strMatch(stack.c_str(), heap.c_str()), 0);
}

TEST(Paths, IsDirAndPathOnly) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("qiro-fn-" + std::to_string(getpid()));
  fs::create_directories(dir / "sub");
  EXPECT_EQ(strIsDir(dir.c_str()), 1);
  EXPECT_EQ(strIsDir((dir / "missing").c_str()), 0);
  EXPECT_EQ(strIsDir(nullptr), 0);
  // An existing directory is its own path, while a file gives the directory it is in. If that
  // directory is missing, the text is cut behind the slash, and a bare file name gives the current
  // directory.
  EXPECT_EQ(take(strPathOnly((dir / "sub").c_str())), (dir / "sub").string());
  EXPECT_EQ(take(strPathOnly((dir / "sub" / "file.pdf").c_str())), (dir / "sub").string());
  EXPECT_EQ(take(strPathOnly("nosuchdir/file.pdf")), "nosuchdir/");
  EXPECT_EQ(take(strPathOnly("file.pdf")), fs::current_path().string());
  auto *pr = reinterpret_cast<Process *>(FindTask(nullptr));
  EXPECT_EQ(pr->pr_WindowPtr, nullptr);  // restored
  fs::remove_all(dir);
}

TEST(Params, FindParamIgnoresCaseAndTheProgramName) {
  char a0[] = "NEWAPP", a1[] = "file.pdf", a2[] = "NewApp";
  char *argv[] = {a0, a1, a2, nullptr};
  // A count of 2 hides "NewApp", and argv[0] is not searched, so nothing is found. With 3 the
  // answer is 1 although the index is 2: it is a flag, not a position.
  ParamsInit(2, argv);
  EXPECT_EQ(FindParam("newapp"), 0);
  ParamsInit(3, argv);
  EXPECT_EQ(FindParam("newapp"), 1);
  // The parameters outlive the call, so this also lets go of the local argv.
  ParamsInit(0, nullptr);
  EXPECT_EQ(FindParam("newapp"), 0);
}

}  // namespace
