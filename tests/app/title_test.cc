// The tab bar's keys, by key position: digits with Shift, Alt and Control adding ten each, and
// Control with Page Up and Page Down.
#include "app/application.h"
#include "app/title_class.h"
#include "app/window.h"
#include "host/mui/widgets/textlayout.h"
#include "view/documentview_class.h"
#include "app_test.h"

namespace apptest {
namespace {

using TabKeys = AppTest;

// Works the tab bar as a user would, with keys, drags, drops and closing, on the headless display.
// Input is queued there first, and step() lets the application handle it before the tabs, titles
// and windows are checked. The drag tests share drag() and the pair of windows from TwoWindows.
// The last test checks the mapping from key codes to digits without a window.
TEST_F(TabKeys, DigitsAndPageKeysSwitchTabs) {
  std::vector<std::string> files = {document("a.pdf"), document("b.pdf"), document("c.pdf")};
  for (auto &f : files)
    DoMethod(app, MUIM_QIRO_OpenFile, 0, f.c_str(), 1);
  Object *win = viewerWindows()[0];
  auto &display = qiro::display::HeadlessDisplay::get();
  auto *dw = displayWindow(win);
  // Tabs count from 0, so the key "2" leads to tab 1. Where from and want are equal, the key must
  // do nothing.
  struct Case {
    UWORD code, qualifier;
    LONG from, want;
  };
  const Case cases[] = {
      {0x02, 0, 0, 1},                                // "2"
      {0x01, 0, 2, 0},                                // "1"
      {0x1f, 0, 0, 2},                                // keypad "3"
      {RAWKEY_PAGEUP, IEQUALIFIER_CONTROL, 1, 0},     // previous
      {RAWKEY_PAGEDOWN, IEQUALIFIER_CONTROL, 1, 2},   // next
      {RAWKEY_PAGEDOWN, IEQUALIFIER_LCOMMAND, 0, 1},  // the Super key serves as well
      {RAWKEY_PAGEUP, 0, 1, 1},                       // without a qualifier: nothing
      {0x20, 0, 1, 1},                                // a letter: nothing
  };
  Object *root = (Object *)xget(win, MUIA_Window_RootObject);
  // Each case sets its own starting tab, so no case depends on where the one before it ended.
  for (const Case &c : cases) {
    set(root, MUIA_Group_ActivePage, c.from);
    display.key(dw, c.code, c.qualifier);
    step();
    EXPECT_EQ(activeTab(win), c.want) << std::hex << c.code << " " << c.qualifier;
  }
}

// Presses just inside the tab, moves 10 pixels to begin the drag, then jumps to the goal and
// releases. The goal is given in the coordinates of the source window, even when it lies over
// another window.
void drag(Object *win, Object *title, LONG x, LONG y) {
  auto &d = qiro::display::HeadlessDisplay::get();
  auto *from = displayWindow(win);
  const LONG px = _mleft(title) + 3, py = _mtop(title) + _mheight(title) / 2;
  d.press(from, px, py);
  d.move(from, px + 10, py);
  d.move(from, x, y);
  d.release(from, x, y);
}

// Two windows, the second 20 pixels right of and below the first; a.pdf and b.pdf in the
// first, c.pdf in the second.
struct TwoWindows {
  Object *source, *target;
  TwoWindows(Object *app, const std::string &a, const std::string &b, const std::string &c) {
    source = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
    target = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
    // The first file of each window takes the place of its empty tab, while b.pdf gets a new tab
    // beside a.pdf.
    DoMethod(source, MUIM_QIROWindow_OpenFile, a.c_str(), 2);
    DoMethod(source, MUIM_QIROWindow_OpenFile, b.c_str(), 1);
    DoMethod(target, MUIM_QIROWindow_OpenFile, c.c_str(), 2);
  }
};

using TabBar = AppTest;

TEST_F(TabBar, ATabDraggedOntoAnotherWindowsBarMovesThere) {
  std::string a = document("a.pdf"), b = document("b.pdf");
  TwoWindows w(app, a, b, document("c.pdf"));
  LONG sx = (LONG)xget(w.source, MUIA_Window_LeftEdge),
       tx = (LONG)xget(w.target, MUIA_Window_LeftEdge);
  LONG sy = (LONG)xget(w.source, MUIA_Window_TopEdge),
       ty = (LONG)xget(w.target, MUIA_Window_TopEdge);
  Object *first = childAt(titleBar(w.source), 0), *onto = childAt(titleBar(w.target), 0);
  // Onto its own bar: refused, nothing moves.
  drag(w.source, first, _mleft(childAt(titleBar(w.source), 1)) + 2, _mtop(first) + 2);
  step();
  EXPECT_EQ(tabCount(w.source), 2);
  // Onto the other window's bar, where the first does not cover it: the dragged tab is shown
  // first, then moves over.
  const LONG x = tx - sx + _mright(titleBar(w.target)) - 2;
  ASSERT_GE(x, static_cast<LONG>(xget(w.source, MUIA_Window_Width)));
  drag(w.source, first, x, ty - sy + _mtop(onto) + 2);
  step();
  ASSERT_EQ(tabCount(w.source), 1);
  EXPECT_EQ(tabText(w.source, 0), b);
  ASSERT_EQ(tabCount(w.target), 2);
  EXPECT_TRUE(tabView(w.target, 0) && tabView(w.target, 1));
  EXPECT_EQ(tabText(w.target, 1), a);
  EXPECT_EQ(windowTitle(w.target), "QIRO [a.pdf]");
  EXPECT_EQ(windowTitle(w.source), "QIRO [b.pdf]");
}

TEST_F(TabBar, ClosingATabClosesItsDocumentAndTheLastClosesTheWindow) {
  DoMethod(app, MUIM_QIRO_OpenFile, 0, document("a.pdf").c_str(), 1);
  DoMethod(app, MUIM_QIRO_OpenFile, 0, document("b.pdf").c_str(), 1);
  Object *win = viewerWindows()[0];
  // The class counts its living objects, so a drop by one shows that the view was really disposed
  // and not just taken off the bar.
  const ULONG views = getDocumentViewClass()->cl_ObjectCount;
  Object *bar = titleBar(win);
  DoMethod(bar, MUIM_Title_Close, childAt(bar, 1));
  EXPECT_EQ(getDocumentViewClass()->cl_ObjectCount, views - 1);
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(windowTitle(win), "QIRO [a.pdf]");
  // One tab is left, so the window stays and the application has no reason to quit.
  EXPECT_EQ(step(), 0u);
  DoMethod(bar, MUIM_Title_Close, childAt(bar, 0));
  EXPECT_EQ(getDocumentViewClass()->cl_ObjectCount, views - 2);
  // The view is gone at once, but the window closes only in this step, and with no viewer window
  // left the application quits.
  EXPECT_EQ(step(), MUIV_Application_ReturnID_Quit);
  EXPECT_TRUE(viewerWindows().empty());
}

TEST_F(TabBar, ADroppedPdfOpensAndOtherFilesAreIgnored) {
  Object *win = (Object *)DoMethod(app, MUIM_QIRO_CreateWindow);
  auto &d = qiro::display::HeadlessDisplay::get();
  fixtures::writeFile(dir / "notes.txt", "text");
  // The capital ending shows that case does not matter when a PDF is recognised.
  fixtures::fs::copy(document("paper.pdf"), dir / "paper.PDF");
  std::string notes = (dir / "notes.txt").string(), paper = (dir / "paper.PDF").string();
  std::string other = document("other.pdf");
  d.drop(displayWindow(win), {notes, paper});  // only the first file of a drop counts
  step();
  // The text file came first, so the PDF behind it is not opened either and the tab stays empty.
  EXPECT_EQ(tabView(win, 0), nullptr);
  d.drop(displayWindow(win), {paper, other});
  step();
  ASSERT_TRUE(tabView(win, 0));
  // The file took over the empty tab, and the second file of the drop added none.
  EXPECT_EQ(tabCount(win), 1);
  EXPECT_EQ(tabText(win, 0), paper);
}

// Twelve tabs of long paths: the window stays within the screen and can still be made
// narrower, every tab's close box is inside it and closes its tab, and every tab shows the end
// of its file name.
TEST_F(TabBar, TabsOfLongPathsFitTheWindow) {
  const std::string deep = "a-directory-with-a-rather-long-name/and-another-one-below-it/";
  fixtures::fs::create_directories(dir / deep);
  constexpr int kTabs = 12;
  for (int i = 1; i <= kTabs; i++) {
    const std::string name = deep + "report-" + std::to_string(10 + i) + ".pdf";
    DoMethod(app, MUIM_QIRO_OpenFile, 0, document(name).c_str(), 1);
  }
  Object *win = viewerWindows()[0];
  auto *dw = displayWindow(win);
  step();
  ASSERT_EQ(tabCount(win), kTabs);
  EXPECT_LE(dw->width(), qiro::display::HeadlessDisplay::kScreenWidth);
  for (int i = 0; i < kTabs; i++) {
    Object *text = childAt(childAt(titleBar(win), i), 0);
    const std::string shown = host::mui::ShortenToFit(_font(text), tabText(win, i), _mwidth(text));
    const std::string end = std::to_string(11 + i) + ".pdf";
    EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), end.size())), end) << shown;
  }
  auto &d = qiro::display::HeadlessDisplay::get();
  d.userResize(dw, 700, dw->height());
  step();
  EXPECT_EQ(dw->width(), 700);
  // The boxes from the last tab on: each is inside the window, right of its title.
  for (int i = kTabs - 1; i > 0; i--) {
    Object *title = childAt(titleBar(win), i);
    const LONG x = _right(title) + 3, y = (_top(title) + _bottom(title)) / 2;
    EXPECT_LT(x, dw->width());
    d.click(dw, x, y);
    step();
    EXPECT_EQ(tabCount(win), i);
  }
}

TEST(MapRawKey, DigitsByPosition) {
  EXPECT_EQ(qiroMapRawKey(0x01), '1');
  EXPECT_EQ(qiroMapRawKey(0x09), '9');
  EXPECT_EQ(qiroMapRawKey(0x0a), '0');
  EXPECT_EQ(qiroMapRawKey(0x0f), '0');
  EXPECT_EQ(qiroMapRawKey(0x3f), '9');
  // The number 0 means that the key is no digit. It is not the character '0', which 0x0a and 0x0f
  // give.
  EXPECT_EQ(qiroMapRawKey(0x10), 0);
}

}  // namespace
}  // namespace apptest
