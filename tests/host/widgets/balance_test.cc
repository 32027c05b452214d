// Balance.mui: dragging the bar gives one neighbour's room to the other and lays out again.
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/screen.h"

using harness::Screen;

namespace {

// Builds two framed text panes with a balance bar between them in a 400 by 100 window, drags the
// bar with simulated pointer events and compares the widths before and after. Each gesture is a
// press, a move and a release on the display, followed by ui.run() before the new layout is read.
Object *pane(const char *text) {
  return MUI_NewObject(MUIC_Text, MUIA_Text_Contents, text, MUIA_Text_SetVMax, FALSE, MUIA_Frame,
                       MUIV_Frame_Group, TAG_DONE);
}

TEST(Balance, DragMovesRoomBetweenTheNeighbours) {
  Object *a = pane("Pages");
  Object *bar = MUI_NewObject(MUIC_Balance, TAG_DONE);
  Object *b = pane("Outline");
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, a, MUIA_Group_Child,
                          bar, MUIA_Group_Child, b, TAG_DONE),
            400, 100);
  // The starting widths are taken before the drag because the layout replaces them; x is the
  // middle of the bar, so the press lands on it.
  const LONG wa = _width(a), wb = _width(b), x = _left(bar) + _width(bar) / 2, y = _top(bar) + 10;
  EXPECT_LE(_width(bar), 10);
  ui.display().press(ui.window(), x, y);
  ui.display().move(ui.window(), x + 60, y);
  ui.display().release(ui.window(), x + 60, y);
  ui.run();
  // What one pane gains the other loses: 60 pixels, give or take 2 for rounding.
  EXPECT_NEAR(_width(a), wa + 60, 2);
  EXPECT_NEAR(_width(b), wb - 60, 2);
  EXPECT_GT(_left(bar), _right(a));  // still between them
  EXPECT_GT(_left(b), _right(bar));
  // Beyond the neighbour's minimum the bar stops.
  const LONG x2 = _left(bar) + _width(bar) / 2;
  ui.display().press(ui.window(), x2, y);
  // 1000 pixels is wider than the window, so only the right pane's minimum width can stop the bar.
  ui.display().move(ui.window(), x2 + 1000, y);
  ui.display().release(ui.window(), x2 + 1000, y);
  ui.run();
  EXPECT_NEAR(_width(b), _minwidth(b), 2);
}

}  // namespace
