// The menu strip and its modal pop-up, driven on the headless display from the pop-up's idle hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>

#include "host/display/headless/headless.h"
#include "host/graphics.h"
#include "host/mui.h"
#include "host/mui/widgets/menupopup.h"
#include "host/mui/widgets/menustrip.h"
#include "tests/harness/screen.h"

namespace {

using host::mui::MenuPopupView;
using qiro::display::HeadlessDisplay;
using qiro::display::Window;
namespace rawkey = qiro::display::rawkey;

// Opens the menu strip's pop-up modally and feeds it input from inside the call. A test queues
// steps with Screen::script, then calls popup, which returns only when the menu has ended; each
// time the menu waits for input the idle hook records its view and runs the next step. The answer
// is the chosen item's user data, or 0 when nothing was chosen. The recorded views are copies, so
// positions and sizes can still be checked after the pop-up has closed. Strips are not part of the
// application's tree here, so each test disposes of its own.
constexpr int kItems = 18;
constexpr LONG kScreenW = HeadlessDisplay::kScreenWidth, kScreenH = HeadlessDisplay::kScreenHeight;

// A window with a button-sized area at the top and the rest of the window below it.
struct Screen : harness::Screen {
  Object *button;
  // The default area is made afresh for each Screen. The base class is built before the button
  // member is set, so root() is given the parameter b and not the member.
  explicit Screen(LONG width = 300, LONG height = 480,
                  Object *b = MUI_NewObject(MUIC_Area, MUIA_FixHeight, 20, TAG_DONE))
      : harness::Screen(root(b), width, height), button(b) {}
  // The hook is global and holds this, so it must not outlive the Screen.
  ~Screen() { host::mui::SetMenuPopupIdleHook(nullptr); }
  static Object *root(Object *button) {
    return MUI_NewObject(MUIC_Group, MUIA_Group_Child, button, MUIA_Group_Child,
                         MUI_NewObject(MUIC_Area, TAG_DONE), TAG_DONE);
  }
  // Runs the steps one by one, each when the open menu waits for input.
  void script(std::deque<std::function<void(const MenuPopupView &)>> steps) {
    // The hook owns its copy of the steps and uses it up, hence mutable. What the steps themselves
    // capture by reference must live until popup returns. A later script replaces the hook and
    // whatever steps were left in it.
    host::mui::SetMenuPopupIdleHook([this, steps](const MenuPopupView &v) mutable {
      // Overwritten at each wait, so after the call a level shows how it looked at its last wait,
      // not when it opened.
      seen[v.level] = v;
      ++waits;
      // With no step left nothing is queued, and the menu ends with 0 for want of input.
      if (steps.empty())
        return;
      // Taken off the queue before it runs, so each step serves one wait only.
      auto step = std::move(steps.front());
      steps.pop_front();
      step(v);
    });
  }
  IPTR popup(Object *strip, LONG x, LONG y) {
    return DoMethod(strip, MUIM_Menustrip_Popup, button, 0, x, y);
  }
  // Opens directly under the button, left edges level; _bottom is the last row inside the button,
  // hence the + 1.
  IPTR popup(Object *strip) { return popup(strip, _left(button), _bottom(button) + 1); }
  // A point in the middle of a row of a popup, in the popup's window.
  void clickRow(const MenuPopupView &v, LONG row) {
    // rowTop counts from the top of the popup's own window, so the click must be sent to that
    // window.
    display().click(v.window, v.width / 2, v.rowTop(row) + v.rowHeight / 2);
  }
  std::map<LONG, MenuPopupView> seen;  // the last view of each level
  int waits = 0;
};

// "Zoom" with items "1" ... "count" whose user data is 100 + their number; row 0 is the title.
Object *zoomStrip(int count = kItems) {
  Object *menu = MUI_NewObject(MUIC_Menu, MUIA_Menu_Title, "Zoom", TAG_DONE);
  char buf[16];
  for (int i = 1; i <= count; ++i) {
    // The one buffer is reused for each title, which is why the items below are made with
    // MUIA_Menuitem_CopyStrings.
    std::snprintf(buf, sizeof buf, "%d", i);
    DoMethod(menu, OM_ADDMEMBER,
             MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, buf, MUIA_Menuitem_CopyStrings, TRUE,
                           MUIA_UserData, 100 + i, TAG_DONE));
  }
  return MUI_NewObject(MUIC_Menustrip, MUIA_Family_Child, menu, TAG_DONE);
}

