// The menu strip and its modal pop-up, driven on the headless display from the pop-up's idle hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>

#include "host/display/headless/headless.h"
#include "host/graphics.h"
#include "host/mui.h"
#include "host/mui/widgets/menupopup.h"
#include "host/mui/widgets/menustrip.h"
#include "tests/harness/screen.h"

namespace {

using host::mui::MenuPopupView;
using qiro::display::HeadlessDisplay;
namespace rawkey = qiro::display::rawkey;

// The pop-up has one row more than this, since the title takes row 0.
constexpr int kItems = 18;

// A window with a button-sized area at the top and the rest of the window below it.
struct Screen : harness::Screen {
  Object *button;
  // The base class needs the finished object tree, so the button is made as a default argument,
  // passed through root() and only then remembered in the member. The width is fixed at 300, which
  // is also the row length used to index pixels().
  explicit Screen(LONG height = 480,
                  Object *b = MUI_NewObject(MUIC_Area, MUIA_FixHeight, 20, TAG_DONE))
      : harness::Screen(root(b), 300, height), button(b) {}
  // The idle hook outlives the pop-up call and holds a pointer to this object, so it must be
  // removed before the object goes.
  ~Screen() { host::mui::SetMenuPopupIdleHook(nullptr); }
  static Object *root(Object *button) {
    return MUI_NewObject(MUIC_Group, MUIA_Group_Child, button, MUIA_Group_Child,
                         MUI_NewObject(MUIC_Area, TAG_DONE), TAG_DONE);
  }
  // Runs the steps one by one, each when the open pop-up waits for input.
  void script(std::deque<std::function<void(const MenuPopupView &)>> steps) {
    // The hook owns its copy of the steps and uses them up across calls. Input queued by one step
    // is handled before the next step runs, so a later step can look at its effect. When no steps
    // are left the hook queues nothing, and the pop-up ends because its input runs out.
    host::mui::SetMenuPopupIdleHook([this, steps](const MenuPopupView &v) mutable {
      // The view is stored before the check for an empty list, so after popup() returns, seen
      // holds the state at the last wait, including the effect of the last step if the pop-up was
      // still open.
      seen = v;
      if (steps.empty())
        return;
      auto step = std::move(steps.front());
      steps.pop_front();
      step(v);
    });
  }
  IPTR popup(Object *strip) {
    // Opens the menu at the button's left edge, one pixel below its bottom. The call returns only
    // when the pop-up has closed, with the user data of the chosen item or 0.
    return DoMethod(strip, MUIM_Menustrip_Popup, button, 0, _left(button), _bottom(button) + 1);
  }
  MenuPopupView seen{};
};

// "Zoom" with items "1" ... "18" whose user data is 100 + their number; row 0 is the title.
Object *zoomStrip() {
  Object *menu = MUI_NewObject(MUIC_Menu, MUIA_Menu_Title, "Zoom", TAG_DONE);
  char buf[16];
  for (int i = 1; i <= kItems; ++i) {
    std::snprintf(buf, sizeof buf, "%d", i);
    // The titles must be copied because buf is overwritten on each pass; without the copy all
    // items would point at the same buffer.
    DoMethod(menu, OM_ADDMEMBER,
             MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, buf, MUIA_Menuitem_CopyStrings, TRUE,
                           MUIA_UserData, 100 + i, TAG_DONE));
  }
  // The caller has to dispose of the strip, which takes the menu and its items along.
  return MUI_NewObject(MUIC_Menustrip, MUIA_Family_Child, menu, TAG_DONE);
}

// Aims at the middle of a row, so the tests do not depend on the font's row height or on where a
// row begins.
LONG rowY(const MenuPopupView &v, LONG row) {
  return v.rowTop(row) + v.rowHeight / 2;
}

