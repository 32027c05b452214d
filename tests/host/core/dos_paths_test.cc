// Path text helpers, the assign table and files on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/dos.h"
#include "host/dos/assigns.h"
#include "host/rexx/rexxport.h"

namespace fs = std::filesystem;

namespace {

// AddPart edits its buffer in place, so it works on a copy of dir. size is the limit AddPart is
// told and must not exceed the 256 bytes of buf; a smaller one tests the overflow check.
std::string addPart(const char *dir, const char *file, ULONG size = 256) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s", dir);
  return AddPart(buf, file, size) ? buf : "(failed)";
}

// After a volume path each leading slash in file climbs one directory, so "Work:a/b" with "//c"
// gives "Work:c". After a Unix path a leading slash makes file absolute and it replaces dir, as a
// name with its own volume does.
TEST(PathText, AddPart) {
  struct Case {
    const char *dir, *file, *result;
  } cases[] = {
      {"Work:", "a", "Work:a"},
      {"Work:a", "b", "Work:a/b"},
      {"Work:a/", "b", "Work:a/b"},
      {"Work:a/b", "/c", "Work:a/c"},
      {"Work:a/b", "//c", "Work:c"},
      {"Work:a", "Other:x", "Other:x"},
      {"/home/u", "doc.pdf", "/home/u/doc.pdf"},
      {"/home/u", "/etc/x", "/etc/x"},
      {"", "x", "x"},
      {"dir", "", "dir"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(addPart(c.dir, c.file), c.result) << c.dir << " + " << c.file;
  // "Work:abc" is eight characters and fits nine bytes with its terminator; one more letter does
  // not, and AddPart then reports failure.
  EXPECT_EQ(addPart("Work:", "abc", 9), "Work:abc");
  EXPECT_EQ(addPart("Work:", "abcd", 9), "(failed)");
}

// Both functions return pointers into the path they get. PathPart points at the end of the
// directory, so the text before it is the directory: without its slash in "Work:a/b", but with the
// colon in "Work:" and the slash in "/".
TEST(PathText, FilePartAndPathPart) {
  struct Case {
    const char *path, *file, *dir;
  } cases[] = {
      {"Work:a/b/c.pdf", "c.pdf", "Work:a/b"},
      {"Work:c.pdf", "c.pdf", "Work:"},
      {"c.pdf", "c.pdf", ""},
      {"/usr/share/fonts", "fonts", "/usr/share"},
      {"/x", "x", "/"},
      {"Work:a/", "", "Work:a"},
      {"sys:fonts", "fonts", "sys:"},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(FilePart(c.path), c.file) << c.path;
    EXPECT_EQ(std::string(c.path, size_t(PathPart(c.path) - c.path)), c.dir) << c.path;
  }
}

// SplitName returns the position after the separator, to be passed to the next call, and -1 with
// the last part. Here "Work:a" ends at 6 and gives 7, "bb" gives 10, and "file" ends the walk. The
// colon does not split, since only '/' was asked for.
TEST(PathText, SplitName) {
  const char *p = "Work:a/bb/file";
  char part[8];
  LONG pos = SplitName(p, '/', part, 0, sizeof part);
  EXPECT_STREQ(part, "Work:a");
  pos = SplitName(p, '/', part, pos, sizeof part);
  EXPECT_STREQ(part, "bb");
  EXPECT_EQ(SplitName(p, '/', part, pos, sizeof part), -1);
  EXPECT_STREQ(part, "file");
  // A part that is too long is cut to fit: four bytes hold "abc" and the terminator.
  SplitName("abcdefghijk", '/', part, 0, 4);
  EXPECT_STREQ(part, "abc");
}

// Gives each test a fresh directory tree and lets SYS: stand for its root through the environment.
// The mixed case of Fonts, TrueType and Arial.TTF is what the case-insensitive lookups rely on.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qiro-dos-" + std::to_string(getpid()));
    // The name depends only on the process, so tests run in one process share it; anything left
    // over is cleared before the tree is built.
    fs::remove_all(root);
    fs::create_directories(root / "Fonts" / "TrueType");
    std::ofstream(root / "Fonts" / "TrueType" / "Arial.TTF") << "x";
    host::SetAssign("TESTVOL", nullptr);
    setenv("QIRO_ASSIGN_SYS", root.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QIRO_ASSIGN_SYS");
    fs::remove_all(root);
  }
  fs::path root;
};

// Each existing component is matched without regard to case and returned as it is spelled on disk.
// Absolute and relative Unix paths and names on an unknown volume come back unchanged.
TEST_F(DosFiles, AssignsResolveWithoutRegardToCase) {
  std::string fonts = (root / "Fonts").string();
  EXPECT_EQ(host::ResolvePath("SYS:fonts"), fonts);
  EXPECT_EQ(host::ResolvePath("sys:FONTS/truetype/arial.ttf"), fonts + "/TrueType/Arial.TTF");
  EXPECT_EQ(host::ResolvePath("Sys:Fonts/new.txt"), fonts + "/new.txt");  // kept as typed
  EXPECT_EQ(host::ResolvePath("SYS:Fonts/TrueType//x"), fonts + "/x");    // "//" is the parent
  EXPECT_EQ(host::ResolvePath("/etc/passwd"), "/etc/passwd");
  EXPECT_EQ(host::ResolvePath("rel/file"), "rel/file");
  EXPECT_EQ(host::ResolvePath("NOSUCHVOLUME:x"), "NOSUCHVOLUME:x");
  // An assign set by the program takes precedence over the one from the environment, whatever the
  // case of its name.
  host::SetAssign("sys", "/over");
  EXPECT_EQ(host::ResolvePath("SYS:a"), "/over/a");
  // Removes the override, as SYS: would otherwise stay at /over for later tests in this process.
  host::SetAssign("SYS", nullptr);
}

TEST_F(DosFiles, DefaultAssignsArePerUser) {
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  fs::create_directory(root / "run");
  // The runtime directory is accepted only when it is private to its owner; with wider permissions
  // ENV: would land in the fallback directory instead.
  fs::permissions(root / "run", fs::perms::owner_all);
  fs::create_directories(root / "config" / "qiro");
  std::ofstream(root / "config" / "qiro" / "QIRO.config") << "saved\n";
  // What cannot be copied stays behind without keeping the rest from ENV:.
  ASSERT_EQ(mkfifo((root / "config" / "qiro" / "A.fifo").c_str(), 0600), 0);
  // Opening a FIFO can block without a writer and /dev/zero never ends, so a plain copy loop would
  // hang on them. The names sort on both sides of QIRO.config, so in name order it has unsuitable
  // entries before and after it.
  fs::create_symlink("/dev/zero", root / "config" / "qiro" / "B.zero");
  fs::create_symlink("/dev/zero", root / "config" / "qiro" / "Z.zero");
  EXPECT_EQ(host::AssignDir("ENVARC"), (root / "config" / "qiro").string());
  EXPECT_EQ(host::AssignDir("t"), (root / "cache" / "qiro").string());
  // ENV: is made on first use and starts as a copy of ENVARC:.
  EXPECT_EQ(host::ResolvePath("env:qiro.config"),
            (root / "run" / "qiro" / "env" / "QIRO.config").string());
  EXPECT_EQ(fs::status(root / "run" / "qiro" / "env").permissions() & fs::perms::all,
            fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(root / "run" / "qiro" / "env" / "QIRO.config"));
  // One entry means that just the regular file was copied: the FIFO and both links were skipped.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "run" / "qiro" / "env"), {}), 1);
  EXPECT_TRUE(fs::exists(host::AssignDir("PROGDIR")));
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_CACHE_HOME");
  unsetenv("XDG_RUNTIME_DIR");
}

// Without a session's runtime directory (ssh, su, cron), or with one that is not ours alone,
// ENV: and the command ports move to a private directory of the user's own.
TEST_F(DosFiles, RuntimeDirectoryFallsBackToAPrivateOne) {
  // The fallback is named after the effective user id and sits under TMPDIR, which points into the
  // test's own tree so that the real temporary directory is not touched.
  const fs::path tmp = root / "tmp", own = tmp / ("qiro-" + std::to_string(geteuid()));
  fs::create_directory(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(host::RuntimeDir(), own.string());
  // The directory did not exist before the call, so RuntimeDir made it, with access for the owner
  // alone.
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(host::rexx::PortDirectory(), (own / "qiro-rexx").string());
  EXPECT_EQ(host::ResolvePath("ENV:QIRO.config"), (own / "qiro" / "env" / "QIRO.config").string());
  fs::create_directory(root / "shared");  // a runtime directory others may enter
  fs::permissions(root / "shared", fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_exec);
  setenv("XDG_RUNTIME_DIR", (root / "shared").c_str(), 1);
  // The shared directory belongs to the user but lets others in, and that is enough to pass it
  // over for the fallback.
  EXPECT_EQ(host::RuntimeDir(), own.string());
  // A fallback that someone else could have made or redirected is not used.
  fs::remove_all(own);
  fs::create_directory(own);
  // Group execute permission alone disqualifies an existing fallback. It is neither repaired nor
  // used, and RuntimeDir returns an empty string.
  fs::permissions(own, fs::perms::owner_all | fs::perms::group_exec);
  EXPECT_EQ(host::RuntimeDir(), "");
  // PortDirectory passes the failure on as an empty string and does not append its own part to an
  // empty base.
  EXPECT_EQ(host::rexx::PortDirectory(), "");
  fs::remove_all(own);
  fs::create_directory(root / "elsewhere");
  fs::permissions(root / "elsewhere", fs::perms::owner_all);
  // The link's target is private and would be accepted by its permissions, so it is the link
  // itself that is refused.
  fs::create_directory_symlink(root / "elsewhere", own);
  EXPECT_EQ(host::RuntimeDir(), "");
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("TMPDIR");
}

TEST_F(DosFiles, FilesReadWriteSeekAndLines) {
  BPTR fh = Open("SYS:notes.txt", MODE_NEWFILE);
  ASSERT_NE(fh, 0);
  // "Key 0x1a" and the newline make nine characters, the count FPrintf returns; with the seven of
  // "second" and its newline the file is 16 bytes long.
  EXPECT_EQ(FPrintf(fh, "%s 0x%lx\n", "Key", 26ul), 9);
  EXPECT_EQ(FPuts(fh, "second\n"), 0);
  EXPECT_TRUE(Close(fh));
  fh = Open("sys:NOTES.TXT", MODE_OLDFILE);
  ASSERT_NE(fh, 0);
  // Six bytes let FGets return at most five characters, so the first line comes in two pieces and
  // only the second ends in a newline.
  char line[6];
  EXPECT_STREQ(FGets(fh, line, sizeof line), "Key 0");
  EXPECT_STREQ(FGets(fh, line, sizeof line), "x1a\n");
  // Seek returns the position before the move: 9 after the first line was read, then 16, the end
  // that this call went to.
  EXPECT_EQ(Seek(fh, 0, OFFSET_END), 9);
  EXPECT_EQ(Seek(fh, 0, OFFSET_BEGINNING), 16);
  char all[32] = {};
  EXPECT_EQ(Read(fh, all, sizeof all), 16);
  EXPECT_EQ(Read(fh, all, sizeof all), 0);
  Close(fh);
  EXPECT_EQ(Open("SYS:missing", MODE_OLDFILE), 0);
  EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
  EXPECT_EQ(Open("SYS:fonts", MODE_OLDFILE), 0);
  EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
  EXPECT_TRUE(Rename("SYS:notes.txt", "SYS:moved.txt"));
  // An existing target is not replaced. The source stays where it was, which the first DeleteFile
  // below confirms; the second finds nothing to delete.
  EXPECT_FALSE(Rename("SYS:moved.txt", "SYS:Fonts"));
  EXPECT_EQ(IoErr(), ERROR_OBJECT_EXISTS);
  EXPECT_TRUE(DeleteFile("SYS:moved.txt"));
  EXPECT_FALSE(DeleteFile("SYS:moved.txt"));
}

// Links are followed and judged by their target, so one to a regular file is read and one to
// /dev/zero is refused. The type has to be known before reading, since a FIFO could block and
// /dev/zero would never end.
TEST_F(DosFiles, WholeFilesAreReadOnlyWhenRegularAndNotTooLarge) {
  std::ofstream(root / "small") << "12345";
  std::ofstream(root / "large") << std::string(100, 'x');
  ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root / "zero");
  fs::create_symlink(root / "small", root / "link");
  fs::create_symlink(root / "gone", root / "dangling");
  struct Case {
    const char *name;
    LONG error;  // 0: read
  } cases[] = {
      {"SYS:small", 0},
      {"SYS:link", 0},
      {"SYS:missing", ERROR_OBJECT_NOT_FOUND},
      {"SYS:dangling", ERROR_OBJECT_NOT_FOUND},
      {"SYS:Fonts", ERROR_OBJECT_WRONG_TYPE},
      {"SYS:fifo", ERROR_OBJECT_WRONG_TYPE},
      {"SYS:zero", ERROR_OBJECT_WRONG_TYPE},
      {"SYS:large", ERROR_OBJECT_TOO_LARGE},
  };
  for (const Case &c : cases) {
    std::string text = "old";
    // Clears the error of the case before, so that a successful read can be checked for leaving
    // IoErr at 0.
    SetIoErr(0);
    // The limit of 99 bytes is one below the size of "large", which is refused whole and not cut
    // short.
    EXPECT_EQ(ReadWholeFile(c.name, 99, &text), c.error == 0) << c.name;
    EXPECT_EQ(IoErr(), c.error) << c.name;
    if (!c.error) {
      EXPECT_EQ(text, "12345") << c.name;
    }
  }
}

// A link (a dotfile manager's) stays a link: its target gets the new contents, in its own
// directory, with its permissions. What is there and is not a regular file is left alone.
TEST_F(DosFiles, WholeFilesAreWrittenThroughLinksAndNeverOverSomethingElse) {
  fs::create_directories(root / "managed");
  std::ofstream(root / "managed" / "target") << "old";
  fs::permissions(root / "managed" / "target",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The relative target counts from the link's own directory, not from the current one. Writing
  // through chain takes two links to reach managed/target.
  fs::create_symlink("managed/target", root / "relative");
  fs::create_symlink(root / "relative", root / "chain");
  ASSERT_TRUE(WriteWholeFile("SYS:chain", "new", 3));
  EXPECT_TRUE(fs::is_symlink(root / "chain"));
  EXPECT_TRUE(fs::is_symlink(root / "relative"));
  std::ifstream in(root / "managed" / "target");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  // The permissions set above must survive the write; a newly created file with default ones would
  // show here.
  EXPECT_EQ(fs::status(root / "managed" / "target").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", root / "null");
  // A FIFO, a link to a device and a directory fail alike with the wrong-type error, and the
  // checks after the loop show that the FIFO and the link are still there.
  for (const char *name : {"SYS:fifo", "SYS:null", "SYS:Fonts"}) {
    EXPECT_FALSE(WriteWholeFile(name, "new", 3)) << name;
    EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE) << name;
  }
  EXPECT_TRUE(fs::is_fifo(root / "fifo"));
  EXPECT_TRUE(fs::is_symlink(root / "null"));
  // The six entries are Fonts, managed, relative, chain, fifo and null.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), {}), 6);  // no temporary file left
}

// Contents that are there already are not written again (no new file, no wait for the disk);
// the same length with other bytes, or another length, is.
TEST_F(DosFiles, AWholeFileThatHoldsTheBytesAlreadyStaysTheSameFile) {
  const fs::path file = root / "settings";
  ASSERT_TRUE(WriteWholeFile("SYS:settings", "one", 3));
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_TRUE(WriteWholeFile("SYS:settings", "one", 3));
  struct stat same {};
  ASSERT_EQ(stat(file.c_str(), &same), 0);
  // A replaced file would normally have another inode number, so an equal one shows that the
  // second write left the file in place.
  EXPECT_EQ(same.st_ino, before.st_ino);
  // Each text is compared with what the round before left: "two" has the length of "one" but other
  // bytes, "three" is longer, and the empty string must leave an empty file, not count as nothing
  // to do.
  for (const std::string text : {"two", "three", ""}) {
    ASSERT_TRUE(WriteWholeFile("SYS:settings", text.data(), LONG(text.size()))) << text;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  }
}

// The lock on Fonts serves for the directory walk, as the start for ParentDir and as the current
// directory, so it is released only after the old current directory is back.
TEST_F(DosFiles, LocksExamineAndParents) {
  BPTR lock = Lock("SYS:fonts", SHARED_LOCK);
  ASSERT_NE(lock, 0);
  char name[1024];
  ASSERT_TRUE(NameFromLock(lock, name, sizeof name));
  EXPECT_EQ(std::string(name), (root / "Fonts").string());
  EXPECT_FALSE(NameFromLock(lock, name, 4));
  EXPECT_EQ(IoErr(), ERROR_LINE_TOO_LONG);
  auto *fib = static_cast<FileInfoBlock *>(AllocDosObject(DOS_FIB, nullptr));
  // Examine describes the directory itself and prepares fib for ExNext, which then returns one
  // entry per call into the same fib. TrueType is the only entry, so the second ExNext fails with
  // ERROR_NO_MORE_ENTRIES.
  ASSERT_TRUE(Examine(lock, fib));
  EXPECT_GT(fib->fib_DirEntryType, 0);
  EXPECT_STREQ(fib->fib_FileName, "Fonts");
  ASSERT_TRUE(ExNext(lock, fib));
  EXPECT_STREQ(fib->fib_FileName, "TrueType");
  EXPECT_EQ(fib->fib_DirEntryType, ST_USERDIR);
  EXPECT_FALSE(ExNext(lock, fib));
  EXPECT_EQ(IoErr(), ERROR_NO_MORE_ENTRIES);
  BPTR parent = ParentDir(lock);
  ASSERT_TRUE(NameFromLock(parent, name, sizeof name));
  EXPECT_EQ(std::string(name), root.string());
  // CurrentDir returns the lock it replaces, which has to be put back. Until then a name without a
  // volume, as in the next line, is looked up under Fonts.
  BPTR old = CurrentDir(lock);
  BPTR file = Lock("TrueType/Arial.TTF", SHARED_LOCK);
  EXPECT_NE(file, 0);
  ASSERT_TRUE(Examine(file, fib));
  // The sign of fib_DirEntryType tells the kinds apart: negative for a file, positive for a
  // directory.
  EXPECT_LT(fib->fib_DirEntryType, 0);
  EXPECT_EQ(fib->fib_Size, 1);
  UnLock(file);
  CurrentDir(old);
  BPTR rootLock = Lock("/", SHARED_LOCK);
  // The root of the file system has no parent, so there is no lock to release here.
  EXPECT_EQ(ParentDir(rootLock), 0);
  UnLock(rootLock);
  UnLock(parent);
  UnLock(lock);
  EXPECT_EQ(Lock("SYS:nothing", SHARED_LOCK), 0);
  EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
  // CreateDir returns a lock on the new directory, which the caller must release. An existing
  // directory is an error and yields no lock.
  BPTR made = CreateDir("SYS:made");
  EXPECT_NE(made, 0);
  UnLock(made);
  EXPECT_EQ(CreateDir("SYS:made"), 0);
  EXPECT_EQ(IoErr(), ERROR_OBJECT_EXISTS);
  FreeDosObject(DOS_FIB, fib);
}

// The command line is split into words with quotes respected, and the result is the program's exit
// status, or -1 when it cannot be started.
TEST(System, StartsAProgramWithoutAShell) {
  EXPECT_EQ(SystemTagList("/bin/sh -c \"exit 3\"", nullptr), 3);
  // The whole word is one argument: a shell would have run the second command.
  EXPECT_EQ(SystemTagList("/bin/test \"x; exit 7\" = \"x; exit 7\"", nullptr), 0);
  EXPECT_EQ(SystemTags("/nonexistent/program", TAG_DONE), -1);
}

// The printer preferences editors start the desktop's printer set-up from PATH, and the
// program goes on meanwhile; without one installed they fail.
TEST(System, PrinterEditorsStartTheDesktopsPrinterSetUp) {
  const fs::path bin = fs::temp_directory_path() / ("qiro-path-" + std::to_string(getpid()));
  fs::create_directories(bin);
  const fs::path started = bin / "started";
  {
    // The inner block closes the stream, so the script is fully written and no longer open for
    // writing when it is started.
    std::ofstream script(bin / "system-config-printer");
    // The script detaches from the test's input and output, creates the marker file and then
    // sleeps, so that a call which waited for it would be noticed. It names /bin/sleep in full
    // because PATH will hold nothing but this directory.
    script << "#!/bin/sh\nexec </dev/null >/dev/null 2>&1\n: > " << started.string()
           << "\nexec /bin/sleep 3\n";
  }
  fs::permissions(bin / "system-config-printer", fs::perms::owner_all);
  // Copied into a string because the pointer from getenv may become invalid once setenv changes
  // the variable.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);
  EXPECT_EQ(SystemTagList("SYS:Prefs/PrinterPS", nullptr), 0);  // at once, not after 3 s
  // The call may return before the script has run, so the marker is polled for up to 500 times 10
  // ms, about five seconds.
  for (int i = 0; i < 500 && !fs::exists(started); ++i)
    usleep(10000);
  EXPECT_TRUE(fs::exists(started));
  // With the script gone PATH offers no set-up program, so the editor cannot start anything and
  // reports -1.
  fs::remove(bin / "system-config-printer");
  EXPECT_EQ(SystemTagList("sys:prefs/printer", nullptr), -1);
  setenv("PATH", path.c_str(), 1);
  fs::remove_all(bin);
}

}  // namespace
