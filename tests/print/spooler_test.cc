// The PS: spooler handler: its arguments become lp's, strictly, and the stream is lp's input.
#include "printing_test.h"

#include "host/dos.h"

namespace {

using printing_test::FakeLp;

// Returns false when the name is refused by Open; otherwise the result is that of Close, which is
// where a failing lp becomes visible to the caller.
bool write(const char *name, const std::string &data) {
  BPTR f = Open(name, MODE_NEWFILE);
  if (!f)
    return false;
  Write(f, data.data(), LONG(data.size()));
  return Close(f);
}

TEST(Spooler, TheArgumentsOfTheNameBecomeLpsOptions) {
  FakeLp lp;
  // The args are compared whole and in order, so an extra option would fail too. COPIES=2 with
  // ARGS=/fit-to-page / must give exactly -n 2 -o fit-to-page, and a bare PS: counts as one copy.
  struct Case {
    const char *name;
    std::vector<std::string> args;
  } cases[] = {
      {"PS:COPIES=1 ARGS=// FORMAT=PS", {"-n", "1"}},
      {"ps:COPIES=2 ARGS=/fit-to-page / FORMAT=PS", {"-n", "2", "-o", "fit-to-page"}},
      {"PS:COPIES=3 ARGS=/number-up=4 / FORMAT=PS", {"-n", "3", "-o", "number-up=4"}},
      {"PS:", {"-n", "1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(write(c.name, "%!PS\nshowpage\n"));
    EXPECT_EQ(lp.args(), c.args);
    EXPECT_EQ(lp.input(), "%!PS\nshowpage\n");
  }
}

TEST(Spooler, AnythingElseInTheNameIsRefusedAndLpNeverRuns) {
  FakeLp lp;
  // Each name breaks a single rule: a copy count of 0 or 1000, an unknown or unclosed option,
  // shell characters, another format, a repeated keyword or stray text.
  for (const char *name :
       {"PS:COPIES=0 ARGS=// FORMAT=PS", "PS:COPIES=1;touch${IFS}x ARGS=// FORMAT=PS",
        "PS:COPIES=1000 ARGS=// FORMAT=PS", "PS:COPIES=1 ARGS=/number-up=99 / FORMAT=PS",
        "PS:COPIES=1 ARGS=/-d evil / FORMAT=PS", "PS:COPIES=1 ARGS=/fit-to-page FORMAT=PS",
        "PS:COPIES=1 ARGS=/`reboot`/ FORMAT=PS", "PS:COPIES=1 ARGS=// FORMAT=PDF",
        "PS:COPIES=1 COPIES=2", "PS:x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Open(name, MODE_NEWFILE), BPTR(0));
    EXPECT_EQ(IoErr(), ERROR_BAD_TEMPLATE);
  }
  // The handler takes output only, so opening it for reading fails as well.
  EXPECT_EQ(Open("PS:", MODE_OLDFILE), BPTR(0));
  EXPECT_FALSE(std::filesystem::exists(lp.dir / "args"));
}

TEST(Spooler, ASpoolerThatFailsFailsTheClose) {
  FakeLp lp;
  lp.exitWith(1);
  EXPECT_FALSE(write("PS:COPIES=1 ARGS=// FORMAT=PS", "%!PS\n"));
}

}  // namespace
