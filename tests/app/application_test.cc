// The application object: windows by number, opening in the modes, the recent-file list and
// its store, quitting with the last window, and the command port's OPEN.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/application.h"
#include "app/qiro.h"
#include "app/window.h"
#include "app_test.h"
#include "engine/poppler.h"
#include "host/mui/arexx.h"
#include "host/mui/data.h"

namespace apptest {
namespace {

using Application = AppTest;

// The window returned is the one number 0 finds after the open, not the one windowid names. The
// result of the open itself is dropped, so callers judge success by the tabs.
Object *openFile(Object *app, LONG windowid, const std::string &file, LONG mode) {
  DoMethod(app, MUIM_QIRO_OpenFile, windowid, file.c_str(), mode);
  return (Object *)DoMethod(app, MUIM_QIRO_FindWindowByID, 0);
}

// Stops at the first empty place or after QIRO_RECENT_COUNT entries, newest first.
std::vector<std::string> recent(Object *app) {
  std::vector<std::string> out;
  for (int i = 0; i < QIRO_RECENT_COUNT && qiroRecentFile(app, i); i++)
    out.push_back(qiroRecentFile(app, i));
  return out;
}

TEST_F(Application, StartWithoutFilesShowsOneWindowWithThePlaceholder) {
  qiroOpenFiles(app, {});
  auto wins = viewerWindows();
  ASSERT_EQ(wins.size(), 1u);
  // Even an empty window has one tab, whose page is the placeholder; tabView answers nullptr for
  // it.
  EXPECT_EQ(tabCount(wins[0]), 1);
  EXPECT_EQ(tabText(wins[0], 0), "No file loaded.");
  EXPECT_EQ(tabView(wins[0], 0), nullptr);
  EXPECT_EQ(windowTitle(wins[0]), "QIRO");
  EXPECT_EQ(xget(wins[0], MUIA_Window_Open), TRUE);
}

TEST_F(Application, ThreeFilesOpenInThreeTabsOfOneWindow) {
  std::vector<std::string> files = {document("a.pdf"), document("b.pdf"), document("c.pdf")};
  qiroOpenFiles(app, files);
  auto wins = viewerWindows();
  ASSERT_EQ(wins.size(), 1u);
  // Three files give exactly three tabs, so no placeholder stays beside them. The file opened last
  // is the active one, at index 2.
  ASSERT_EQ(tabCount(wins[0]), 3);
  for (LONG t = 0; t < 3; t++) {
    EXPECT_EQ(tabText(wins[0], t), files[t]);
    ASSERT_TRUE(tabView(wins[0], t));
  }
  EXPECT_EQ(activeTab(wins[0]), 2);
  // The window title carries only the file's name, while the tab shows the full path.
  EXPECT_EQ(windowTitle(wins[0]), "QIRO [c.pdf]");
}

TEST_F(Application, OpeningModesChooseTheTab) {
  std::string a = document("a.pdf"), b = document("b.pdf");
  Object *win = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  struct Case {
    LONG mode;
    LONG tabsAfter;
  };
  // From the placeholder: 2 fills it, then 2 adds, 1 adds, 0 replaces the active one.
  for (Case c : {Case{2, 1}, Case{2, 2}, Case{1, 3}, Case{0, 3}}) {
    // Null in the first case, where the active tab is still the placeholder.
    Object *before = tabView(win, activeTab(win));
    // Mode 0 opens b where the others open a, so the text of tab 2 at the end tells whether the
    // replacement really took place there.
    ASSERT_EQ(openFile(app, 1, c.mode == 0 ? b : a, c.mode), win);
    EXPECT_EQ(tabCount(win), c.tabsAfter) << "mode " << c.mode;
    // An added tab goes to the end and becomes active; a replaced one keeps its place. Either way
    // the active index is the last one, for example 2 with three tabs.
    EXPECT_EQ(activeTab(win), c.tabsAfter - 1) << "mode " << c.mode;
    Object *now = tabView(win, activeTab(win));
    ASSERT_TRUE(now);
    if (c.mode == 0) {
      EXPECT_NE(now, before);
    }
  }
  EXPECT_EQ(tabText(win, 2), b);
}

TEST_F(Application, FailedOpenKeepsTheTabAndTheRecentList) {
  std::string a = document("a.pdf");
  fixtures::writeFile(dir / "text.pdf", "not a document");
  // One good document first, so that there is a view, a title and a recent entry for the failures
  // to leave alone.
  Object *win = openFile(app, 0, a, 1);
  ASSERT_TRUE(win);
  Object *view = tabView(win, 0);
  for (std::string bad : {(dir / "missing.pdf").string(), (dir / "text.pdf").string()}) {
    for (LONG mode : {0, 1, 2}) {
      // Six failed opens, two files in three modes, each answering 1. Mode 0 must not give up the
      // old view before the new document has loaded, and modes 1 and 2 must not leave an empty tab
      // behind.
      EXPECT_EQ(DoMethod(app, MUIM_QIRO_OpenFile, 0, bad.c_str(), mode), 1u);
      EXPECT_EQ(tabCount(win), 1);
      EXPECT_EQ(tabView(win, 0), view);
      EXPECT_EQ(tabText(win, 0), a);
      EXPECT_EQ(windowTitle(win), "QIRO [a.pdf]");
    }
  }
  EXPECT_EQ(recent(app), std::vector<std::string>{a});
}

TEST_F(Application, RecentListKeepsTenDistinctPathsNewestFirst) {
  std::string a = document("a.pdf");
  openFile(app, 0, a, 1);
  // A second file on disk whose path differs from the first only in case. The list counts both as
  // one entry and keeps the spelling it got first.
  std::string upper = (dir / "A.PDF").string();
  fixtures::fs::copy(a, upper);
  openFile(app, 0, upper, 1);
  EXPECT_EQ(recent(app), std::vector<std::string>{a});
  std::vector<std::string> files;
  // Ten further files fill the list, so a.pdf, now the eleventh and oldest, must fall off.
  for (int i = 0; i < 10; i++)
    files.push_back(document("f" + std::to_string(i) + ".pdf", 1));
  for (auto &f : files)
    openFile(app, 0, f, 0);
  openFile(app, 0, files[3], 0);  // an old entry does not move
  // Expected from f9 down to f0. Opening f3 once more leaves it at its place instead of moving it
  // to the front.
  std::vector<std::string> want(files.rbegin(), files.rend());
  EXPECT_EQ(recent(app), want);
}

TEST_F(Application, RecentListTravelsInTheApplicationDataAndDropsMissingFiles) {
  std::string a = document("a.pdf"), b = document("b.pdf"), c = document("c.pdf");
  for (auto &f : {a, b, c})
    openFile(app, 0, f, 1);
  std::string store = (dir / "store").string();
  ASSERT_TRUE(DoMethod(app, MUIM_Application_Save, store.c_str()));
  // Removed after the store was written and before it is read, so it is loading that has to drop
  // the entry: c, b, a becomes c, a.
  fixtures::fs::remove(b);
  // A second application beside the fixture's own. It has to be shut down here, since TearDown
  // knows only app.
  Object *again = qiroCreateApplication();
  ASSERT_TRUE(DoMethod(again, MUIM_Application_Load, store.c_str()));
  EXPECT_EQ(recent(again), (std::vector<std::string>{c, a}));
  qiroShutdown(again);
}

TEST_F(Application, WindowNumbersAreNeverGivenTwice) {
  Object *w1 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  Object *w2 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  EXPECT_EQ(xget(w1, MUIA_QIROWindow_ID), 1u);
  EXPECT_EQ(xget(w2, MUIA_QIROWindow_ID), 2u);
  // Closing answers 1 when the number names a window and 0 when it no longer does.
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_CloseWindow, 2), 1u);
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_CloseWindow, 2), 0u);
  Object *w3 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  // Number 2 is free again by now, yet the next window gets 3. A command that still holds the old
  // number therefore can't reach a different window.
  EXPECT_EQ(xget(w3, MUIA_QIROWindow_ID), 3u);
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_FindWindowByID, 1), (IPTR)w1);
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_FindWindowByID, -1), (IPTR)w1);
}

