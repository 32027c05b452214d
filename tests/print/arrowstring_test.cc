// The arrow-string gadget: steps and their ends, typing, held arrows that repeat, and its
// number as MUIA_String_Integer.
#include "printing_test.h"

#include "host/graphics.h"
#include "print/arrowstring_class.h"
#include "tests/harness/screen.h"

namespace {

// Holds one gadget and counts its notifications. The hook points back at this struct, so an Arrows
// must stay where it was built and not be copied or moved.
struct Arrows {
  Object *obj;
  std::vector<IPTR> seen;  // MUIA_String_Integer as notified
  int changed = 0;         // MUIA_ArrowString_Changed notifications

  Arrows() {
    obj = NewObject(getArrowStringClass(), nullptr, TAG_DONE);
    // One hook serves both attributes: args[0] is the attribute named in the notification and
    // args[1] its value.
    hook.h_Entry = reinterpret_cast<HOOKFUNC>(+[](Hook *h, Object *, IPTR *args) -> IPTR {
      auto *self = static_cast<Arrows *>(h->h_Data);
      if (args[0] == MUIA_String_Integer)
        self->seen.push_back(args[1]);
      else
        self->changed++;
      return 0;
    });
    hook.h_Data = this;
    // The 4 counts the words that follow it: the method, the hook, the attribute and the value.
    DoMethod(obj, MUIM_Notify, MUIA_String_Integer, MUIV_EveryTime, obj, 4, MUIM_CallHook, &hook,
             MUIA_String_Integer, MUIV_TriggerValue);
    DoMethod(obj, MUIM_Notify, MUIA_ArrowString_Changed, TRUE, obj, 4, MUIM_CallHook, &hook,
             MUIA_ArrowString_Changed, TRUE);
  }
  ~Arrows() {
    // Once show() has run, the screen disposes of the gadget; doing it here as well would free it
    // twice.
    if (!shown)
      MUI_DisposeObject(obj);
  }
  // A window around the gadget, which then owns it.
  harness::Screen &show() {
    shown = std::make_unique<harness::Screen>(obj, 160, 30);
    return *shown;
  }
  // Counts from 0 in the order of the child list: 0 is the number field, 1 the up arrow, 2 the
  // down arrow.
  Object *child(int n) const {
    auto *kids = reinterpret_cast<MinList *>(xget(obj, MUIA_Group_ChildList));
    Object *state = reinterpret_cast<Object *>(kids->mlh_Head), *o = nullptr;
    for (int i = 0; i <= n; i++)
      o = NextObject(&state);
    return o;
  }
  std::string text() const {
    return reinterpret_cast<const char *>(xget(child(0), MUIA_String_Contents));
  }
  IPTR value() const { return xget(obj, MUIA_String_Integer); }
  // Declared before shown, and so destroyed after it: the hook and the lists it fills still exist
  // while the window and gadget go away.
  Hook hook{};
  std::unique_ptr<harness::Screen> shown;
};

TEST(ArrowString, StepsStopAtTheMinimumAndAtTheLargestFourDigitNumber) {
  // A step that cannot move the number must not report a change. 0 stays 0 on a decrease and is
  // not lifted to 1, and 12345 ends as 9999 with no change counted.
  struct Case {
    IPTR start;
    ULONG method;
    IPTR value;
    int changed;
  } cases[] = {
      {1, MUIM_ArrowString_Decrease, 1, 0},       {0, MUIM_ArrowString_Decrease, 0, 0},
      {0, MUIM_ArrowString_Increase, 1, 1},       {1, MUIM_ArrowString_Increase, 2, 1},
      {9998, MUIM_ArrowString_Increase, 9999, 1}, {9999, MUIM_ArrowString_Increase, 9999, 0},
      {9999, MUIM_ArrowString_Decrease, 9998, 1}, {12345, MUIM_ArrowString_Increase, 9999, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start);
    // A new gadget for each case, so that its count of changes starts at 0.
    Arrows a;
    set(a.obj, MUIA_String_Integer, c.start);
    DoMethod(a.obj, c.method);
    EXPECT_EQ(a.value(), c.value);
    EXPECT_EQ(a.text(), std::to_string(c.value));
    EXPECT_EQ(a.changed, c.changed);
  }
}

TEST(ArrowString, TypingTakesDigitsOnlyAndAtMostFour) {
  Arrows a;
  harness::Screen &ui = a.show();
  set(a.child(0), MUIA_String_Contents, "");
  ui.click(a.child(0));
  // Only "4" and "2" get through, one after the other, which makes 42.
  ui.display().type(ui.window(), "4x-2!");
  ui.run();
  EXPECT_EQ(a.text(), "42");
  EXPECT_EQ(a.value(), 42u);
  EXPECT_EQ(a.seen.back(), 42u);
  // Two places are left after "42", so "87" is taken and "65" dropped.
  ui.display().type(ui.window(), "8765");
  ui.run();
  EXPECT_EQ(a.text(), "4287");
  ui.display().key(ui.window(), 0x44);  // Return: changed, though the number is the same
  ui.run();
  EXPECT_EQ(a.changed, 1);
  set(a.child(0), MUIA_String_Contents, "0");
  EXPECT_EQ(a.value(), 0u);  // stays 0 until a step
}

TEST(ArrowString, AHeldArrowRepeatsAndTheDigitsSitRight) {
  Arrows a;
  harness::Screen &ui = a.show();
  Object *up = a.child(1);
  const LONG x = _mleft(up) + _mwidth(up) / 2, y = _mtop(up) + _mheight(up) / 2;
  ui.display().press(ui.window(), x, y);
  ui.run();
  // A new gadget holds 1 and the press itself makes one step, before any timer has run.
  EXPECT_EQ(a.value(), 2u);
  // The first repeat comes after the delay and the next after the shorter interval, so 2 becomes 3
  // and then 4.
  ui.advance(MUIV_Timer_Delay);
  ui.advance(MUIV_Timer_Interval);
  EXPECT_EQ(a.value(), 4u);
  ui.display().release(ui.window(), x, y);
  ui.run();
  // With the button up, time passing must add no further step.
  ui.advance(MUIV_Timer_Delay);
  EXPECT_EQ(a.value(), 4u);
  Object *down = a.child(2);
  ui.click(down);
  ui.run();
  EXPECT_EQ(a.value(), 3u);
  Object *field = a.child(0);
  LONG first = -1;
  // Looks for the leftmost column with a text-coloured pixel. If there is none, first stays -1 and
  // the check below fails.
  for (LONG px = _mleft(field); px <= _mright(field) && first < 0; ++px)
    for (LONG py = _mtop(field); py <= _mbottom(field); ++py)
      if (ui.pixel(px, py) == PenColor(MPEN_TEXT))
        first = px;
  EXPECT_GT(first, _mleft(field) + _mwidth(field) / 2);
}

}  // namespace
