// main's work: the hand-over's command texts, absolute paths, the command line and the failure
// requester of the class table.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/application.h"
#include "app/qiro.h"
#include "app/settings_class.h"
#include "app_test.h"
#include "host/dos.h"
#include "host/mui/requesters/modal.h"

namespace apptest {
namespace {

// A blank, a backslash, a quote, a newline or a tab puts the path in quotes; a star or an equals
// sign alone does not. Inside quotes the star is the escape, so a quote becomes *" and a newline
// *n. That is why /a*b=c.pdf keeps its single star, while the star in /say "hi" *.pdf is doubled.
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
    // The byte is tried once between letters and once as a run of three at the very end, where a
    // trailing blank or an escape next to the closing quote could get lost.
    for (const std::string &path :
         {"/d/a" + std::string(1, char(b)) + "b.pdf", "/d/" + std::string(3, char(b))}) {
      // Dropping the five characters of "OPEN " leaves only the arguments, which is what the
      // template below describes; the newline ends the line for ReadArgs.
      const std::string line = qiroOpenCommand(path).substr(5) + "\n";
      IPTR slots[2] = {};
      auto *rda = static_cast<RDArgs *>(AllocDosObject(DOS_RDARGS, nullptr));
      rda->RDA_Source.CS_Buffer = const_cast<STRPTR>(line.c_str());
      rda->RDA_Source.CS_Length = LONG(line.size());
      ASSERT_TRUE(ReadArgs("FILE/K,NEWTAB/S", slots, rda)) << b;
      // Copied while the arguments are still held: FreeArgs gives back the memory the slots point
      // to.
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
  // The working directory belongs to the whole process, so it is put back at the end; later tests
  // would otherwise resolve their relative names here.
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

// Four bytes, highest first, as the recent list's numbers are laid out: word(1000) is 00 00 03 E8.
std::string word(ULONG v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// What a start finds in ENV: or ENVARC: in place of the settings or the recent list.
struct StartFile {
  const char *what, *file;  // under the run's directory
  std::function<void(const fixtures::fs::path &)> place;
  ULONG layout;
  const char *psname;
  size_t recent;
  bool logged;
};

TEST(Start, HostileSettingsAndRecentListFilesGiveTheDefaults) {
  namespace fs = fixtures::fs;
  const fs::path run = runDir();
  fixtures::TempDir elsewhere;
  const std::string kept = fixtures::writeMultiPage(elsewhere / "kept.pdf", 1).string();
  const std::string unended = fixtures::writeMultiPage(elsewhere / "unended.pdf", 1).string();
  auto dir = [](const fs::path &p) { fs::create_directory(p); };
  // A plain open of a FIFO for reading waits for a writer, so a start that did this would hang
  // here.
  auto fifo = [](const fs::path &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); };
  // This source has no end and no line end, so reading it without a limit would not finish.
  auto zero = [](const fs::path &p) { fs::create_symlink("/dev/zero", p); };
  auto text = [](std::string bytes) {
    return [bytes](const fs::path &p) { fixtures::writeFile(p, bytes); };
  };
  auto linked = [&](std::string bytes) {
    return [&elsewhere, bytes](const fs::path &p) {
      fixtures::writeFile(elsewhere / "managed", bytes);
      fs::create_symlink(elsewhere / "managed", p);
    };
  };
  // A recent entry that ends without its NUL, before one that is whole.
  const std::string recent = "QDS1" + word(1000) + word(ULONG(unended.size())) + unended +
                             word(1001) + word(ULONG(kept.size() + 1)) + kept + '\0';
  // The rest of an over-long line would read as a line of its own.
  const std::string longLine =
      "MUIA_QIROSettings_PSName " + std::string(2047 - 25, 'x') + "MUIA_QIROSettings_Layout 0x3\n";
  // The over-long line has 25 characters of key and blank plus 2022 of x, 2047 in all, before the
  // Layout text; a reader taking 2047 at a time would find Layout 0x3 on a fresh line, and the row
  // wants 0. The recent list yields one entry from ENV: but none from ENVARC:, whereas the
  // config's "managed:" does come through from ENVARC:.
  const StartFile rows[] = {
      {"appdata a directory", "env/QIRO.appdata", dir, 0, "PS:", 0, true},
      {"appdata in ENVARC a directory", "envarc/QIRO.appdata", dir, 0, "PS:", 0, false},
      {"a recent entry without its end", "env/QIRO.appdata", text(recent), 0, "PS:", 1, false},
      {"config a FIFO", "env/QIRO.config", fifo, 0, "PS:", 0, true},
      {"appdata a FIFO", "env/QIRO.appdata", fifo, 0, "PS:", 0, true},
      {"config a link to /dev/zero", "env/QIRO.config", zero, 0, "PS:", 0, true},
      {"appdata a link to /dev/zero", "env/QIRO.appdata", zero, 0, "PS:", 0, true},
      {"config with an over-long line", "env/QIRO.config", text(longLine), 0, "PS:", 0, false},
      {"config with CR LF line ends", "env/QIRO.config",
       text("MUIA_QIROSettings_PSName LPT:\r\nMUIA_QIROSettings_Layout 0x2\r\n"), 2, "LPT:", 0,
       false},
      {"config in ENVARC a link", "envarc/QIRO.config",
       linked("MUIA_QIROSettings_PSName managed:\n"), 0, "managed:", 0, false},
      {"appdata in ENVARC a link", "envarc/QIRO.appdata", linked(recent), 0, "PS:", 0, false},
  };
  for (const StartFile &row : rows) {
    // Both directories start empty in each round, so that files saved by the round before cannot
    // supply the values.
    for (const char *d : {"env", "envarc"}) {
      fs::remove_all(run / d);
      fs::create_directory(run / d);
    }
    fs::remove_all(elsewhere / "managed");
    const fs::path file = run / row.file;
    row.place(file);
    // symlink_status looks at the link itself, not at its target, so a link replaced by a regular
    // file shows up after the shutdown.
    const auto placed = fs::symlink_status(file).type();
    const fs::path target = placed == fs::file_type::symlink ? fs::read_symlink(file) : "";
    testing::internal::CaptureStderr();
    Object *app = qiroCreateApplication();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(app) << row.what;
    EXPECT_EQ(xget(app, MUIA_QIROSettings_Layout), row.layout) << row.what;
    EXPECT_STREQ(reinterpret_cast<const char *>(xget(app, MUIA_QIROSettings_PSName)), row.psname)
        << row.what;
    size_t entries = 0;
    while (entries < QIRO_RECENT_COUNT && qiroRecentFile(app, int(entries)))
      ++entries;
    EXPECT_EQ(entries, row.recent) << row.what;
    EXPECT_EQ(said.find("qiro: ") != std::string::npos, row.logged) << row.what << ": " << said;
    qiroShutdown(app);
    // Saving must not swap the directory, FIFO or link for a regular file.
    EXPECT_EQ(fs::symlink_status(file).type(), placed) << row.what;
    if (placed == fs::file_type::symlink) {
      EXPECT_EQ(fs::read_symlink(file), target) << row.what;
    }
    if (fs::exists(elsewhere / "managed")) {  // a link's target takes what the program saves
      const std::string before = row.file == std::string("envarc/QIRO.config")
                                     ? "MUIA_QIROSettings_PSName managed:\n"
                                     : recent;
      EXPECT_NE(fixtures::readFile(elsewhere / "managed"), before) << row.what;
    }
  }
}

// Three recording classes; the middle one cannot be made.
std::vector<int> made, deleted;
// The class table takes plain functions, which cannot carry a number along, so Place is fixed at
// compile time and each row gets its own function.
template <int Place>
ULONG init() {
  // Fails before recording, so 1 does not show up in made.
  if (Place == 1)
    return FALSE;
  made.push_back(Place);
  return TRUE;
}
template <int Place>
void end() {
  deleted.push_back(Place);
}

// Builds argv as C's main gets it, with a closing null that the count leaves out. The words still
// point to string literals, so nothing may write through them.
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
  // The hook refers to the local title, so it has to go before the test returns.
  host::mui::SetModalIdleHook(nullptr);
  EXPECT_EQ(title, "Error...");
  // Class 0 was made, 1 failed and 2 was not tried; only what had been made is deleted again.
  EXPECT_EQ(made, std::vector<int>{0});
  EXPECT_EQ(deleted, std::vector<int>{0});
}

// The table holds just its end row, so no class is made. Asking for the template counts as
// success, while a keyword without its value gives 2.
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
