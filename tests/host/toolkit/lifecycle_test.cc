// Window life cycle on the headless display: set-up, sizes, placement, show and draw, and
// what relayouts, removals and page switches do.
#include "fixture.h"

using namespace toolkit_test;

namespace {
using Strings = std::vector<std::string>;
}

// The window is created closed so that the probe's whole path through opening can be read from the
// log. Closing then runs the reverse pair, Hide before Cleanup.
TEST(Lifecycle, OpeningRunsSetupSizesPlacementShowThenDraw) {
  ClearLog();
  Object *p = Probe("p");
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Child, p, TAG_DONE), 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_EQ(LogOf("p:"), (Strings{"p:Setup", "p:AskMinMax", "p:Layout", "p:Show", "p:Draw"}));
  EXPECT_EQ(_win(p), a.win);
  EXPECT_EQ(_app(p), a.app);
  ClearLog();
  set(a.win, MUIA_Window_Open, FALSE);
  EXPECT_EQ(LogOf("p:"), (Strings{"p:Hide", "p:Cleanup"}));
}

TEST(Lifecycle, WindowBeforeSetupIsAlreadyKnownInsideSetup) {
  // Static because the dispatcher is a lambda without captures; cleared so that an earlier run
  // cannot satisfy the check.
  static Object *seen;
  seen = nullptr;
  static MUI_CustomClass *cls = MUI_CreateCustomClass(nullptr, MUIC_Area, nullptr, 0,
                                                      [](IClass *cl, Object *obj, Msg msg) -> IPTR {
                                                        // The window is read before the superclass handles
                                                        // Setup, so it must have been set before the method
                                                        // was sent.
                                                        if (msg->MethodID == MUIM_Setup)
                                                          seen = _win(obj);
                                                        return DoSuperMethodA(cl, obj, msg);
                                                      });
  Object *o = NewObject(cls->mcc_Class, nullptr, TAG_DONE);
  Screen a(o, 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_EQ(seen, a.win);
}

TEST(Lifecycle, ForcedEndOfChangeHidesPlacesShowsAndDraws) {
  Object *p = Probe("p");
  Object *g = MUI_NewObject(MUIC_Group, MUIA_Group_Child, p, TAG_DONE);
  Screen a(g, 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  ClearLog();
  // A pair of calls with no change between them costs nothing: no layout and no drawing.
  DoMethod(g, MUIM_Group_InitChange);
  DoMethod(g, MUIM_Group_ExitChange);
  EXPECT_TRUE(Log().empty());  // nothing changed
  DoMethod(g, MUIM_Group_InitChange);
  DoMethod(g, MUIM_Group_ExitChange2, 1);
  // There is no Setup or Cleanup in the list, since the object stays set up and only its place is
  // worked out again. The sizes are asked before the object is hidden.
  EXPECT_EQ(LogOf("p:"), (Strings{"p:AskMinMax", "p:Hide", "p:Layout", "p:Show", "p:Draw"}));
}

TEST(Lifecycle, ResizingTheWindowLaysOutAgain) {
  Object *p = Probe("p");
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Child, p, TAG_DONE), 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  ClearLog();
  // The new size arrives as an event, so the layout happens in the round that follows.
  a.display().userResize(a.window(), 300, 150);
  a.round();
  EXPECT_EQ(LogOf("p:"), (Strings{"p:AskMinMax", "p:Hide", "p:Layout", "p:Show", "p:Draw"}));
  // As the only child of the root group, the probe takes the full new width.
  EXPECT_EQ(_width(p), 300);
}

TEST(Lifecycle, RemovingFromALiveGroupHidesAndCleansUpAtOnce) {
  Object *p = Probe("p"), *q = Probe("q");
  Object *g = MUI_NewObject(MUIC_Group, MUIA_Group_Child, p, MUIA_Group_Child, q, TAG_DONE);
  Screen a(g, 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  ClearLog();
  DoMethod(g, MUIM_Group_InitChange);
  DoMethod(g, OM_REMMEMBER, p);
  // Both methods have run at OM_REMMEMBER, with the change still open; they do not wait for
  // ExitChange.
  EXPECT_EQ(LogOf("p:"), (Strings{"p:Hide", "p:Cleanup"}));
  // Once removed, the object belongs to the caller, and disposing of the window would no longer
  // free it.
  MUI_DisposeObject(p);
  Object *r = Probe("r");
  DoMethod(g, OM_ADDMEMBER, r);
  // The group is already set up, so the new member is set up as it joins. Its size, place and
  // drawing wait until the change ends.
  EXPECT_EQ(LogOf("r:"), (Strings{"r:Setup"}));
  DoMethod(g, MUIM_Group_ExitChange);
  EXPECT_EQ(LogOf("r:"), (Strings{"r:Setup", "r:AskMinMax", "r:Layout", "r:Show", "r:Draw"}));
}

TEST(Lifecycle, DisposingASetUpObjectCleansItUpFirst) {
  Object *p = Probe("p");
  Object *g = MUI_NewObject(MUIC_Group, MUIA_Group_Child, p, TAG_DONE);
  Screen a(g, 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  ClearLog();
  MUI_DisposeObject(p);  // still a member: it leaves the group
  EXPECT_EQ(LogOf("p:"), (Strings{"p:Hide", "p:Cleanup"}));
  // The object took itself out of its group, so the group is not left with a pointer to freed
  // memory.
  EXPECT_EQ(xget(g, MUIA_Group_ChildCount), 0u);
}

TEST(Lifecycle, ShowMeHidesAndShowsTheSubtree) {
  Object *p = Probe("p"), *q = Probe("q");
  Object *inner = MUI_NewObject(MUIC_Group, MUIA_Group_Child, q, TAG_DONE);
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, p, MUIA_Group_Child,
                         inner, TAG_DONE),
           200, 50, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  // The width shared with inner is kept to compare with the row before and after inner is hidden.
  LONG wideP = _width(p);
  ClearLog();
  set(inner, MUIA_ShowMe, FALSE);
  EXPECT_FALSE(Shown(q));
  EXPECT_GT(_width(p), wideP);  // p takes the room
  set(inner, MUIA_ShowMe, TRUE);
  EXPECT_TRUE(Shown(q));
  // Showing inner again brings back the very same division of the row.
  EXPECT_EQ(_width(p), wideP);
}

TEST(Lifecycle, PageGroupShowsOnlyTheActivePage) {
  Object *p0 = Probe("p0"), *p1 = Probe("p1");
  Object *pages = MUI_NewObject(MUIC_Group, MUIA_Group_PageMode, TRUE, MUIA_Group_Child, p0,
                                MUIA_Group_Child, p1, TAG_DONE);
  Screen a(pages, 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_TRUE(Shown(p0));
  EXPECT_FALSE(Shown(p1));
  set(pages, MUIA_Group_ActivePage, 1);
  EXPECT_FALSE(Shown(p0));
  EXPECT_TRUE(Shown(p1));
  // The pages share the same room, so they are equally wide although they were shown at different
  // times.
  EXPECT_EQ(_width(p0), _width(p1));
}

TEST(Layout, WeightsShareTheFreeRoomAndSizesAre32Bit) {
  // The weights add up to 400, the same as the width, and there is no spacing: 100 of 400 gives
  // 100 pixels, 300 of 400 gives 300.
  Object *a1 = MUI_NewObject(MUIC_Area, MUIA_HorizWeight, 100, TAG_DONE);
  Object *a2 = MUI_NewObject(MUIC_Area, MUIA_HorizWeight, 300, TAG_DONE);
  Object *big = Probe("big", 10, 20000);  // above the old 16-bit limits
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Spacing, 0,
                         MUIA_Group_Child, a1, MUIA_Group_Child, a2, TAG_DONE),
           400, 40, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_EQ(_width(a1), 100);
  EXPECT_EQ(_width(a2), 300);
  // A virtual group may be taller than its window, so the child keeps its height of 20000 inside a
  // window of 100.
  Object *root = MUI_NewObject(MUIC_Virtgroup, MUIA_Group_Child, big, TAG_DONE);
  Screen b(root, 100, 100, Screen::closed);
  set(b.win, MUIA_Window_Open, TRUE);
  EXPECT_EQ(_height(big), 20000);
  EXPECT_EQ(xget(root, MUIA_Virtgroup_Height), 20000u);
  Object *odd =
      Probe("odd", -5, 12000);  // a negative minimum counts as 0; the maximum follows the minimum
  Screen c(MUI_NewObject(MUIC_Virtgroup, MUIA_Group_Child, odd, TAG_DONE), 100, 100,
           Screen::closed);
  set(c.win, MUIA_Window_Open, TRUE);
  EXPECT_EQ(_minwidth(odd), 0);
  EXPECT_EQ(_minheight(odd), 12000);
  // The maximum must not stay below the minimum, or the object would have no valid height.
  EXPECT_GE(_maxheight(odd), 12000);
}

TEST(Drawing, RedrawDrawsAtOnceAndPresents) {
  Object *p = Probe("p");
  Screen a(p, 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  auto *hw = static_cast<qiro::display::HeadlessWindow *>(a.window());
  // Presenting is counted by the headless window, so it is the difference that matters and not the
  // number itself.
  int before = hw->presents();
  ClearLog();
  MUI_Redraw(p, MADF_DRAWUPDATE);
  // No round is run in between: the drawing takes place inside MUI_Redraw.
  EXPECT_EQ(LogOf("p:"), (Strings{"p:Draw"}));
  EXPECT_GT(hw->presents(), before);
  set(a.win, MUIA_Window_Open, FALSE);
  // Cleared after closing, which itself logs Hide and Cleanup.
  ClearLog();
  MUI_Redraw(p, MADF_DRAWOBJECT);  // not shown: nothing
  EXPECT_TRUE(Log().empty());
}

TEST(Lifecycle, PageGroupKeepsItsTitleRowShownAndCountsPagesAfterIt) {
  // The title is the first child but not a page. Page 0 is therefore p0, the second child, and
  // page 1 is p1, the third.
  Object *title = MUI_NewObject("Title.mui", MUIA_Group_Child, Probe("t0"), MUIA_Group_Child,
                                Probe("t1"), TAG_DONE);
  ASSERT_TRUE(title);
  Object *p0 = Probe("p0", 20, 30), *p1 = Probe("p1", 20, 30);
  Object *pages = MUI_NewObject(MUIC_Group, MUIA_Group_PageMode, TRUE, MUIA_Group_Child, title,
                                MUIA_Group_Child, p0, MUIA_Group_Child, p1, TAG_DONE);
  Screen a(pages, 100, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_TRUE(Shown(title) && Shown(p0));
  EXPECT_FALSE(Shown(p1));
  // The title keeps a row of its own, and the page begins below it instead of using the whole
  // group.
  EXPECT_GT(_top(p0), _bottom(title));
  set(pages, MUIA_Group_ActivePage, 1);
  EXPECT_TRUE(Shown(title) && Shown(p1));
  EXPECT_FALSE(Shown(p0));
  set(pages, MUIA_Group_ActivePage, 0);
  set(pages, MUIA_Group_ActivePage, 5);  // beyond the last page: ignored
  // The page was set back to 0 just before, so an index of 5 that was cut down to the last page
  // would show up as 1.
  EXPECT_EQ(xget(pages, MUIA_Group_ActivePage), 0u);
  EXPECT_TRUE(Shown(p0));
}

TEST(Lifecycle, DisposingTheRootOfAnOpenWindowClosesIt) {
  Object *p = Probe("p");
  Screen a(p, 200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  ClearLog();
  // The root is disposed of directly, while the Screen still holds the window. The window object
  // must survive this, closed and without a root, as it is still asked for its attributes below.
  MUI_DisposeObject(p);
  EXPECT_EQ(LogOf("p:"), (Strings{"p:Hide", "p:Cleanup"}));
  EXPECT_FALSE(xget(a.win, MUIA_Window_Open));
  EXPECT_EQ(xget(a.win, MUIA_Window_RootObject), 0u);
}

TEST(Layout, AcrossARowTheGroupGrowsOnlyAsFarAsItsLeastGrowableChild) {
  Object *free = MUI_NewObject(MUIC_Area, TAG_DONE);
  // This child limits the row: free could grow without such a limit, but the row's greatest height
  // is the smaller of the two, so both end at 12.
  Object *fixed = MUI_NewObject(MUIC_Area, MUIA_FixHeight, 12, TAG_DONE);
  Object *row = MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, free,
                              MUIA_Group_Child, fixed, TAG_DONE);
  Object *page = MUI_NewObject(MUIC_Area, TAG_DONE);
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Child, page, MUIA_Group_Child, row, TAG_DONE), 100,
           200, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  EXPECT_EQ(_height(row), 12);
  EXPECT_EQ(_height(free), 12);
  // The height the row cannot use goes to page. Of 200 the row takes 12, which leaves 188 less the
  // spacing.
  EXPECT_GT(_height(page), 150);
}

TEST(Lifecycle, GroupChildrenByPlaceAndAppendedAtTheEnd) {
  // The group is never put in a window, so adding and finding children must work before any
  // set-up.
  Object *g = MUI_NewObject(MUIC_Group, MUIA_Group_Child, Probe("a"), TAG_DONE);
  Object *b = Probe("b");
  EXPECT_TRUE(DoMethod(g, MUIM_Group_AddTail, b));
  // Places count from 0: "a" is at 0 and the appended b at 1. Both 2, just past the end, and -1
  // give 0.
  EXPECT_EQ(reinterpret_cast<Object *>(DoMethod(g, MUIM_Family_GetChild, 1)), b);
  EXPECT_EQ(DoMethod(g, MUIM_Family_GetChild, 2), 0u);
  EXPECT_EQ(DoMethod(g, MUIM_Family_GetChild, -1), 0u);
  // The group disposes of its children as well, so b must not be freed separately.
  MUI_DisposeObject(g);
}