// Compares the pointer without following it, so it may be asked about a window that has already
// been closed.
bool shown(const Window *w) {
  const auto &all = HeadlessDisplay::get().windows();
  return std::find(all.begin(), all.end(), w) != all.end();
}

TEST(MenuPopup, ShowsInAPopupAboveTheWindowAndAClickChoosesAnItem) {
  Screen s;
  Object *strip = zoomStrip();
  const std::vector<uint32_t> before = s.pixels();
  bool drawn = false, onTop = false;
  s.script({[&](const MenuPopupView &v) {
    // Sampled while the menu waits, because the popup's window is gone by the time popup returns.
    drawn =
        HeadlessDisplay::pixel(v.window, v.width / 2, v.rowTop(0) + 1) == PenColor(MPEN_HALFSHINE);
    onTop = s.display().windows().back() == v.window;
    s.clickRow(v, 3);
  }});
  // Row 0 is the title, so row 3 is item "3", whose user data is 100 + 3.
  EXPECT_EQ(s.popup(strip), 103u);
  const MenuPopupView &v = s.seen[0];
  EXPECT_NE(v.window, s.window());
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(onTop);
  EXPECT_EQ(v.left, _left(s.button));  // the window sits at the screen's origin
  EXPECT_EQ(v.top, _bottom(s.button) + 1);
  EXPECT_FALSE(shown(v.window));  // gone once chosen
  EXPECT_EQ(s.pixels(), before);  // nothing was drawn into the window
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, PointerHighlightsTheItemUnderIt) {
  Screen s;
  Object *strip = zoomStrip();
  uint32_t lit = 0;
  // Two steps are needed: the move is only queued in the first, and its effect on the pixels can
  // be read at the next wait.
  s.script({[&](const MenuPopupView &v) { s.display().move(v.window, 4, v.rowTop(5) + 2); },
            [&](const MenuPopupView &v) {
              lit = HeadlessDisplay::pixel(v.window, 4, v.rowTop(5) + 2);
              s.display().key(v.window, rawkey::Escape);
            }});
  EXPECT_EQ(s.popup(strip), 0u);
  // The view of the second wait, taken after the move was handled; the first one has been
  // overwritten.
  EXPECT_EQ(s.seen[0].highlight, 5);
  EXPECT_EQ(lit, PenColor(MPEN_FILL));
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, KeysMoveOverTheTitleAndChoose) {
  Screen s;
  Object *strip = zoomStrip();
  // All five keys are queued at one wait. The highlight goes to 1, 2, back to 1, stays at 1, and
  // Return answers 101.
  s.script({[&](const MenuPopupView &v) {
    s.display().key(v.window, rawkey::Down);
    s.display().key(v.window, rawkey::Down);
    s.display().key(v.window, rawkey::Up);
    s.display().key(v.window, rawkey::Up);  // stays on the first item: the title cannot be chosen
    s.display().key(v.window, rawkey::Return);
  }});
  EXPECT_EQ(s.popup(strip), 101u);
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, CancelsAndAnswersZero) {
  struct Case {
    const char *what;
    std::function<void(Screen &, const MenuPopupView &)> input;
  } cases[] = {
      {"click outside in the popup's window",
       [](Screen &s, const MenuPopupView &v) { s.display().click(v.window, v.width + 5, 5); }},
      {"click in the window beside the menu",
       [](Screen &s, const MenuPopupView &v) { s.display().click(s.window(), v.width + 50, 300); }},
      {"escape",
       [](Screen &s, const MenuPopupView &v) { s.display().key(v.window, rawkey::Escape); }},
      {"click on the title, then escape",
       [](Screen &s, const MenuPopupView &v) {
         // A click on the title must leave the menu open: if it ended the menu, the Escape would
         // still be queued and the pending() check would fail.
         s.clickRow(v, 0);
         s.display().key(v.window, rawkey::Escape);
       }},
      {"input runs out", [](Screen &, const MenuPopupView &) {}},
  };
  for (const Case &c : cases) {
    Screen s;
    Object *strip = zoomStrip();
    // The step refers to c and s of this turn of the loop, which both outlive the popup call.
    s.script({[&](const MenuPopupView &v) { c.input(s, v); }});
    EXPECT_EQ(s.popup(strip), 0u) << c.what;
    EXPECT_EQ(s.display().pending(), 0u) << c.what;  // the input went to the menu
    MUI_DisposeObject(strip);
  }
}