// A new viewer window opens 20 pixels right of and below the active one (the first 20 pixels
// from the screen's corner); so does the window a torn-off tab moves into.
TEST_F(Application, NewWindowsOpen20PixelsFromTheActiveOne) {
  using Corner = std::pair<LONG, LONG>;
  auto corner = [](Object *win) {
    return Corner{(LONG)xget(win, MUIA_Window_LeftEdge), (LONG)xget(win, MUIA_Window_TopEdge)};
  };
  Object *w1 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  EXPECT_EQ(corner(w1), Corner(20, 20));
  Object *w2 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);  // w1 counts as active yet
  EXPECT_EQ(corner(w2), Corner(40, 40));
  // Tells the application directly that w2 is active, without an event from the display. The next
  // corner is then 40 + 20 = 60.
  DoMethod(app, MUIM_QIRO_NewActiveWindow, w2);
  Object *w3 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  EXPECT_EQ(corner(w3), Corner(60, 60));
  // Mode 2 fills the placeholder of w1 and mode 1 adds a second tab, so there is a tab at index 1
  // to tear off while one stays behind.
  openFile(app, 1, document("a.pdf"), 2);
  openFile(app, 1, document("b.pdf"), 1);
  // Makes w1 the reference again: the torn-off window belongs at 20 + 20 = 40, neither at the drop
  // point nor beside w3.
  DoMethod(app, MUIM_QIRO_NewActiveWindow, w1);
  DoMethod(app, MUIM_DragDrop, childAt(titleBar(w1), 1), 1900, 1060);
  ASSERT_EQ(viewerWindows().size(), 4u);
  EXPECT_EQ(corner(viewerWindows()[3]), Corner(40, 40));
  EXPECT_TRUE(tabView(viewerWindows()[3], 0));
}

