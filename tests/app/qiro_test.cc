// main's work: the hand-over's command texts, absolute paths, the command line and the failure
// requester of the class table.
#include <unistd.h>

#include "app/qiro.h"
#include "app_test.h"
#include "host/dos.h"
#include "host/mui/requesters/modal.h"

namespace apptest {
namespace {

TEST(HandOverText, PathsWithBlanksBackslashesOrQuotesAreQuoted) {
  struct Case {
    const char *path, *command;
  };
  const Case cases[] = {
      {"/data/My Docs/a b.pdf", "OPEN FILE=\"/data/My Docs/a b.pdf\""},
      {"/plain.pdf", "OPEN FILE=/plain.pdf"},
      {"/a*b=c.pdf", "OPEN FILE=/a*b=c.pdf"},
      {"/back\\slash.pdf", "OPEN FILE=\"/back\\slash.pdf\""},
      {"/say \"hi\" *.pdf", "OPEN FILE=\"/say *\"hi*\" **.pdf\""},
      {"/new\nline.pdf", "OPEN FILE=\"/new*nline.pdf\""},
      {"/tab\there.pdf", "OPEN FILE=\"/tab\there.pdf\""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qiroOpenCommand(c.path), c.command) << c.path;
}

// Every byte a path can hold comes back as it was from the command's arguments: as the quoted
// value, or unquoted without a backslash for the receiver to turn.
TEST(HandOverText, EveryByteOfAPathSurvivesTheCommand) {
  for (int b = 1; b < 256; ++b) {
    for (const std::string &path :
         {"/d/a" + std::string(1, char(b)) + "b.pdf", "/d/" + std::string(3, char(b))}) {
      const std::string line = qiroOpenCommand(path).substr(5) + "\n";
      IPTR slots[2] = {};
      auto *rda = static_cast<RDArgs *>(AllocDosObject(DOS_RDARGS, nullptr));
      rda->RDA_Source.CS_Buffer = const_cast<STRPTR>(line.c_str());
      rda->RDA_Source.CS_Length = LONG(line.size());
      ASSERT_TRUE(ReadArgs("FILE/K,NEWTAB/S", slots, rda)) << b;
      const std::string got = reinterpret_cast<const char *>(slots[0]);
      EXPECT_EQ(got, path) << b;
      EXPECT_TRUE(host::ArgumentQuoted(line.c_str(), "FILE") || got.find('\\') == got.npos) << b;
      FreeArgs(rda);
      FreeDosObject(DOS_RDARGS, rda);
    }
  }
}

TEST(HandOverText, PathsAreAbsolute) {
  fixtures::TempDir dir;
  fixtures::writeFile(dir / "here.pdf", "x");
  fixtures::fs::create_directory(dir / "sub");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::string real = fixtures::fs::canonical(dir.path()).string();
  EXPECT_EQ(qiroAbsolutePath("here.pdf"), real + "/here.pdf");
  EXPECT_EQ(qiroAbsolutePath("./sub/../here.pdf"), real + "/here.pdf");
  EXPECT_EQ(qiroAbsolutePath("missing.pdf"), real + "/missing.pdf");
  EXPECT_EQ(qiroAbsolutePath("/no/such/file.pdf"), "/no/such/file.pdf");
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(HandOverText, NoCopyMeansNothingSent) {
  EXPECT_EQ(qiroHandOver("QIRO.99", {"/a.pdf"}, 1000), HandOver::NoCopy);
  EXPECT_EQ(qiroHandOver("QIRO.99", {}, 1000), HandOver::NoCopy);
}

// Three recording classes; the middle one cannot be made.
std::vector<int> made, deleted;
template <int Place>
ULONG init() {
  if (Place == 1)
    return FALSE;
  made.push_back(Place);
  return TRUE;
}
template <int Place>
void end() {
  deleted.push_back(Place);
}

int runMain(std::vector<const char *> words, classinitialization_function *table) {
  std::vector<char *> argv;
  for (const char *w : words)
    argv.push_back(const_cast<char *>(w));
  argv.push_back(nullptr);
  return qiroMain(static_cast<int>(words.size()), argv.data(), table);
}

TEST(Main, AClassThatFailsShowsTheRequesterAndEndsWithAnError) {
  classinitialization_function table[] = {
      {init<0>, end<0>, 0}, {init<1>, end<1>, 0}, {init<2>, end<2>, 0}, {nullptr, nullptr, 0}};
  std::string title;
  host::mui::SetModalIdleHook(
      [&](Object *win) { title = (const char *)xget(win, MUIA_Window_Title); });
  EXPECT_EQ(runMain({"qiro"}, table), 1);
  host::mui::SetModalIdleHook(nullptr);
  EXPECT_EQ(title, "Error...");
  EXPECT_EQ(made, std::vector<int>{0});
  EXPECT_EQ(deleted, std::vector<int>{0});
}

TEST(Main, TemplateAndBadArguments) {
  classinitialization_function none[] = {{nullptr, nullptr, 0}};
  testing::internal::CaptureStdout();
  EXPECT_EQ(runMain({"qiro", "?"}, none), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FILE/M,NEWAPP/S,APPTOFRONT/S\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(runMain({"qiro", "FILE"}, none), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "value after keyword missing\n");
}

}  // namespace
}  // namespace apptest