// A popup that loses the focus to a window of the menu's own keeps going; one that loses it to
// another program (the user clicked there) ends the menu.
TEST(MenuPopup, EndsWhenTheFocusGoesToAnotherProgram) {
  // Queues a bare focus event for one window, as a desktop would send it when the user switches
  // windows.
  auto focus = [](Window *w, qiro::display::Event::Kind kind) {
    qiro::display::Event ev;
    ev.kind = kind;
    ev.window = w;
    HeadlessDisplay::get().inject(ev);
  };
  using Kind = qiro::display::Event::Kind;
  Screen s;
  Object *strip = zoomStrip();
  s.script({[&](const MenuPopupView &v) {
              // Both events are queued before the menu reads either, so a Deactivate must not end
              // it while an Activate for its own window follows.
              focus(v.window, Kind::Deactivate);
              focus(s.window(), Kind::Activate);  // back to the window it opened from
            },
            [&](const MenuPopupView &v) { s.clickRow(v, 2); }});
  EXPECT_EQ(s.popup(strip), 102u);
  s.waits = 0;
  s.script({[&](const MenuPopupView &v) { focus(v.window, Kind::Deactivate); }});
  EXPECT_EQ(s.popup(strip), 0u);
  // Tells the two ways of answering 0 apart: had the menu ignored the event, it would have waited
  // a second time and ended only when the input ran out.
  EXPECT_EQ(s.waits, 1);
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, WindowEventsEndItAndStillReachTheWindow) {
  Screen s;
  Object *strip = zoomStrip();
  s.script({[&](const MenuPopupView &) { s.display().userClose(s.window()); }});
  EXPECT_EQ(s.popup(strip), 0u);
  // The close event ends the menu but is not acted on there; the window learns of it when the main
  // loop runs next.
  EXPECT_FALSE(xget(s.win, MUIA_Window_CloseRequest));
  s.run();
  EXPECT_TRUE(xget(s.win, MUIA_Window_CloseRequest));

  s.script({[&](const MenuPopupView &) { s.display().userResize(s.window(), 260, 380); }});
  EXPECT_EQ(s.popup(strip), 0u);
  s.run();
  // The button spans the window's width, so its new width shows that the resize was handled too.
  EXPECT_EQ(_width(s.button), 260);
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, AMenuTallerThanTheScreenScrolls) {
  constexpr int kMany = 120;
  Screen s;
  Object *strip = zoomStrip(kMany);
  // Return waits for a second step so that the view kept in seen is the one after scrolling. The
  // first Down lands on item 1, the 120th on item 120, which answers 220.
  s.script({[&](const MenuPopupView &v) {
              for (int i = 0; i < kMany; ++i)
                s.display().key(v.window, rawkey::Down);
            },
            [&](const MenuPopupView &v) { s.display().key(v.window, rawkey::Return); }});
  EXPECT_EQ(s.popup(strip), 100u + kMany);
  const MenuPopupView &v = s.seen[0];
  EXPECT_GE(v.top, 0);
  EXPECT_LE(v.top + v.height, kScreenH);
  EXPECT_LT(v.shownRows, kMany + 1);
  // Title and items make 121 rows; the last row shown is the last row of the menu, so it has
  // scrolled right to its end and no further.
  EXPECT_EQ(v.firstRow + v.shownRows, kMany + 1);
  MUI_DisposeObject(strip);
}

