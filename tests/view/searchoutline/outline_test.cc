// The outline tree: its entries from real documents, how it shows them, choosing one, and
// its place in the document view's side panel.
#include "tests/view/view_test.h"

#include <string>
#include <vector>

#include "host/graphics.h"
#include "host/mui/widgets/listtree.h"
#include "host/mui/widgets/widgets.h"
#include "view/documentview_class.h"
#include "view/outlineview_class.h"
#include "view/renderer_class.h"
#include "engine/poppler.h"
#include "tests/harness/text_fixtures.h"
#include "tests/harness/objects.h"

namespace searchoutline {
namespace {

using harness::children;
using harness::findObject;

using qiro::display::HeadlessDisplay;
using view_test::Screen;
using Node = MUIS_Listtree_TreeNode;

// Positions count from 0 among the parent's direct children, and a NULL parent means the top
// level. Past the last child the result is NULL, which ends the loops that walk a level with it.
Node *entry(Object *tree, Node *parent, IPTR position) {
  return (Node *)DoMethod(tree, MUIM_Listtree_GetEntry, parent, position, 0);
}

// The title is read from the outline item behind tn_User, not from tn_Name, so this works only on
// nodes of an outline tree. The nodes inserted by hand further down carry NULL there.
std::string title(Node *node) {
  return outlineGetTitle((OutlineItemNode *)node->tn_User);
}

// The titles of the node's children, "+" before those that can be opened.
std::vector<std::string> entries(Object *tree, Node *parent) {
  std::vector<std::string> names;
  // For the top level of links.pdf, positions 0 to 2 give nodes and position 3 gives NULL, which
  // stops the loop with three names.
  for (IPTR i = 0; Node *n = entry(tree, parent, i); i++)
    names.push_back((n->tn_Flags & TNF_LIST ? "+" : "") + title(n));
  return names;
}

// Every value the view reports as its page.
struct PageRecorder {
  // The notification keeps the address of this member, so a recorder must stay where it was built
  // for as long as the page attribute can be triggered.
  struct Hook hook {};
  std::vector<IPTR> pages;
  explicit PageRecorder(Object *obj) {
    hook.h_Data = this;
    // A lambda without captures converts to the plain function pointer a hook needs, so the
    // recorder is reached through h_Data instead.
    hook.h_Entry = [](struct Hook *h, APTR, APTR msg) -> IPTR {
      ((PageRecorder *)h->h_Data)->pages.push_back(*(IPTR *)msg);
      return 0;
    };
    // The 3 counts the arguments after it. MUIV_TriggerValue is replaced by the new attribute
    // value, and msg points at it.
    DoMethod(obj, MUIM_Notify, MUIA_OutlineView_Page, MUIV_EveryTime, obj, 3, MUIM_CallHook, &hook,
             MUIV_TriggerValue);
  }
};

class OutlineTest : public ::testing::Test {
 protected:
  void *openDocument(const fixtures::fs::path &file) {
    // The fixture holds the document, so it stays open while the tree refers to it. TearDown
    // disposes of the tree before the members are destroyed.
    doc = harness::Document(file);
    return doc.get();
  }
  void TearDown() override { MUI_DisposeObject(tree); }
  Object *makeTree(void *document) {
    tree = NewObject(getOutlineViewClass(), NULL, MUIA_OutlineView_Document, document, TAG_DONE);
    return tree;
  }

