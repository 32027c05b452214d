// Listtree: nodes, rows, clicks, the display hook and scrolling, on the headless display.
#include <gtest/gtest.h>

#include <vector>

#include "host/mui/widgets/listtree.h"
#include "host/graphics.h"
#include "tests/harness/objects.h"
#include "tests/harness/screen.h"

namespace {

using harness::Screen;
using Node = MUIS_Listtree_TreeNode;

// Builds trees of named nodes and checks them in two ways: by asking the tree for its rows and by
// reading pixels and hook calls from a window. insert and shownRow wrap the tree's methods, and
// shownNames lists the rows an open or closed tree would show. Display records the draw calls and
// Notes the changes of the active node, so a test can compare whole sequences. Both hand the tree
// the address of their own hook, so they have to outlive its use of it.
Node *insert(Object *tree, const char *name, APTR parent, ULONG flags = 0,
             APTR prev = (APTR)MUIV_Listtree_Insert_PrevNode_Tail) {
  return reinterpret_cast<Node *>(
      DoMethod(tree, MUIM_Listtree_Insert, name, (APTR)name, parent, prev, flags));
}

// With the visible flag the position counts rows from the top of the whole tree and skips nodes
// inside closed ones; without it, the position counts one node's children.
Node *shownRow(Object *tree, IPTR pos) {
  return reinterpret_cast<Node *>(
      DoMethod(tree, MUIM_Listtree_GetEntry, nullptr, pos, MUIV_Listtree_GetEntry_Flags_Visible));
}

std::vector<std::string> shownNames(Object *tree) {
  std::vector<std::string> v;
  // Asking past the last row gives null, which ends the loop, so no row count is needed.
  for (IPTR i = 0; Node *n = shownRow(tree, i); ++i)
    v.push_back(n->tn_Name);
  return v;
}

// A subclass that adds nothing, as the system's outline view subclasses the tree.
MUI_CustomClass *subclass() {
  // The static local creates the class on the first call, and later calls share it. The dispatcher
  // passes each message on to the superclass unchanged.
  static MUI_CustomClass *mcc = MUI_CreateCustomClass(
      nullptr, MUIC_Listtree, nullptr, 0,
      [](IClass *cl, Object *obj, Msg msg) { return DoSuperMethodA(cl, obj, msg); });
  return mcc;
}

// The tree's children: the rows and the scroll bar.
Object *child(Object *tree, int index) {
  return harness::children(tree).at(index);
}
Object *view(Object *tree) {
  return child(tree, 0);
}

// Draw calls of the display hook: the row position and node of each, and odd rows striped.
struct Display {
  Hook hook{};
  std::vector<std::pair<IPTR, Node *>> calls;
  // h_Data points back to this object so that the plain function in h_Entry can reach calls. A
  // copied or moved Display would still record into the old one.
  Display() {
    hook.h_Data = this;
    hook.h_Entry = [](Hook *h, APTR object, APTR message) -> IPTR {
      auto **array = static_cast<STRPTR *>(object);
      // The array pointer passed to the hook has slots before it: slot -1 holds the row position,
      // stored as a pointer.
      const IPTR pos = reinterpret_cast<IPTR>(array[-1]);
      static_cast<Display *>(h->h_Data)->calls.push_back({pos, static_cast<Node *>(message)});
      array[0] = const_cast<STRPTR>("Wide row text");
      // Slot -9 takes the row's background. Only odd rows set it, so even rows keep the normal
      // one.
      if (pos & 1)
        array[-9] = reinterpret_cast<STRPTR>(IPTR(10));
      return 0;
    };
  }
};

// Records each value the tree reports for its active node, in order, including repeats and the 0
// for none. The notification holds the hook's address, so the object must stay in place as long as
// the tree can notify.
struct Notes {
  Hook hook{};
  std::vector<IPTR> values;
  explicit Notes(Object *tree) {
    hook.h_Data = this;
    hook.h_Entry = [](Hook *h, APTR, APTR msg) -> IPTR {
      static_cast<Notes *>(h->h_Data)->values.push_back(*static_cast<IPTR *>(msg));
      return 0;
    };
    // The 3 counts the values after it: the method, the hook and the trigger value. The last is
    // replaced by the new active node on each notification, and the hook reads it through its
    // message pointer.
    DoMethod(tree, MUIM_Notify, MUIA_Listtree_Active, MUIV_EveryTime, tree, 3, MUIM_CallHook, &hook,
             MUIV_TriggerValue);
  }
};

TEST(Listtree, InsertsInOrderClosedAndShowsChildrenBelowAnOpenNode) {
  Object *tree = MUI_NewObject(MUIC_Listtree, TAG_DONE);
  Node *a = insert(tree, "A", nullptr, TNF_LIST);
  insert(tree, "B", nullptr);
  Node *a1 = insert(tree, "A1", a, TNF_LIST);
  insert(tree, "A2", a);
  insert(tree, "A1x", a1);
  insert(tree, "first", nullptr, 0, (APTR)MUIV_Listtree_Insert_PrevNode_Head);
  // Naming A1 as the previous node puts the new one between A1 and A2, not at the end.
  insert(tree, "A1.5", a, 0, a1);
  EXPECT_EQ(shownNames(tree), (std::vector<std::string>{"first", "A", "B"}));
  // The flags are compared as a whole, so a node that was inserted open would fail here.
  EXPECT_EQ(a->tn_Flags, TNF_LIST);
  EXPECT_STREQ(static_cast<const char *>(a->tn_User), "A");
  DoMethod(tree, MUIM_Listtree_Open, nullptr, a, 0);
  // Opening A shows its direct children only; A1 is still closed, so A1x stays hidden.
  EXPECT_EQ(shownNames(tree), (std::vector<std::string>{"first", "A", "A1", "A1.5", "A2", "B"}));
  DoMethod(tree, MUIM_Listtree_Open, nullptr, a1, 0);
  // A1 remains open inside A, yet closing A must hide everything below it.
  DoMethod(tree, MUIM_Listtree_Close, nullptr, a, 0);
  EXPECT_EQ(shownNames(tree), (std::vector<std::string>{"first", "A", "B"}));
  // Without the visible flag, position 1 is A's second child, counted from 0, even though A is
  // closed.
  EXPECT_EQ(reinterpret_cast<Node *>(DoMethod(tree, MUIM_Listtree_GetEntry, a, 1, 0))->tn_Name,
            std::string("A1.5"));
  EXPECT_EQ(reinterpret_cast<Node *>(DoMethod(tree, MUIM_Listtree_GetEntry, a1,
                                              MUIV_Listtree_GetEntry_Position_Parent, 0)),
            a);
  EXPECT_EQ(DoMethod(tree, MUIM_Listtree_GetEntry, a, 9, 0), 0u);
  MUI_DisposeObject(tree);
}

TEST(Listtree, ClicksOpenNodesAndMakeRowsActive) {
  Object *tree =
      NewObject(subclass()->mcc_Class, nullptr, MUIA_Frame, MUIV_Frame_InputList, TAG_DONE);
  Node *a = insert(tree, "A", nullptr, TNF_LIST);
  Node *b = insert(tree, "B", nullptr);
  insert(tree, "A1", a);
  Notes notes(tree);
  Screen s(tree, 200, 150);
  Object *rows = view(tree);
  // A row is the font height plus 2 pixels; y0 is the middle of the first row, and adding n * rh
  // gives the middle of row n.
  const LONG rh = DefaultFont()->tf_YSize + 2, y0 = _mtop(rows) + rh / 2;
  s.display().click(s.window(), _mleft(rows) + 2 + rh / 2, y0);  // A's opener
  s.run();
  EXPECT_EQ(shownNames(tree), (std::vector<std::string>{"A", "A1", "B"}));
  // Opening a node by its opener doesn't make it active.
  EXPECT_TRUE(notes.values.empty());
  // With A open the rows are A, A1 and B, so B lies two rows below y0.
  s.display().click(s.window(), _mleft(rows) + 3 * rh, y0 + 2 * rh);  // B's row
  s.display().click(s.window(), _mleft(rows) + 3 * rh, y0 + 2 * rh);
  s.run();
  // The second click reports B again although it is already active, unlike setting a value that a
  // gadget holds.
  EXPECT_EQ(notes.values, (std::vector<IPTR>{IPTR(b), IPTR(b)}));
  EXPECT_EQ(xget(tree, MUIA_Listtree_Active), IPTR(b));
  // Near the right edge there is no text, so the pixel shows the active row's background.
  EXPECT_EQ(s.pixel(_mright(rows) - 2, y0 + 2 * rh), PenColor(MPEN_FILL));
  s.display().click(s.window(), _mleft(rows) + 2 + rh / 2, y0);       // closes A again
  s.display().click(s.window(), _mleft(rows) + 3 * rh, y0 + 5 * rh);  // below the last row
  s.run();
  EXPECT_EQ(shownNames(tree), (std::vector<std::string>{"A", "B"}));
  // Neither closing A nor clicking in the empty space adds a notification to the two from B.
  EXPECT_EQ(notes.values.size(), 2u);
}

TEST(Listtree, DisplayHookGivesTheTextsAndStripesRows) {
  Display display;
  Object *tree = MUI_NewObject(MUIC_Listtree, MUIA_Listtree_DisplayHook, &display.hook, TAG_DONE);
  Node *nodes[3];
  for (Node *&n : nodes)
    n = insert(tree, "", nullptr);
  Screen s(tree, 200, 150);
  Object *rows = view(tree);
  // Building the screen draws the tree once, which calls the hook once for each of the three rows,
  // from top to bottom.
  ASSERT_EQ(display.calls.size(), 3u);
  for (IPTR i = 0; i < 3; ++i)
    EXPECT_EQ(display.calls[i], std::make_pair(i, nodes[i]));
  const LONG rh = DefaultFont()->tf_YSize + 2;
  // Row 0 is even and gives the normal background; one row height further down is row 1, which
  // must be striped.
  const uint32_t plain = s.pixel(_mright(rows) - 2, _mtop(rows) + rh / 2);
  EXPECT_EQ(s.pixel(_mright(rows) - 2, _mtop(rows) + rh + rh / 2), PenColor(MPEN_HALFSHINE));
  EXPECT_NE(plain, PenColor(MPEN_HALFSHINE));
  int ink = 0;  // the hook's text is drawn, not the empty names
  for (LONG x = _mleft(rows); x < _mleft(rows) + 60; ++x)
    for (LONG y = _mtop(rows); y < _mtop(rows) + rh; ++y)
      ink += s.pixel(x, y) != plain;
  EXPECT_GT(ink, 20);
}

TEST(Listtree, RemovingTheActiveNodeLeavesNoneActive) {
  Object *tree = MUI_NewObject(MUIC_Listtree, TAG_DONE);
  Node *a = insert(tree, "A", nullptr, TNF_LIST);
  Node *a1 = insert(tree, "A1", a);
  insert(tree, "B", nullptr);
  Notes notes(tree);
  set(tree, MUIA_Listtree_Active, a1);
  // This removes all nodes below A, among them the active A1, but keeps A itself, which can still
  // be made active afterwards.
  DoMethod(tree, MUIM_Listtree_Remove, a, MUIV_Listtree_Remove_TreeNode_All, 0);
  EXPECT_EQ(xget(tree, MUIA_Listtree_Active), 0u);
  EXPECT_EQ(DoMethod(tree, MUIM_Listtree_GetEntry, a, 0, 0), 0u);
  set(tree, MUIA_Listtree_Active, a);
  DoMethod(tree, MUIM_Listtree_Remove, nullptr, MUIV_Listtree_Remove_TreeNode_All, 0);
  // A1 is set and then removed, which reports 0; the same happens with A when the whole tree is
  // emptied.
  EXPECT_EQ(notes.values, (std::vector<IPTR>{IPTR(a1), 0, IPTR(a), 0}));
  EXPECT_EQ(shownRow(tree, 0), nullptr);
  MUI_DisposeObject(tree);
}

TEST(Listtree, WheelAndActiveNodeScrollTheRows) {
  Display display;
  Object *tree = MUI_NewObject(MUIC_Listtree, MUIA_Listtree_DisplayHook, &display.hook, TAG_DONE);
  std::vector<Node *> nodes;
  for (int i = 0; i < 60; ++i)
    nodes.push_back(insert(tree, "", nullptr));
  Screen s(tree, 200, 150);
  Object *rows = view(tree);
  // The old calls are cleared first, so the front one belongs to this redraw; -1 means that no row
  // was drawn.
  auto top = [&] {  // the first row of a fresh draw
    display.calls.clear();
    MUI_Redraw(rows, MADF_DRAWOBJECT);
    return display.calls.empty() ? IPTR(-1) : display.calls.front().first;
  };
  EXPECT_EQ(top(), 0u);
  // The wheel works on what is under the pointer, so the pointer is moved over the rows first.
  s.display().move(s.window(), _mleft(rows) + 5, _mtop(rows) + 5);
  s.display().wheel(s.window(), 2);
  s.run();
  // Two wheel steps of three rows each move the first row from 0 to 6, and the scroll bar has to
  // agree.
  EXPECT_EQ(top(), 6u);
  Object *bar = child(tree, 1);
  EXPECT_EQ(xget(bar, MUIA_Prop_First), 6u);
  EXPECT_EQ(xget(bar, MUIA_Prop_Entries), 60u);
  set(bar, MUIA_Prop_First, 0);
  s.display().click(s.window(), _mleft(bar) + 3,
                    _mbottom(bar) - 2);  // the trough below the knob pages down
  s.run();
  // Starting from row 0, one page down makes the first row equal to the number of visible rows.
  EXPECT_EQ(top(), xget(bar, MUIA_Prop_Visible));
  set(bar, MUIA_Prop_First, 10);
  // The link works from the bar's side too: setting its first entry scrolls the rows.
  EXPECT_EQ(top(), 10u);
  display.calls.clear();
  set(tree, MUIA_Listtree_Active, nodes[59]);
  // Making a node active redraws at once, without s.run(), so the calls must be cleared just
  // before it.
  ASSERT_FALSE(display.calls.empty());
  EXPECT_EQ(display.calls.back().first, 59u);
  EXPECT_GT(top(), 10u);
  // Scrolling the active node into view has to move the bar along with the rows.
  EXPECT_EQ(xget(bar, MUIA_Prop_First), top());
  s.display().move(s.window(), _mleft(rows) + 5, _mtop(rows) + 5);
  s.display().wheel(s.window(), -100);
  s.run();
  // 100 steps up would go far above the start; the first row stops at 0.
  EXPECT_EQ(top(), 0u);
  s.display().move(s.window(), 199, 149);  // outside the rows the wheel is not the list's
  s.display().wheel(s.window(), 2);
  s.run();
  EXPECT_EQ(top(), 0u);
}

}  // namespace