// Wherever it opens, the menu is whole on the screen, its corner at the point when there is
// room and beside it otherwise: no row is ever under the point it opened at.
TEST(MenuPopup, StaysOnTheScreenNearEveryEdgeAndNeverOpensUnderThePoint) {
  struct Case {
    LONG x, y;
    bool right, below;  // the menu opens right of the point, below it
  } cases[] = {{0, 0, true, true},
               {kScreenW - 1, 0, false, true},
               {0, kScreenH - 1, true, false},
               {kScreenW - 1, kScreenH - 1, false, false},
               {kScreenW / 2, kScreenH - 10, true, false},
               {kScreenW - 10, kScreenH / 2, false, true}};
  // The window covers the whole screen, so the points of the table can be used as window and
  // screen coordinates alike.
  Screen s(kScreenW, kScreenH);
  Object *strip = zoomStrip();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    s.script({[&](const MenuPopupView &v) { s.display().key(v.window, rawkey::Escape); }});
    EXPECT_EQ(s.popup(strip, c.x, c.y), 0u);
    const MenuPopupView &v = s.seen[0];
    EXPECT_GE(v.left, 0);
    EXPECT_GE(v.top, 0);
    EXPECT_LE(v.left + v.width, kScreenW);
    EXPECT_LE(v.top + v.height, kScreenH);
    // Opening to the left puts the menu's last column at x - 1, just beside the point; opening
    // above does the same with y.
    EXPECT_EQ(v.left, c.right ? c.x : c.x - v.width);
    EXPECT_EQ(v.top, c.below ? c.y : c.y - v.height);
    // Only the rows count, not the frame around them. When the corner is at the point itself, it
    // is the space above row 0 that keeps the point off the title.
    const bool inside = c.x >= v.left && c.x < v.left + v.width && c.y >= v.top + v.rowTop(0) &&
                        c.y < v.top + v.rowTop(v.shownRows);
    EXPECT_FALSE(inside);
  }
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, NeedsAParentInAnOpenWindow) {
  Object *strip = zoomStrip();
  Object *loose = MUI_NewObject(MUIC_Area, TAG_DONE);
  // An area that is in no window, then no area at all; both answer 0 without opening anything.
  EXPECT_EQ(DoMethod(strip, MUIM_Menustrip_Popup, loose, 0, 0, 0), 0u);
  EXPECT_EQ(DoMethod(strip, MUIM_Menustrip_Popup, nullptr, 0, 0, 0), 0u);
  Object *empty = MUI_NewObject(MUIC_Menustrip, TAG_DONE);
  // Here the parent is good and the window open, so the 0 comes from the strip having no menu.
  Screen s;
  EXPECT_EQ(s.popup(empty), 0u);
  MUI_DisposeObject(empty);
  MUI_DisposeObject(loose);
  MUI_DisposeObject(strip);
}

// "Files" with a plain item (user data 1) and "Recent", a submenu of two (11, 12).
Object *submenuStrip() {
  // Having members is what makes this item a submenu. It has no user data of its own.
  Object *recent = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "Recent", TAG_DONE);
  for (IPTR data : {11, 12})
    DoMethod(recent, MUIM_Family_AddTail,
             MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, data == 11 ? "/a.pdf" : "/b.pdf",
                           MUIA_UserData, data, TAG_DONE));
  Object *menu = MUI_NewObject(
      MUIC_Menu, MUIA_Menu_Title, "Files", MUIA_Family_Child,
      MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "Open", MUIA_UserData, 1, TAG_DONE),
      MUIA_Family_Child, recent, TAG_DONE);
  return MUI_NewObject(MUIC_Menustrip, MUIA_Family_Child, menu, TAG_DONE);
}