TEST_F(Application, TheActiveWindowIsTheOneActivatedLast) {
  Object *w1 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  Object *w2 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  qiro::display::Event ev;
  ev.kind = qiro::display::Event::Kind::Activate;
  ev.window = displayWindow(w2);
  // The event only waits in the display until step() runs a round; before that the application
  // still takes w1 for the active window.
  qiro::display::HeadlessDisplay::get().inject(ev);
  step();
  EXPECT_EQ(DoMethod(app, MUIM_QIRO_FindActiveWindow), (IPTR)w2);
  // MUI remembers a window's position and size under MUIA_Window_ID, and 0 means that it remembers
  // none. This is not the viewer's own number, MUIA_QIROWindow_ID.
  EXPECT_EQ(xget(w1, MUIA_Window_ID), 0u);
  std::string a = document("a.pdf");
  // Window number 0 leads to the active window, so w2 takes the document and w1 keeps its
  // placeholder.
  EXPECT_EQ(openFile(app, 0, a, 2), w2);
  EXPECT_EQ(tabView(w1, 0), nullptr);
}

TEST_F(Application, ClosingTheLastWindowQuits) {
  Object *w1 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  Object *w2 = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  qiro::display::HeadlessDisplay::get().userClose(displayWindow(w2));
  // With a viewer window left the round returns 0 and the program would go on. Only the round that
  // closes the last one returns the quit id.
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(viewerWindows(), std::vector<Object *>{w1});
  qiro::display::HeadlessDisplay::get().userClose(displayWindow(w1));
  EXPECT_EQ(step(), MUIV_Application_ReturnID_Quit);
  EXPECT_TRUE(viewerWindows().empty());
}