TEST(MenuPopup, ClickOnAnItemAnswersItsUserDataAndPutsThePixelsBack) {
  Screen s;
  Object *strip = zoomStrip();
  const std::vector<uint32_t> before = s.pixels();
  bool drawn = false;
  s.script({[&](const MenuPopupView &v) {
    // The pixel is compared while the pop-up is open, since the old contents are back once it
    // returns. Without this check the final comparison would also pass if nothing had ever been
    // drawn.
    drawn = s.pixel(v.left + v.width / 2, rowY(v, 5)) !=
            before[rowY(v, 5) * 300 + v.left + v.width / 2];
    s.display().click(v.window, v.left + 4, rowY(v, 3));
  }});
  EXPECT_EQ(s.popup(strip), 103u);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(s.seen.left, _left(s.button));
  EXPECT_EQ(s.seen.top, _bottom(s.button) + 1);
  EXPECT_EQ(s.pixels(), before);
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, PointerHighlightsTheItemUnderIt) {
  Screen s;
  Object *strip = zoomStrip();
  uint32_t lit = 0;
  // Two steps are needed: the move is only queued here, and the highlight is painted before the
  // next wait, when the second step reads the pixel and then cancels.
  s.script({[&](const MenuPopupView &v) { s.display().move(v.window, v.left + 4, rowY(v, 5)); },
            [&](const MenuPopupView &v) {
              lit = s.pixel(v.left + 4, rowY(v, 5));
              s.display().key(v.window, rawkey::Escape);
            }});
  EXPECT_EQ(s.popup(strip), 0u);
  EXPECT_EQ(s.seen.highlight, 5);
  EXPECT_EQ(lit, PenColor(MPEN_FILL));
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, KeysMoveOverTheTitleAndChoose) {
  Screen s;
  Object *strip = zoomStrip();
  s.script({[&](const MenuPopupView &v) {
    // The highlight goes to rows 1, 2, 1 and 1 again, so Return answers 100 + 1.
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
    std::function<void(HeadlessDisplay &, const MenuPopupView &)> input;
    // The number of events that must still be queued when the call returns. Escape leaves one
    // behind for the window; the click outside leaves none.
    size_t left;
  } cases[] = {
      {"click outside",
       [](HeadlessDisplay &d, const MenuPopupView &v) {
         d.click(v.window, v.left + v.width + 5, 5);
       },
       0},
      {"escape",
       [](HeadlessDisplay &d, const MenuPopupView &v) { d.key(v.window, rawkey::Escape); }, 1},
      {"click on the title",
       [](HeadlessDisplay &d, const MenuPopupView &v) {
         d.click(v.window, v.left + 4, rowY(v, 0));
         d.key(v.window, rawkey::Escape);
       },
       1},
      {"input runs out", [](HeadlessDisplay &, const MenuPopupView &) {}, 0},
  };
  for (const Case &c : cases) {
    // A fresh screen for each case keeps events left over by one from being counted in the next.
    Screen s;
    Object *strip = zoomStrip();
    s.script({[&](const MenuPopupView &v) { c.input(s.display(), v); }});
    EXPECT_EQ(s.popup(strip), 0u) << c.what;
    EXPECT_EQ(s.display().pending(), c.left) << c.what;  // what is left for the window
    MUI_DisposeObject(strip);
  }
}

TEST(MenuPopup, WindowEventsEndItAndStillReachTheWindow) {
  Screen s;
  Object *strip = zoomStrip();
  s.script({[&](const MenuPopupView &v) { s.display().userClose(v.window); }});
  EXPECT_EQ(s.popup(strip), 0u);
  // The pop-up gives way to the close event without acting on it. The window learns of it only
  // when the main loop runs.
  EXPECT_FALSE(xget(s.win, MUIA_Window_CloseRequest));
  s.run();
  EXPECT_TRUE(xget(s.win, MUIA_Window_CloseRequest));

  s.script({[&](const MenuPopupView &v) { s.display().userResize(v.window, 260, 380); }});
  EXPECT_EQ(s.popup(strip), 0u);
  s.run();
  // The button fills the window's width, so its new width of 260 shows that the resize was also
  // passed on and the layout redone.
  EXPECT_EQ(_width(s.button), 260);
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, ScrollsWhenTheWindowIsTooLow) {
  Screen s(120);
  Object *strip = zoomStrip();
  s.script({[&](const MenuPopupView &v) {
              // One Down for each item ends on the last one.
              for (int i = 0; i < kItems; ++i)
                s.display().key(v.window, rawkey::Down);
            },
            [&](const MenuPopupView &v) { s.display().key(v.window, rawkey::Return); }});
  // Return is sent in a step of its own so that seen is taken again after the scrolling.
  EXPECT_EQ(s.popup(strip), 100u + kItems);
  EXPECT_LE(s.seen.top + s.seen.height, 120);
  EXPECT_GE(s.seen.top, 0);
  EXPECT_LT(s.seen.shownRows, kItems + 1);
  // The shown rows end exactly with the last of the 19 rows; if 6 fitted, the first one shown
  // would be row 13.
  EXPECT_EQ(s.seen.firstRow + s.seen.shownRows, kItems + 1);
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, StaysInsideTheWindowNearItsEdge) {
  Screen s;
  Object *strip = zoomStrip();
  s.script({[&](const MenuPopupView &v) { s.display().key(v.window, rawkey::Escape); }});
  // The requested corner leaves 10 pixels to the right and 90 below in a window of 300 × 480, so
  // the pop-up has to move to stay inside.
  EXPECT_EQ(DoMethod(strip, MUIM_Menustrip_Popup, s.button, 0, 290, 390), 0u);
  EXPECT_LE(s.seen.left + s.seen.width, 300);
  EXPECT_LE(s.seen.top + s.seen.height, 480);
  // A view that was never filled in is all zero and would pass the two limits above.
  EXPECT_GT(s.seen.width, 0);
  MUI_DisposeObject(strip);
}

TEST(MenuPopup, NeedsAParentInAnOpenWindow) {
  Object *strip = zoomStrip();
  Object *loose = MUI_NewObject(MUIC_Area, TAG_DONE);
  // The first two calls fail for want of a window: one parent belongs to none, the other is null.
  // The strip without menus is tried with a valid parent, so there only the missing rows can be
  // the cause. All answer 0 and none waits for input.
  EXPECT_EQ(DoMethod(strip, MUIM_Menustrip_Popup, loose, 0, 0, 0), 0u);
  EXPECT_EQ(DoMethod(strip, MUIM_Menustrip_Popup, nullptr, 0, 0, 0), 0u);
  Object *empty = MUI_NewObject(MUIC_Menustrip, TAG_DONE);
  Screen s;
  EXPECT_EQ(s.popup(empty), 0u);
  MUI_DisposeObject(empty);
  MUI_DisposeObject(loose);
  MUI_DisposeObject(strip);
}

// As a toolbar opens its zoom menu: from the release of a button, inside the window's input.
TEST(MenuPopup, OpensFromAButtonRelease) {
  Object *button = MUI_NewObject(MUIC_Area, MUIA_Frame, MUIV_Frame_Button, MUIA_InputMode,
                                 MUIV_InputMode_RelVerify, MUIA_FixHeight, 20, TAG_DONE);
  harness::Screen s(MUI_NewObject(MUIC_Group, MUIA_Group_Child, button, MUIA_Group_Child,
                                  MUI_NewObject(MUIC_Area, TAG_DONE), TAG_DONE),
                    300, 480);
  Object *strip = zoomStrip();
  // The hook entry is a plain function pointer, so its lambda cannot capture anything. What it
  // needs travels through h_Data, and the answers are collected in chosen.
  struct Opener {
    Hook hook{};
    Object *strip, *button;
    std::vector<IPTR> chosen;
  } opener{{}, strip, button, {}};
  opener.hook.h_Data = &opener;
  opener.hook.h_Entry = [](Hook *h, APTR, APTR) -> IPTR {
    auto *o = static_cast<Opener *>(h->h_Data);
    o->chosen.push_back(DoMethod(o->strip, MUIM_Menustrip_Popup, o->button, 0, _left(o->button),
                                 _top(o->button) + _height(o->button)));
    return 0;
  };
  // MUIA_Selected turns FALSE when the button is released, so the pop-up's loop runs nested inside
  // the input handling of s.run().
  DoMethod(button, MUIM_Notify, MUIA_Selected, FALSE, button, 2, MUIM_CallHook, &opener.hook);
  host::mui::SetMenuPopupIdleHook(
      [&](const MenuPopupView &v) { s.display().click(v.window, v.left + 4, rowY(v, 7)); });
  // This only queues the press and the release; the menu opens in the run() below.
  s.display().click(s.window(), _mleft(button) + 5, _mtop(button) + 5);
  s.run();
  // The hook refers to s, so it is removed before s is destroyed.
  host::mui::SetMenuPopupIdleHook(nullptr);
  EXPECT_EQ(opener.chosen, std::vector<IPTR>{107});
  // The nested loop must not leave the button looking pressed.
  EXPECT_FALSE(xget(button, MUIA_Selected));
  MUI_DisposeObject(strip);
}

TEST(MenuEntries, TitlesAreCopiedOnlyWhenAsked) {
  char buf[8] = "abc";
  Object *kept = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, buf, TAG_DONE);
  Object *copied = MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, buf, MUIA_Menuitem_CopyStrings,
                                 TRUE, TAG_DONE);
  buf[0] = 'x';
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(kept, MUIA_Menuitem_Title)), "xbc");
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(copied, MUIA_Menuitem_Title)), "abc");
  set(copied, MUIA_Menuitem_Title, buf);
  // The copy flag given at creation also holds for a title set later: the item keeps "xbc" when
  // the buffer changes again.
  buf[0] = 'y';
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(copied, MUIA_Menuitem_Title)), "xbc");
  MUI_DisposeObject(kept);
  MUI_DisposeObject(copied);
}

TEST(MenuEntries, MembersLeaveTheirFamilyWhenDisposedOfAlone) {
  Object *a = MUI_NewObject(MUIC_Menuitem, TAG_DONE), *b = MUI_NewObject(MUIC_Menuitem, TAG_DONE);
  Object *menu = MUI_NewObject(MUIC_Menu, MUIA_Family_Child, a, MUIA_Family_Child, b, TAG_DONE);
  ASSERT_NE(menu, nullptr);
  MUI_DisposeObject(a);
  // A member that is disposed of removes itself from the menu, so b moves up to index 0 and the
  // menu does not dispose of a second time.
  EXPECT_EQ(xget(menu, MUIA_Family_Count), 1u);
  EXPECT_EQ(host::mui::FamilyMember(menu, 0), b);
  MUI_DisposeObject(menu);  // disposes b once
  // A null child makes the whole creation fail, so an item that could not be made shows up as a
  // missing menu.
  EXPECT_EQ(MUI_NewObject(MUIC_Menu, MUIA_Family_Child, nullptr, TAG_DONE), nullptr);
}

}  // namespace
