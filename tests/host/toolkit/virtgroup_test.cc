// Virtual groups: clamping, children shown only while in view, the position notification.
#include "fixture.h"

using namespace toolkit_test;

namespace {

struct Column {
  Object *vg = nullptr;
  std::vector<Object *> kids;
  // Builds a column of n probes, each h pixels high. The group is meant to be handed to a Screen,
  // and kids only keeps pointers for the checks.
  Column(int n, LONG h) {
    // Without spacing the virtual height is exactly n * h, which the numbers in the tests depend
    // on.
    vg = MUI_NewObject(MUIC_Virtgroup, MUIA_Group_Spacing, 0, TAG_DONE);
    for (int i = 0; i < n; ++i) {
      kids.push_back(Probe("k", 50, h));
      DoMethod(vg, OM_ADDMEMBER, kids.back());
    }
  }
};

}  // namespace

TEST(Virtgroup, PositionIsClampedToTheVirtualSize) {
  Column c(10, 100);  // 1000 pixels high in a view of 200
  Screen a(c.vg, 100, 200, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_EQ(xget(c.vg, MUIA_Virtgroup_Height), 1000u);
  set(c.vg, MUIA_Virtgroup_Top, 5000);
  // The last valid position shows the final full view: 1000 - 200 = 800.
  EXPECT_EQ(xget(c.vg, MUIA_Virtgroup_Top), 800u);
  set(c.vg, MUIA_Virtgroup_Top, -30);
  EXPECT_EQ(xget(c.vg, MUIA_Virtgroup_Top), 0u);
  set(c.vg, MUIA_Virtgroup_Left, 10);  // contents as wide as the view
  EXPECT_EQ(xget(c.vg, MUIA_Virtgroup_Left), 0u);
}

TEST(Virtgroup, SmallContentsGiveTheInnerSize) {
  Column c(1, 30);
  Screen a(c.vg, 100, 200, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  // The contents are only 30 high, but the virtual size does not fall below the view of 200.
  EXPECT_EQ(xget(c.vg, MUIA_Virtgroup_Height), 200u);
}

TEST(Virtgroup, ChildrenScrolledOutAreHiddenAndScrolledInShownAndDrawn) {
  Column c(10, 100);
  Screen a(c.vg, 100, 200, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_TRUE(Shown(c.kids[0]) && Shown(c.kids[1]));
  // Rows 0 and 1 cover 0 to 199, and row 2 begins at 200, just below the view.
  EXPECT_FALSE(Shown(c.kids[2]));
  // Drops the entries made while the window opened, so the log holds only what the scroll causes.
  ClearLog();
  set(c.vg, MUIA_Virtgroup_Top, 150);  // rows 1..3 in view
  EXPECT_FALSE(Shown(c.kids[0]));
  EXPECT_TRUE(Shown(c.kids[1]) && Shown(c.kids[2]) && Shown(c.kids[3]));
  EXPECT_FALSE(Shown(c.kids[4]));
  // Row 1 lies at 100 in the contents, and 100 - 150 = -50: it is partly above the view but still
  // shown.
  EXPECT_EQ(_top(c.kids[1]), -50);  // window coordinates include the scroll offset
  // One hide for row 0, shows for rows 2 and 3, then three draws: row 1 stayed visible but has
  // moved, so it is drawn again as well.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"k:Hide", "k:Show", "k:Show", "k:Draw", "k:Draw", "k:Draw"}));
}

TEST(Virtgroup, TopNotificationComesAfterTheChildrenMoved) {
  Column c(10, 100);
  Screen a(c.vg, 100, 200, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  static LONG seenTop;
  static Object *watched;
  watched = c.kids[3];
  Hook h{};
  h.h_Entry = [](Hook *, APTR, APTR) -> IPTR {
    // Reads the child's position while the notification runs. An old value here would mean that it
    // fired before the children were moved.
    seenTop = static_cast<LONG>(xget(watched, MUIA_TopEdge));
    return 0;
  };
  static IPTR value;
  Hook v{};
  v.h_Entry = [](Hook *, APTR, APTR msg) -> IPTR { return value = *static_cast<IPTR *>(msg); };
  // Two parameters follow, the method and the hook. The second notification has three, as it also
  // passes the value.
  DoMethod(c.vg, MUIM_Notify, MUIA_Virtgroup_Top, MUIV_EveryTime, MUIV_Notify_Self, 2,
           MUIM_CallHook, &h);
  DoMethod(c.vg, MUIM_Notify, MUIA_Virtgroup_Top, MUIV_EveryTime, MUIV_Notify_Self, 3,
           MUIM_CallHook, &v, MUIV_TriggerValue);
  set(c.vg, MUIA_Virtgroup_Top, 9999);
  // Row 3 lies at 300 in the contents, and the request for 9999 is cut to 800, so its top edge is
  // at -500.
  EXPECT_EQ(seenTop, 300 - 800);
  EXPECT_EQ(value, 800u);  // the position taken, not the one asked for
}

TEST(Virtgroup, WheelOverAScrollGroupScrolls) {
  Column c(10, 100);
  Object *sg = MUI_NewObject(MUIC_Scrollgroup, MUIA_Scrollgroup_Contents, c.vg, TAG_DONE);
  Screen a(sg, 120, 200, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  // The pointer is placed over the contents first, so that the wheel turns above the group and not
  // above the bar.
  a.display().move(a.window(), 20, 20);
  a.display().wheel(a.window(), 2);
  a.round();
  EXPECT_GT(xget(c.vg, MUIA_Virtgroup_Top), 0u);
  Object *bar = reinterpret_cast<Object *>(xget(sg, MUIA_Scrollgroup_VertBar));
  // The bar follows the group: a scroll by the wheel has to show up in the knob's position too.
  EXPECT_EQ(xget(bar, MUIA_Prop_First), xget(c.vg, MUIA_Virtgroup_Top));
  EXPECT_EQ(xget(bar, MUIA_Prop_Entries), 1000u);
}

TEST(Virtgroup, DraggingTheScrollBarMovesTheContents) {
  Column c(10, 100);
  Object *sg = MUI_NewObject(MUIC_Scrollgroup, MUIA_Scrollgroup_Contents, c.vg, TAG_DONE);
  Screen a(sg, 120, 214, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  Object *bar = reinterpret_cast<Object *>(xget(sg, MUIA_Scrollgroup_VertBar));
  LONG x = _mleft(bar) + 3, y = _mtop(bar) + 3;  // on the knob, which starts at the top
  a.display().press(a.window(), x, y);
  a.display().move(a.window(), x, y + 40);
  a.display().release(a.window(), x, y + 40);
  // The press, move and release are only queued as input until this round handles them.
  a.round();
  LONG top = static_cast<LONG>(xget(c.vg, MUIA_Virtgroup_Top));
  EXPECT_GT(top, 100);  // 40 pixels of bar are about 200 of contents
  EXPECT_EQ(xget(bar, MUIA_Prop_First), static_cast<IPTR>(top));
  set(bar, MUIA_Prop_First, 100000);  // clamped, and followed
  // The limit is computed from the real inner height, because this window is not 200 high as in
  // the tests above.
  EXPECT_EQ(xget(c.vg, MUIA_Virtgroup_Top), 1000u - _mheight(c.vg));
}

namespace {

// A grid of 60 x 40 cells, three to a row, as a layout hook places them.
IPTR gridHook(Hook *, APTR obj, APTR msg) {
  auto *lm = static_cast<MUI_LayoutMsg *>(msg);
  switch (lm->lm_Type) {
    case MUILM_MINMAX:
      lm->lm_MinMax.MinWidth = lm->lm_MinMax.DefWidth = 60;
      lm->lm_MinMax.MinHeight = lm->lm_MinMax.DefHeight = 40;
      // The maximum is left open so that the group can grow beyond a single cell.
      lm->lm_MinMax.MaxWidth = lm->lm_MinMax.MaxHeight = MUI_MAXMAX;
      return 0;
    case MUILM_LAYOUT: {
      APTR state = lm->lm_Children->mlh_Head;
      int i = 0;
      while (Object *child = NextObject(&state)) {
        // Cells fill row by row: child 4 gets column 4 % 3 = 1 and row 4 / 3 = 1, so it is placed
        // at 60, 40. A failed placement ends the layout with FALSE.
        if (!MUI_Layout(child, (i % 3) * 60, (i / 3) * 40, 60, 40, 0))
          return FALSE;
        ++i;
      }
      lm->lm_Layout.Width = 180;
      // Adding 2 before the division rounds up to whole rows: 30 children give 32 / 3 = 10 rows
      // and a height of 400, and 4 children would give 2 rows.
      lm->lm_Layout.Height = (i + 2) / 3 * 40;
      (void)obj;
      return TRUE;
    }
  }
  // Tells the group that this hook does not handle the message type.
  return static_cast<IPTR>(-1);
}

}  // namespace

TEST(Virtgroup, LayoutHookSizesAndPlacesRelativeToTheVirtualOrigin) {
  Hook hook{};
  hook.h_Entry = gridHook;
  Object *vg =
      MUI_NewObject(MUIC_Virtgroup, MUIA_Group_LayoutHook, &hook, MUIA_Virtgroup_Top, 80, TAG_DONE);
  std::vector<Object *> kids;
  for (int i = 0; i < 30; ++i) {
    // The probes ask for a size of 1 by 1, so the width of 60 checked at the end can only come
    // from the hook.
    kids.push_back(Probe("k", 1, 1));
    DoMethod(vg, OM_ADDMEMBER, kids.back());
  }
  Screen a(vg, 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_EQ(xget(vg, MUIA_Virtgroup_Height), 400u);  // ten rows
  // The hook reports a width of 180, which is raised to the 200 of the view.
  EXPECT_EQ(xget(vg, MUIA_Virtgroup_Width), 200u);   // never below the view
  EXPECT_EQ(xget(vg, MUIA_Virtgroup_Top), 80u);      // asked for before the first layout
  EXPECT_EQ(_left(kids[4]), _mleft(vg) + 60);
  // The hook places child 4 at 40 from the virtual origin. The group then takes off the scroll
  // position of 80, which leaves it 40 above the inner top.
  EXPECT_EQ(_top(kids[4]), _mtop(vg) + 40 - 80);
  EXPECT_TRUE(Shown(kids[6]));   // row 2, at 80..119
  EXPECT_FALSE(Shown(kids[3]));  // row 1 ends at 79
  EXPECT_EQ(_width(kids[0]), 60);
}