// OPEN through the real port, sent from another thread as a second start sends it: each path
// opens as it is, also beside a name that its spaces written as backslashes would give.
TEST_F(Application, OpenCommandOpensTheHandedOverPath) {
  // Each name holds something that command quoting can spoil: a space beside a real backslash,
  // quotes, the asterisk escapes of AmigaDOS, and raw control characters. The newline would cut a
  // line-based command in two if it were sent as it is.
  const std::vector<std::string> names = {"a b.pdf", "a\\b.pdf", "say \"hi\" *e*n.pdf",
                                          "tab\tnew\nline\r.pdf"};
  std::vector<std::string> files;
  for (const std::string &name : names)
    files.push_back(fixtures::writeMultiPage(dir / name, 1).string());
  qiroOpenFiles(app, {});
  std::string port = (const char *)xget(app, MUIA_Application_RexxPort);
  ASSERT_FALSE(port.empty());
  // Starts with a value other than Done, so that Done can only come from the hand-over.
  std::atomic<HandOver> result = HandOver::NoCopy;
  std::atomic<bool> sent = false;
  // The hand-over waits for the application's answer, which comes from the rounds of the main
  // thread. Run on that thread, it would wait for itself.
  std::thread sender([&] {
    result = qiroHandOver(port, files, 10000);
    sent = true;
    // Pushed after sent is set, so the round it wakes finds the condition true. Without it the
    // main thread could sleep in Wait after the last answer.
    DoMethod(app, MUIM_Application_PushMethod, app, 1, MUIM_QIRO_FindActiveWindow);  // a wake-up
  });
  runUntil([&] { return sent.load(); });
  sender.join();
  EXPECT_EQ(result, HandOver::Done);
  Object *win = viewerWindows()[0];
  // The first path takes over the placeholder tab, so the tabs number exactly as many as the
  // files.
  ASSERT_EQ(tabCount(win), LONG(files.size()));
  for (size_t t = 0; t < files.size(); t++)
    EXPECT_EQ(tabText(win, LONG(t)), files[t]);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

using Log = AppTest;

TEST_F(Log, LibraryMessagesFollowTheSettingAndTheMenuOpensTheLog) {
  bool open = true;
  EXPECT_TRUE(logLines(app, &open).empty());
  // A call without a text must leave no line; the comparison below allows only the two others.
  qiroErrorFunction(0, nullptr);
  qiroErrorFunction(7, "Bad xref");
  // Joined before the round runs, so the line from the other thread is certain to have been sent,
  // and to come after "Bad xref".
  std::thread([] { qiroErrorFunction(8, "From the render thread"); }).join();
  step();
  EXPECT_EQ(logLines(app, &open), (std::vector<std::string>{"Bad xref", "From the render thread"}));
  EXPECT_FALSE(open);  // the setting is off by default
  // Number 0 with no text is the way to open the log window without a message to add.
  DoMethod(app, MUIM_QIRO_LogMessage, 0, nullptr);
  logLines(app, &open);
  EXPECT_TRUE(open);
}

// A FIFO in a document's place is refused without being opened: no writer ever comes. Should
// an open wait, writers come after a bound, so that the test fails instead of hanging.
TEST_F(Log, AFifoIsRefusedWithoutWaitingForAWriter) {
  std::string fifo = (dir / "pipe.pdf").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> returned{false}, unblocked{false};
  std::thread watchdog([&] {
    for (int waited = 0; !returned; waited++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Writers come only after a hundred sleeps of 50 ms, about five seconds. With O_NONBLOCK the
      // open fails at once while nobody reads the FIFO, so unblocked turns true only if the
      // program did open it.
      int writer = waited >= 100 ? open(fifo.c_str(), O_WRONLY | O_NONBLOCK) : -1;
      if (writer >= 0) {  // only while a reader waits
        unblocked = true;
        close(writer);
      }
    }
  });
  DoMethod(app, MUIM_QIRO_OpenFile, 0, fifo.c_str(), 1);
  // Ends the watchdog's loop at its next turn; without it the join would never return.
  returned = true;
  watchdog.join();
  EXPECT_FALSE(unblocked);
  bool open = false;
  EXPECT_EQ(logLines(app, &open),
            (std::vector<std::string>{"Cannot open " + fifo + ": not a regular file"}));
}

// An open the user asked for that fails says why in the log, which opens to show it.
TEST_F(Log, AFailedOpenOpensTheLogWithItsReason) {
  fixtures::writeFile(dir / "text.pdf", "not a document");
  // Has a PDF header but no cross-reference table or trailer, so it fails later than text.pdf,
  // which isn't a PDF at all.
  fixtures::writeFile(dir / "damaged.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >>\n%%EOF\n");
  fixtures::fs::create_directories(dir / "drawer.pdf");
  for (const char *name : {"gone.pdf", "text.pdf", "damaged.pdf", "drawer.pdf"}) {
    // A new application for each case, so that lines or an open log window from the case before
    // can't satisfy the checks. app is set again because TearDown shuts down whatever it holds.
    qiroShutdown(app);
    app = qiroCreateApplication();
    const std::string path = (dir / name).string();
    EXPECT_EQ(DoMethod(app, MUIM_QIRO_OpenFile, 0, path.c_str(), 2), 1u);
    bool open = false;
    const std::vector<std::string> lines = logLines(app, &open);
    ASSERT_FALSE(lines.empty()) << name;
    // rfind from position 0 tests for a prefix. The reason after the colon is left open, and so
    // are any lines before the last one.
    EXPECT_EQ(lines.back().rfind("Cannot open " + path + ": ", 0), 0u) << lines.back();
    EXPECT_TRUE(open) << name;
  }
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// Raw bytes to a port, as a peer that does not follow the protocol sends them.
void sendRaw(const std::string &path, const std::string &bytes) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  if (connect(fd, (sockaddr *)&a, sizeof a) == 0) {
    for (size_t at = 0; at < bytes.size();) {
      // MSG_NOSIGNAL turns a connection closed by the port into an error result; otherwise SIGPIPE
      // would end the whole test program. Such a failure just stops the sending, since the port
      // may refuse garbage early.
      ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0)
        break;
      at += (size_t)n;
    }
    // Closes only the sending side, so the port sees the end of the input after the last byte.
    shutdown(fd, SHUT_WR);
  }
  close(fd);
}

