// Viewer windows: titles from the document, the tab texts, detaching and attaching tabs, saving.
#include <sys/stat.h>

#include "app/application.h"
#include "app/window.h"
#include "app_test.h"
#include "engine/poppler.h"
#include "host/graphics.h"
#include "tests/harness/text_fixtures.h"
#include "view/documentview_class.h"

namespace apptest {
namespace {

using ViewerWindow = AppTest;

// Drives viewer windows through the application's and the window's own methods, then reads the
// outcome back from titles, tab texts, pixels, the log and the files on disk. A tab travels
// between windows as a pair of objects, its page and its title: DetachView hands out the pair, and
// AttachView takes it or the test disposes of it. Some effects, such as a window closing after it
// lost its tab, come only with the next step().
TEST_F(ViewerWindow, TitleComesFromTheDocumentOrItsFileName) {
  struct Case {
    const char *info;
    const char *want;
  };
  // A title that is present but empty still wins over the file name and gives "QIRO []"; the name
  // serves only when there is no title entry. Tab and newline are dropped, not turned into spaces.
  // In the last case FEFF marks UTF-16, 00E9 becomes the bytes c3 a9, and 261A comes out as a
  // question mark.
  const Case cases[] = {
      {"", "QIRO [doc.pdf]"},
      {"<< /Producer (x) >>", "QIRO [doc.pdf]"},
      {"<< /Title (A Paper) >>", "QIRO [A Paper]"},
      {"<< /Title () >>", "QIRO []"},
      {"<< /Title (Tab\tand\nline) >>", "QIRO [Tabandline]"},
      {"<< /Title <FEFF00E9006C00E8007600650020261A> >>", "QIRO [\xc3\xa9l\xc3\xa8ve ?]"},
  };
  Object *win = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  EXPECT_EQ(windowTitle(win), "QIRO");
  for (const Case &c : cases) {
    // The same path is written anew in each round, so only the info dictionary can make the titles
    // differ.
    std::string file = fixtures::writeTitled(dir / "doc.pdf", c.info).string();
    ASSERT_EQ(DoMethod(win, MUIM_QIROWindow_OpenFile, file.c_str(), 0), TRUE);
    EXPECT_EQ(windowTitle(win), c.want) << c.info;
    EXPECT_EQ(tabText(win, 0), file);
  }
}

TEST_F(ViewerWindow, LongTitlesAreCutOnACharacterBoundary) {
  std::string hex = "<FEFF";
  for (int i = 0; i < 200; i++)
    hex += "00E9";  // é: two bytes in UTF-8
  std::string file = fixtures::writeTitled(dir / "doc.pdf", "<< /Title " + hex + "> >>").string();
  Object *win = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  ASSERT_EQ(DoMethod(win, MUIM_QIROWindow_OpenFile, file.c_str(), 0), TRUE);
  // 200 characters of two bytes make 400 bytes, of which 248 are kept: 124 characters. With the 6
  // bytes of "QIRO [" and the closing bracket the whole title is 255 bytes long.
  std::string e124;
  for (int i = 0; i < 124; i++)
    e124 += "\xc3\xa9";
  EXPECT_EQ(windowTitle(win), "QIRO [" + e124 + "]");
  EXPECT_EQ(qiroWindowTitle(std::string(400, 'x').c_str()), "QIRO [" + std::string(248, 'x') + "]");
}

TEST_F(ViewerWindow, DetachingTheOnlyTabQueuesTheCloseRequest) {
  std::string a = document("a.pdf");
  DoMethod(app, MUIM_QIRO_OpenFile, 0, a.c_str(), 1);
  Object *win = viewerWindows()[0];
  Object *page = nullptr, *title = nullptr;
  // With 0 nothing is detached and the answer is 0; with -1 the tab's two objects are handed over.
  EXPECT_EQ(DoMethod(win, MUIM_QIROWindow_DetachView, 0, &page, &title), 0u);
  ASSERT_EQ(DoMethod(win, MUIM_QIROWindow_DetachView, -1, &page, &title), 1u);
  EXPECT_TRUE(page && title);
  EXPECT_EQ(tabCount(win), 0);
  // The window is already without tabs here but has not been asked to close; that happens within
  // step(), which then returns the quit ID.
  EXPECT_EQ(xget(win, MUIA_Window_CloseRequest), FALSE);
  EXPECT_EQ(step(), MUIV_Application_ReturnID_Quit);
  EXPECT_TRUE(viewerWindows().empty());
  // The detached pair belongs to no window any more and outlives the one that closed, so it is
  // disposed of here.
  MUI_DisposeObject(page);
  MUI_DisposeObject(title);
}

// A tab moved onto another window lands at the end of its bar; a document shown there stays,
// the empty placeholder gives way.
TEST_F(ViewerWindow, AttachedTabsGoLastAndKeepTheDocumentsThere) {
  std::string a = document("a.pdf"), b = document("b.pdf"), c = document("c.pdf");
  Object *source = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  Object *target = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  DoMethod(source, MUIM_QIROWindow_OpenFile, a.c_str(), 2);
  DoMethod(source, MUIM_QIROWindow_OpenFile, b.c_str(), 1);
  Object *page, *title;
  // Both a and b are open in the source; -1 takes b, the one opened last.
  ASSERT_EQ(DoMethod(source, MUIM_QIROWindow_DetachView, -1, &page, &title), 1u);
  ASSERT_EQ(DoMethod(target, MUIM_QIROWindow_AttachView, -1, page, title), 1u);
  // The count is 1 and not 2 because the target held nothing but its placeholder.
  EXPECT_EQ(tabCount(target), 1);
  EXPECT_EQ(tabText(target, 0), b);
  EXPECT_EQ(windowTitle(target), "QIRO [b.pdf]");
  EXPECT_EQ(tabCount(source), 1);
  EXPECT_EQ(windowTitle(source), "QIRO [a.pdf]");
  DoMethod(target, MUIM_QIROWindow_OpenFile, c.c_str(), 1);
  set((Object *)xget(target, MUIA_Window_RootObject), MUIA_Group_ActivePage, 0);
  ASSERT_EQ(DoMethod(source, MUIM_QIROWindow_DetachView, -1, &page, &title), 1u);
  ASSERT_EQ(DoMethod(target, MUIM_QIROWindow_AttachView, -1, page, title), 1u);
  // The target held b at 0 and c at 1, with page 0 made active before the attach. The new tab must
  // still land at 2, not beside the active one, and become the active tab itself.
  ASSERT_EQ(tabCount(target), 3);
  EXPECT_EQ(tabText(target, 0), b);
  EXPECT_EQ(tabText(target, 1), c);
  EXPECT_EQ(tabText(target, 2), a);
  EXPECT_EQ(activeTab(target), 2);
  EXPECT_TRUE(tabView(target, 0) && tabView(target, 1) && tabView(target, 2));
}

TEST_F(ViewerWindow, SavingOverTheOpenDocumentKeepsBoth) {
  std::string a = document("a.pdf", 3);
  // Gives the file a mode that can be recognised after the save has replaced its contents.
  chmod(a.c_str(), 0640);
  DoMethod(app, MUIM_QIRO_OpenFile, 0, a.c_str(), 1);
  Object *win = viewerWindows()[0];
  DoMethod(app, MUIM_QIRO_SaveFile, 0, a.c_str(), 0);
  // Opens the saved file afresh from disk, apart from the document the window still holds, which
  // is checked further down.
  void *reopened = pdfNew(a.c_str());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(pdfGetPagesNum(reopened), 3);
  pdfDelete(reopened);
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  void *shown = (void *)xget(win, MUIA_QIROWindow_PDFDocument);
  EXPECT_EQ(pdfGetPagesNum(shown), 3);
  std::string copy = (dir / "copy.pdf").string();
  DoMethod(app, MUIM_QIRO_SaveFile, 0, copy.c_str(), 0);
  EXPECT_EQ(fixtures::readFile(copy), fixtures::readFile(a));
  size_t entries = 0;
  // rfind with position 0 matches only at the start of the name, so each name with that prefix
  // adds one.
  for (auto &e : fixtures::fs::directory_iterator(dir.path()))
    entries += e.path().filename().string().rfind(".qiro-save", 0) == 0;
  EXPECT_EQ(entries, 0u) << "a temporary file was left";
}

TEST_F(ViewerWindow, AFailedSaveLeavesTheTargetAloneAndOpensTheLog) {
  std::string a = document("a.pdf");
  DoMethod(app, MUIM_QIRO_OpenFile, 0, a.c_str(), 1);
  std::string target = (dir / "no-such-dir" / "x.pdf").string();
  DoMethod(app, MUIM_QIRO_SaveFile, 0, target.c_str(), 0);
  EXPECT_FALSE(fixtures::fs::exists(target));
  bool open = false;
  EXPECT_EQ(logLines(app, &open),
            std::vector<std::string>{"Cannot save " + target + ": No such file or directory"});
  EXPECT_TRUE(open);  // the user asked for the save: the log shows why it failed
}

// The tabs and their pages sit inside the page group's register frame.
TEST_F(ViewerWindow, TheTabsSitInsideARegisterFrame) {
  Object *win = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  Object *root = (Object *)xget(win, MUIA_Window_RootObject);
  auto *shown = displayWindow(win);
  // Half way down, the row stays clear of the frame's corners, where the edges meet.
  const int y = _top(root) + _height(root) / 2;
  EXPECT_EQ(qiro::display::HeadlessDisplay::pixel(shown, _left(root), y),
            PenColor(MPEN_HALFSHADOW));
  EXPECT_EQ(qiro::display::HeadlessDisplay::pixel(shown, _right(root), y), PenColor(MPEN_SHINE));
  EXPECT_GT(_left(titleBar(win)), _left(root) + 1);
}

TEST_F(ViewerWindow, PlaceholderTabsAnswerNoDocument) {
  Object *win = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  EXPECT_EQ(xget(win, MUIA_QIROWindow_PDFDocument), 0u);
  // The value is a marker: GetAttr may answer either way, but it must leave the storage untouched
  // when there is no view.
  IPTR view = 12345;
  EXPECT_FALSE(GetAttr(MUIA_QIROWindow_ActiveView, win, &view) && view != 12345);
  EXPECT_EQ(view, 12345u);
}

}  // namespace
}  // namespace apptest