TEST(MenuPopup, ASubmenuOpensInAPopupBesideItsRow) {
  Screen s;
  Object *strip = submenuStrip();
  // Rows: Files, Open, Recent.
  s.script({[&](const MenuPopupView &v) { s.display().move(v.window, 4, v.rowTop(2) + 2); },
            [&](const MenuPopupView &v) { s.clickRow(v, 1); }});
  // A submenu has no title row, so row 1 is already its second item, "/b.pdf", with user data 12.
  EXPECT_EQ(s.popup(strip), 12u);
  ASSERT_EQ(s.seen.size(), 2u);
  // References into the map: they are not to be used after seen is cleared below.
  const MenuPopupView &menu = s.seen[0], &sub = s.seen[1];
  EXPECT_NE(sub.window, menu.window);
  EXPECT_EQ(sub.left, menu.left + menu.width);
  EXPECT_EQ(sub.top + sub.rowTop(0), menu.top + menu.rowTop(2));  // level with its row
  EXPECT_EQ(sub.shownRows, 2);

  // Back on a plain row the submenu closes; the keys open and close it too.
  s.seen.clear();
  int levelsAfterOpen = 0;
  s.script({[&](const MenuPopupView &v) { s.display().move(v.window, 4, v.rowTop(2) + 2); },
            [&](const MenuPopupView &) {
              // The hook is now called with the submenu's view, so the main menu's window has to
              // be looked up by its level.
              const MenuPopupView &m = s.seen[0];
              s.display().move(m.window, 4, m.rowTop(1) + 2);
            },
            [&](const MenuPopupView &v) {
              // Level 0 again shows that moving to the plain row closed the submenu. The highlight
              // is on Open, so one Down reaches Recent.
              levelsAfterOpen = int(v.level);
              s.display().key(v.window, rawkey::Down);   // Recent
              s.display().key(v.window, rawkey::Right);  // opens it on /a.pdf
            },
            [&](const MenuPopupView &v) {
              EXPECT_EQ(v.level, 1);
              s.display().key(v.window, rawkey::Left);
            },
            [&](const MenuPopupView &v) {
              EXPECT_EQ(v.level, 0);
              // Left closed the submenu but kept the highlight on Recent, so Right opens it again
              // on its first item and Return answers 11.
              s.display().key(v.window, rawkey::Right);
              s.display().key(v.window, rawkey::Return);
            }});
  EXPECT_EQ(s.popup(strip), 11u);
  EXPECT_EQ(levelsAfterOpen, 0);
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, ASubmenuWithoutRoomOnTheRightOpensOnTheLeft) {
  Screen s(kScreenW, kScreenH);
  Object *strip = submenuStrip();
  s.script({[&](const MenuPopupView &v) { s.display().move(v.window, 4, v.rowTop(2) + 2); },
            [&](const MenuPopupView &v) { s.display().key(v.window, rawkey::Escape); }});
  // With 60 pixels to the right edge the submenu does not fit beside the menu, and its right edge
  // must meet the menu's left one.
  EXPECT_EQ(s.popup(strip, kScreenW - 60, 100), 0u);
  const MenuPopupView &menu = s.seen[0], &sub = s.seen[1];
  EXPECT_EQ(sub.left + sub.width, menu.left);
  EXPECT_GE(sub.left, 0);
  MUI_DisposeObject(strip);
}