  // Members are destroyed in reverse order, so doc goes before the directory that holds its file.
  fixtures::TempDir dir;
  harness::Document doc;
  Object *tree = nullptr;
};

TEST_F(OutlineTest, HoldsTheOutlineInDocumentOrderClosed) {
  ASSERT_TRUE(makeTree(openDocument(fixtures::writeLinks(dir / "links.pdf"))));
  EXPECT_FALSE(xget(tree, MUIA_OutlineView_IsEmpty));
  EXPECT_EQ(entries(tree, NULL),
            (std::vector<std::string>{"+Chapter One", "Chapter Two", "Website"}));
  Node *one = entry(tree, NULL, 0);
  // The children can be read with GetEntry although the node is closed.
  EXPECT_FALSE(one->tn_Flags & TNF_OPEN);
  EXPECT_EQ(entries(tree, one), (std::vector<std::string>{"+Section A", "Section B"}));
  EXPECT_EQ(entries(tree, entry(tree, one, 0)), (std::vector<std::string>{"Detail"}));
}

TEST_F(OutlineTest, WithoutAnOutlineOrADocumentItIsEmpty) {
  ASSERT_TRUE(makeTree(openDocument(fixtures::writeSearchText(dir / "search.pdf"))));
  EXPECT_TRUE(xget(tree, MUIA_OutlineView_IsEmpty));
  EXPECT_EQ(entry(tree, NULL, 0), nullptr);
  // makeTree overwrites the pointer and TearDown disposes only of the last tree, so the first one
  // has to go here.
  MUI_DisposeObject(tree);
  ASSERT_TRUE(makeTree(NULL));
  EXPECT_TRUE(xget(tree, MUIA_OutlineView_IsEmpty));
}

TEST_F(OutlineTest, ChoosingAnEntryReportsItsTargetPage) {
  ASSERT_TRUE(makeTree(openDocument(fixtures::writeOutlineEdges(dir / "edges.pdf"))));
  PageRecorder recorder(tree);
  // A start value other than 0 shows that GetAttr succeeds without writing to it.
  IPTR value = 7;
  EXPECT_EQ(GetAttr(MUIA_OutlineView_Page, tree, &value), (ULONG)TRUE);
  EXPECT_EQ(value, 7u);  // nothing is stored
  std::vector<std::string> titles;
  for (IPTR i = 0; Node *n = entry(tree, NULL, i); i++) {
    titles.push_back(title(n));
    set(tree, MUIA_Listtree_Active, n);
  }
  // "Broken kids", "No action" and "Far page" (beyond the last page) have no target page.
  EXPECT_EQ(titles, (std::vector<std::string>{"Broken kids", "No action", "Named", "Page two",
                                              "Page index", "Far page"}));
  // "Named", "Page two" and "Page index" each lead to page 2. The repeats are kept because the
  // notification fires every time, not just on a change.
  EXPECT_EQ(recorder.pages, (std::vector<IPTR>{2, 2, 2}));
  set(tree, MUIA_Listtree_Active, MUIV_Listtree_Active_Off);
  EXPECT_EQ(recorder.pages.size(), 3u);
}

// The tree as a plain list with the titles for names, and odd rows striped, would look the same.
TEST_F(OutlineTest, ShowsTheTitlesAndStripesOddRows) {
  ASSERT_TRUE(makeTree(openDocument(fixtures::writeLinks(dir / "links.pdf"))));
  // Only "Chapter One" is opened. "Section A" stays closed, as in the plain tree, where it gets
  // TNF_LIST without TNF_OPEN.
  DoMethod(tree, MUIM_Listtree_Open, NULL, entry(tree, NULL, 0), 0);
  struct Hook names {};
  names.h_Entry = [](struct Hook *, APTR object, APTR message) -> IPTR {
    STRPTR *array = (STRPTR *)object;
    array[0] = message ? ((Node *)message)->tn_Name : (STRPTR) "";
    // The slot before the columns holds the row number, and its lowest bit picks the odd rows. The
    // slot at -9 takes a number, hence the cast.
    if (((IPTR *)array)[-1] & 1)
      array[-9] = (STRPTR)10;
    return 0;
  };
  Object *plain = MUI_NewObject(MUIC_Listtree, MUIA_Listtree_DisplayHook, &names, MUIA_Frame,
                                MUIV_Frame_InputList, TAG_DONE);
  Node *one = (Node *)DoMethod(plain, MUIM_Listtree_Insert, "Chapter One", NULL, NULL,
                               MUIV_Listtree_Insert_PrevNode_Tail, TNF_LIST | TNF_OPEN);
  Node *a = (Node *)DoMethod(plain, MUIM_Listtree_Insert, "Section A", NULL, one,
                             MUIV_Listtree_Insert_PrevNode_Tail, TNF_LIST);
  DoMethod(plain, MUIM_Listtree_Insert, "Detail", NULL, a, MUIV_Listtree_Insert_PrevNode_Tail, 0);
  DoMethod(plain, MUIM_Listtree_Insert, "Section B", NULL, one, MUIV_Listtree_Insert_PrevNode_Tail,
           0);
  for (const char *name : {"Chapter Two", "Website"})
    DoMethod(plain, MUIM_Listtree_Insert, name, NULL, NULL, MUIV_Listtree_Insert_PrevNode_Tail, 0);

  std::vector<uint32_t> shown[2];
  Object *trees[2] = {tree, plain};
  // Clearing the member keeps TearDown from disposing of the tree a second time.
  tree = nullptr;  // each window disposes of its tree
  for (int t = 0; t < 2; t++) {
    // The screen lives for one pass, so the first window is gone before the second opens at the
    // same size.
    Screen screen(trees[t], 240, 160);
    for (int y = 0; y < 160; y++)
      for (int x = 0; x < 240; x++)
        shown[t].push_back(screen.pixel(x, y));
    if (t == 0)
      screen.savePng("outline.png");
  }
  EXPECT_TRUE(shown[0] == shown[1]);
}

class OutlineInViewTest : public ::testing::Test {
 protected:
  void SetUp() override { renderer = NewObject(getRendererClass(), NULL, TAG_DONE); }
  void TearDown() override {
    // The window goes first because it disposes of the view, which still uses the renderer.
    screen.reset();
    MUI_DisposeObject(renderer);
  }
  Object *open(const fixtures::fs::path &file) {
    // The string is a member so that the pointer handed to the view stays valid after this method
    // returns.
    path = file.string();
    view =
        NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, path.c_str(),
                  MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode, 1, TAG_DONE);
    return view;
  }
  // The side panel: the page group that follows the balance bar in the main row.
  Object *sidePanel() { return children(children(view)[0])[2]; }

