// The gauge: clamping, the fill following Current, and the info text with the value in it.
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/screen.h"

using harness::Screen;

namespace {

// Checks a gauge by its held value and by single pixels near its left and right edges, which show
// whether the fill has reached them. The second test covers the info text, counting the ink inside
// the gauge. After a change ui.run() must come before the pixels are read, so that they show the
// new state.
TEST(Gauge, CurrentStaysWithinMaxAndTheFillFollowsIt) {
  Object *g = MUI_NewObject(MUIC_Gauge, MUIA_Gauge_Max, 10, MUIA_Gauge_Current, 30, TAG_DONE);
  Object *root = MUI_NewObject(MUIC_Group, MUIA_Group_Child, g, TAG_DONE);
  Screen ui(root, 320, 120);
  EXPECT_EQ(xget(g, MUIA_Gauge_Current), 10u);
  set(g, MUIA_Gauge_Current, -5);
  ui.run();
  // The -5 set before leaves the gauge without fill, so this is the unfilled colour that later
  // pixels are compared with.
  const uint32_t empty = ui.pixel(_mleft(g) + 1, _mtop(g) + 1);
  set(g, MUIA_Gauge_Current, 5);
  ui.run();
  EXPECT_NE(ui.pixel(_mleft(g) + 1, _mtop(g) + 1), empty);
  // 5 of 10 fills about half: the left edge is coloured, the right edge is not.
  EXPECT_EQ(ui.pixel(_mright(g) - 1, _mtop(g) + 1), empty);
  set(g, MUIA_Gauge_Max, 0);  // no division by zero; nothing to fill
  ui.run();
  // Lowering Max to 0 also pulls Current down from 5 to 0.
  EXPECT_EQ(xget(g, MUIA_Gauge_Current), 0u);
  EXPECT_EQ(ui.pixel(_mleft(g) + 1, _mtop(g) + 1), empty);
}

TEST(Gauge, InfoTextIsCopiedAndShown) {
  char text[32] = "Printing page 3...";
  Object *g = MUI_NewObject(MUIC_Gauge, MUIA_Gauge_InfoText, text, TAG_DONE);
  Object *root = MUI_NewObject(MUIC_Group, MUIA_Group_Child, g, TAG_DONE);
  Screen ui(root, 320, 120);
  const uint32_t back = ui.pixel(_mright(g) - 1, _mtop(g) + 1);
  // Emptying the caller's buffer shows that the gauge holds its own copy of the text.
  text[0] = 0;
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(g, MUIA_Gauge_InfoText)), "Printing page 3...");
  EXPECT_GT(ui.inkIn(g, back), 20);
  set(g, MUIA_Gauge_InfoText, "");
  ui.run();
  EXPECT_EQ(ui.inkIn(g, back), 0);
}

}  // namespace