// As a toolbar opens its zoom menu: from the release of a button, inside the window's input.
TEST(MenuPopup, OpensFromAButtonRelease) {
  Object *button = MUI_NewObject(MUIC_Area, MUIA_Frame, MUIV_Frame_Button, MUIA_InputMode,
                                 MUIV_InputMode_RelVerify, MUIA_FixHeight, 20, TAG_DONE);
  // This is the plain harness screen, whose button has to react to clicks. It does not clear the
  // idle hook, so the test does that itself.
  harness::Screen s(MUI_NewObject(MUIC_Group, MUIA_Group_Child, button, MUIA_Group_Child,
                                  MUI_NewObject(MUIC_Area, TAG_DONE), TAG_DONE),
                    300, 480);
  Object *strip = zoomStrip();
  struct Opener {
    Hook hook{};
    Object *strip, *button;
    std::vector<IPTR> chosen;
  } opener{{}, strip, button, {}};
  // The hook points back at the structure that holds it, so opener must stay where it is until the
  // notification has run.
  opener.hook.h_Data = &opener;
  // A hook entry is a plain function and can capture nothing; the strip, the button and the list
  // of answers come through h_Data.
  opener.hook.h_Entry = [](Hook *h, APTR, APTR) -> IPTR {
    auto *o = static_cast<Opener *>(h->h_Data);
    o->chosen.push_back(DoMethod(o->strip, MUIM_Menustrip_Popup, o->button, 0, _left(o->button),
                                 _top(o->button) + _height(o->button)));
    return 0;
  };
  // Selected turns FALSE when the mouse button is let go. The 2 counts the arguments that follow
  // it, the method and the hook.
  DoMethod(button, MUIM_Notify, MUIA_Selected, FALSE, button, 2, MUIM_CallHook, &opener.hook);
  host::mui::SetMenuPopupIdleHook([&](const MenuPopupView &v) {
    s.display().click(v.window, 4, v.rowTop(7) + v.rowHeight / 2);
  });
  // One click queues press and release. The pop-up then runs inside s.run(), nested in the
  // handling of that release.
  s.display().click(s.window(), _mleft(button) + 5, _mtop(button) + 5);
  s.run();
  host::mui::SetMenuPopupIdleHook(nullptr);
  // Exactly one entry: the menu opened once for the click, and row 7 answered 100 + 7.
  EXPECT_EQ(opener.chosen, std::vector<IPTR>{107});
  EXPECT_FALSE(xget(button, MUIA_Selected));
  MUI_DisposeObject(strip);
}

TEST(MenuEntries, TitlesAreCopiedOnlyWhenAsked) {
  char buf[8] = "abc";
  Object *kept = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, buf, TAG_DONE);
  Object *copied = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, buf, MUIA_Menuitem_CopyStrings,
                                 TRUE, TAG_DONE);
  buf[0] = 'x';
  // Without MUIA_Menuitem_CopyStrings the item keeps the caller's pointer, so the buffer must live
  // as long as the item and changes to it show through.
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(kept, MUIA_Menuitem_Title)), "xbc");
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(copied, MUIA_Menuitem_Title)), "abc");
  set(copied, MUIA_Menuitem_Title, buf);
  buf[0] = 'y';
  // The flag given at creation also holds for titles set later: "xbc" was copied by set, before
  // the 'y' was written.
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(copied, MUIA_Menuitem_Title)), "xbc");
  MUI_DisposeObject(kept);
  MUI_DisposeObject(copied);
}

TEST(MenuEntries, MembersLeaveTheirFamilyWhenDisposedOfAlone) {
  Object *a = MUI_NewObject(MUIC_Menuitem, TAG_DONE), *b = MUI_NewObject(MUIC_Menuitem, TAG_DONE);
  Object *menu = MUI_NewObject(MUIC_Menu, MUIA_Family_Child, a, MUIA_Family_Child, b, TAG_DONE);
  ASSERT_NE(menu, nullptr);
  // The menu must drop the item here, or disposing of the menu below would dispose of it a second
  // time.
  MUI_DisposeObject(a);
  EXPECT_EQ(xget(menu, MUIA_Family_Count), 1u);
  EXPECT_EQ(host::mui::FamilyMember(menu, 0), b);
  MUI_DisposeObject(menu);  // disposes b once
  // A null child, such as a member that could not be made, fails the whole menu instead of being
  // skipped.
  EXPECT_EQ(MUI_NewObject(MUIC_Menu, MUIA_Family_Child, nullptr, TAG_DONE), nullptr);
}

}  // namespace