using CommandPort = AppTest;

TEST_F(CommandPort, GarbageChangesNothingAndThePortStillServes) {
  qiroOpenFiles(app, {});
  std::string port = (const char *)xget(app, MUIA_Application_RexxPort);
  // The port's socket lies below XDG_RUNTIME_DIR, which Environment::SetUp pointed at the run's
  // directory.
  std::string path = (runDir() / "runtime" / "qiro-rexx" / port).string();
  // The name with the NUL byte needs its length given: 10 for "OPEN FILE=", 1 for a, 1 for the NUL
  // and 5 for "b.pdf" make 17. Built from the bare literal, the string would end after a.
  const std::string lines[] = {
      "",
      "OPEN",
      "OPEN FILE=",
      "OPEN FILE=\"unterminated",
      "OPEN FILE=/no/such.pdf NEWTAB",
      "OPEN NEWTAB=3",
      "NOSUCHCOMMAND x y",
      std::string("OPEN FILE=a\0b.pdf", 17),
      "OPEN FILE=" + std::string(100000, '9'),
      "APPTOFRONT APPTOFRONT APPTOFRONT",
  };
  std::atomic<bool> sent = false;
  std::thread sender([&] {
    for (const std::string &l : lines)
      sendRaw(path, l + "\n");
    sendRaw(path, std::string(10 << 20, 'x'));  // ten megabytes without a newline
    sent = true;
    DoMethod(app, MUIM_Application_PushMethod, app, 1, MUIM_QIRO_FindActiveWindow);
  });
  runUntil([&] { return sent.load(); });
  sender.join();
  Object *win = viewerWindows()[0];
  // The window still has only its placeholder: not one of the lines opened, added or replaced a
  // tab.
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(tabView(win, 0), nullptr);
  std::string a = document("a.pdf");
  std::atomic<HandOver> result = HandOver::NoCopy;
  // Must be cleared before the second thread starts, or runUntil would return after its first
  // round with the hand-over still under way.
  sent = false;
  std::thread good([&] {
    result = qiroHandOver(port, {a}, 10000);
    sent = true;
    DoMethod(app, MUIM_Application_PushMethod, app, 1, MUIM_QIRO_FindActiveWindow);
  });
  runUntil([&] { return sent.load(); });
  good.join();
  EXPECT_EQ(result, HandOver::Done);
  EXPECT_TRUE(tabView(win, 0));
}

// Clients that connect and say nothing (a hung script, a stuck copy) do not keep a hand-over
// waiting, however many there are.
TEST_F(CommandPort, IdleClientsDoNotHoldUpAHandOver) {
  qiroOpenFiles(app, {});
  std::string port = (const char *)xget(app, MUIA_Application_RexxPort);
  std::string path = (runDir() / "runtime" / "qiro-rexx" / port).string();
  std::vector<int> idle;
  // The sockets stay connected without sending a byte until the hand-over has returned, so the
  // port has all twenty open clients to deal with meanwhile.
  for (int i = 0; i < 20; i++) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    ASSERT_EQ(connect(fd, (sockaddr *)&a, sizeof a), 0);
    idle.push_back(fd);
  }
  std::string a = document("a.pdf");
  std::atomic<HandOver> result = HandOver::NoCopy;
  std::atomic<bool> sent = false;
  std::thread sender([&] {
    // The limit is a tenth of the one in the other tests, which leaves little room for waiting on
    // the idle clients first.
    result = qiroHandOver(port, {a}, 1000);
    sent = true;
    DoMethod(app, MUIM_Application_PushMethod, app, 1, MUIM_QIRO_FindActiveWindow);
  });
  runUntil([&] { return sent.load(); });
  sender.join();
  for (int fd : idle)
    close(fd);
  EXPECT_EQ(result, HandOver::Done);
  EXPECT_EQ(tabText(viewerWindows()[0], 0), a);
}

}  // namespace
}  // namespace apptest