  fixtures::TempDir dir;
  std::string path;
  Object *renderer = nullptr, *view = nullptr;
  std::unique_ptr<Screen> screen;
};

TEST_F(OutlineInViewTest, ClickingAnEntryShowsItsPage) {
  ASSERT_TRUE(open(fixtures::writeLinks(dir / "links.pdf")));
  screen = std::make_unique<Screen>(view, 800, 480);
  std::vector<Object *> panel = children(sidePanel());
  ASSERT_EQ(panel.size(), 3u);  // the titles, the tree and the thumbnails
  EXPECT_TRUE(host::IsInstanceOf(panel[0], MUI_GetClass(MUIC_Title)));
  EXPECT_EQ(children(panel[0]).size(), 2u);  // "Tree", "Thumbnails"
  EXPECT_TRUE(screen->savePng("outline_in_view.png"));
  Object *outline = panel[1];
  ASSERT_TRUE(host::IsInstanceOf(outline, getOutlineViewClass()));
  Object *rows = children(outline)[0];
  const LONG rh = DefaultFont()->tf_YSize + 2;
  auto clickRow = [&](int row) {
    // The click lands in the middle of the row, right of its left edge: with rh 10, row 1 is hit
    // at x 30, y 15.
    HeadlessDisplay::get().click(screen->window(), _mleft(rows) + 3 * rh,
                                 _mtop(rows) + row * rh + rh / 2);
    screen->round();
  };
  // The tree starts closed, so row 1 is the second top-level entry and not "Section A".
  clickRow(1);  // "Chapter Two"
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 3u);
  clickRow(2);  // "Website": no page
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 3u);
  // Coming back from page 3 shows that this click did the turning, which a first click to page 1
  // would not.
  clickRow(0);  // "Chapter One"
  EXPECT_EQ(xget(view, MUIA_DocumentView_Page), 1u);
}

TEST_F(OutlineInViewTest, WithoutAnOutlineThePanelHasNoTree) {
  ASSERT_TRUE(open(fixtures::writeSearchText(dir / "search.pdf")));
  screen = std::make_unique<Screen>(view, 640, 480);
  // The whole view is searched, since the positions sidePanel relies on need not hold without an
  // outline.
  EXPECT_EQ(findObject(view, getOutlineViewClass()), nullptr);
  EXPECT_EQ(findObject(view, MUI_GetClass(MUIC_Title)), nullptr);
}

}  // namespace
}  // namespace searchoutline
