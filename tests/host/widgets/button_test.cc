// A RelVerify button held down: MUIA_Timer counts the press, then repeats on the display's
// clock while the pointer stays on the button, and stops at the release.
#include <gtest/gtest.h>

#include "host/mui/widgets/widgets.h"
#include "tests/harness/recorder.h"
#include "tests/harness/screen.h"

using harness::Recorder;
using harness::Screen;

namespace {

TEST(Button, HeldItRepeatsOnTheClockOnlyWhileThePointerIsOnIt) {
  Object *button = MUI_MakeObject(MUIO_Button, "Up");
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, button, TAG_DONE),
            120, 40);
  Recorder timer(button, MUIA_Timer);
  const LONG x = _mleft(button) + _mwidth(button) / 2, y = _mtop(button) + _mheight(button) / 2;
  ui.display().press(ui.window(), x, y);
  ui.run();
  EXPECT_EQ(timer.values.size(), 1u);  // the press itself
  ui.advance(MUIV_Timer_Delay - 1);
  EXPECT_EQ(timer.values.size(), 1u);
  ui.advance(1);
  EXPECT_EQ(timer.values.size(), 2u);
  ui.advance(MUIV_Timer_Interval);
  ui.advance(MUIV_Timer_Interval);
  EXPECT_EQ(timer.values.size(), 4u);
  ui.display().move(ui.window(), x + 200, y);  // off the button, still held
  ui.run();
  ui.advance(3 * MUIV_Timer_Interval);
  EXPECT_EQ(timer.values.size(), 4u);
  ui.display().move(ui.window(), x, y);
  ui.run();
  ui.advance(MUIV_Timer_Interval);
  EXPECT_EQ(timer.values.size(), 5u);
  ui.display().release(ui.window(), x, y);
  ui.run();
  ui.advance(10 * MUIV_Timer_Interval);
  EXPECT_EQ(timer.values.size(), 5u);
  EXPECT_EQ(timer.values, (std::vector<IPTR>{1, 2, 3, 4, 5}));
}

TEST(Button, AClickCountsOnce) {
  Object *button = MUI_MakeObject(MUIO_Button, "Up");
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, button, TAG_DONE),
            120, 40);
  Recorder timer(button, MUIA_Timer);
  ui.click(button);
  ui.run();
  ui.advance(10 * MUIV_Timer_Delay);
  EXPECT_EQ(timer.values.size(), 1u);
}

}  // namespace
