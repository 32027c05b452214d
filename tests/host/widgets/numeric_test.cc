// Numeric values and the slider: clamping, the no-change rule, formats and mouse input.
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/recorder.h"
#include "tests/harness/screen.h"

using harness::Recorder;
using harness::Screen;

namespace {

// Sets numeric values through attributes, methods, pointer and keys, and checks both what the
// slider holds and what it notifies. The factory sets value, limits and format in one call, so
// each test starts from known limits. A Recorder collects the notifications, which shows that a
// set that changes nothing stays silent. The window tests give input to the display and call
// ui.run() before they read the value.
Object *slider(LONG value, LONG min, LONG max) {
  return MUI_NewObject(MUIC_Slider, MUIA_Numeric_Value, value, MUIA_Numeric_Min, min,
                       MUIA_Numeric_Max, max, MUIA_Numeric_Format, "Page %ld", TAG_DONE);
}

TEST(Numeric, ClampsAndNotifiesOnlyChanges) {
  Object *s = slider(1, 1, 100);
  ASSERT_NE(s, nullptr);
  Recorder r(s, MUIA_Numeric_Value);
  set(s, MUIA_Numeric_Value, 5);
  set(s, MUIA_Numeric_Value, 5);    // the value it holds: nothing
  set(s, MUIA_Numeric_Value, 200);  // clamps to 100
  set(s, MUIA_Numeric_Value, 150);  // clamps to 100 again: nothing
  set(s, MUIA_Numeric_Value, -3);   // clamps to 1
  EXPECT_EQ(r.values, (std::vector<IPTR>{5, 100, 1}));
  nnset(s, MUIA_Numeric_Value, 40);
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 40u);
  // nnset has changed the value to 40, but the record still has its three earlier entries.
  EXPECT_EQ(r.values.size(), 3u);
  MUI_DisposeObject(s);
}

TEST(Numeric, NewLimitsMoveTheValueAndSaySo) {
  Object *s = slider(80, 1, 100);
  Recorder r(s, MUIA_Numeric_Value);
  set(s, MUIA_Numeric_Max, 50);
  // The value 80 lies above the new maximum of 50, so it is pulled down and reported without being
  // set itself.
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 50u);
  set(s, MUIA_Numeric_Max, 70);  // the value fits: stays
  EXPECT_EQ(r.values, (std::vector<IPTR>{50}));
  MUI_DisposeObject(s);
}

TEST(Numeric, IncreaseAndDecreaseStayInRange) {
  Object *s = slider(1, 1, 3);
  // 1 - 1 would be 0, below the minimum, so the value stays 1; the increase to 1 + 5 = 6 stops at
  // 3.
  DoMethod(s, MUIM_Numeric_Decrease, 1);
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 1u);
  DoMethod(s, MUIM_Numeric_Increase, 5);
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 3u);
  MUI_DisposeObject(s);
}

TEST(Numeric, FormatTakesOneIntegerAndNothingElse) {
  // Only the first integer conversion is replaced. Later ones and other kinds such as %s stay as
  // plain text, so a format can't read arguments that aren't there; a null format gives the bare
  // number.
  struct Case {
    const char *format, *out;
  } cases[] = {{"Page %ld", "Page 7"}, {"%d%%", "7%"}, {"%ld of %ld", "7 of %ld"},
               {"%s %n", "%s %n"},     {nullptr, "7"}, {"%lu", "7"}};
  for (const Case &c : cases)
    EXPECT_EQ(host::mui::FormatNumber(c.format, 7), c.out) << (c.format ? c.format : "");
  Object *s = slider(3, 1, 9);
  // Stringify only formats the number it is given: 12 is above the maximum of 9 and isn't clamped.
  EXPECT_STREQ(reinterpret_cast<const char *>(DoMethod(s, MUIM_Numeric_Stringify, 12)), "Page 12");
  MUI_DisposeObject(s);
}

TEST(Slider, ClicksBesideTheKnobStepAndDraggingFollowsThePointer) {
  Object *s = slider(1, 1, 10);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, s, TAG_DONE), 400,
            40);
  Recorder r(s, MUIA_Numeric_Value);
  const LONG y = _mtop(s) + _mheight(s) / 2;
  // At 1 the knob is at the left end, so a click at the right edge is beside it and adds one step
  // instead of jumping to 10.
  ui.display().click(ui.window(), _mright(s) - 2, y);
  ui.run();
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 2u);
  ui.display().click(ui.window(), _mleft(s) + 1, y);
  ui.run();
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 1u);
  ui.display().press(ui.window(), _mleft(s) + 3, y);  // on the knob at the left end
  // The pointer ends 50 pixels beyond the slider, yet the drag still follows it and stops at the
  // maximum.
  ui.display().move(ui.window(), _mright(s) + 50, y);
  ui.display().release(ui.window(), _mright(s) + 50, y);
  ui.run();
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 10u);
  // Only the first and last values are compared, as the steps in between depend on how the pointer
  // moves.
  EXPECT_EQ(r.values.front(), 2u);
  EXPECT_EQ(r.values.back(), 10u);
}

TEST(Slider, InTheCycleChainAClickGivesItTheCursorKeys) {
  Object *s = slider(1, 1, 10);
  set(s, MUIA_CycleChain, 1);
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, s, TAG_DONE), 400,
            40);
  // The click does two things: it steps the value from 1 to 2 and makes the slider the active
  // object, so the cursor key then brings it to 3.
  ui.display().click(ui.window(), _mright(s) - 2, _mtop(s) + 2);
  ui.display().key(ui.window(), 0x4E);  // cursor right
  ui.run();
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 3u);
  ui.display().key(ui.window(), 0x71);  // end
  ui.run();
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 10u);
  ui.display().key(ui.window(), 0x40);  // space is not the slider's
  ui.run();
  // The value was already 10, so the key must neither lower it nor wrap it round.
  EXPECT_EQ(xget(s, MUIA_Numeric_Value), 10u);
}

}  // namespace
