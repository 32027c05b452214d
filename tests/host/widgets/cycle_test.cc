// Cycle gadgets and tick boxes: entries, the active index, clicks, keys and the drawn tick.
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/recorder.h"
#include "tests/harness/screen.h"

using harness::Recorder;
using harness::Screen;

namespace {

// Drives cycle gadgets and a tick box by attribute, pointer and key, while a Recorder collects the
// values they notify. The drawing tests take a background colour from a corner of the gadget and
// count the pixels that differ from it. Input is given to the display first, and ui.run() comes
// before the results are read. The entry table ends with a null pointer, which is how the gadget
// finds its length.
const char *const kLevels[] = {"Level 2", "Level 3", "Level 4", nullptr};

TEST(Cycle, ActiveStaysInRangeAndNotifiesOnlyChanges) {
  Object *c =
      MUI_NewObject(MUIC_Cycle, MUIA_Cycle_Entries, kLevels, MUIA_Cycle_Active, 7, TAG_DONE);
  ASSERT_NE(c, nullptr);
  // Three entries give the indices 0 to 2, so the 7 given at creation is held as 2.
  EXPECT_EQ(xget(c, MUIA_Cycle_Active), 2u);
  Recorder r(c, MUIA_Cycle_Active);
  set(c, MUIA_Cycle_Active, 2);  // held already
  set(c, MUIA_Cycle_Active, 0);
  set(c, MUIA_Cycle_Active, -4);  // clamps to 0: no change
  // nnset changes the value without notifying, so the 1 is held but missing from the record.
  nnset(c, MUIA_Cycle_Active, 1);
  EXPECT_EQ(r.values, (std::vector<IPTR>{0}));
  EXPECT_EQ(xget(c, MUIA_Cycle_Active), 1u);
  MUI_DisposeObject(c);
}

TEST(Cycle, NoEntriesIsSafe) {
  Object *c = MUI_NewObject(MUIC_Cycle, TAG_DONE);
  Screen ui(c, 320, 120);
  // With no entries there is nothing to step to, so a click must leave the index at 0.
  ui.click(c);
  ui.run();
  EXPECT_EQ(xget(c, MUIA_Cycle_Active), 0u);
}

TEST(Cycle, ClicksAndKeysStepWithWrapAround) {
  Object *c = MUI_NewObject(MUIC_Cycle, MUIA_Cycle_Entries, kLevels, TAG_DONE);
  Object *root = MUI_NewObject(MUIC_Group, MUIA_Group_Child, c, TAG_DONE);
  Screen ui(root, 320, 120);
  Recorder r(c, MUIA_Cycle_Active);
  ui.click(c);
  ui.run();
  ui.click(c);
  ui.run();
  ui.click(c);  // past the last: the first
  ui.run();
  set(ui.win, MUIA_Window_ActiveObject, c);
  // Keys go to the window's active object, so the gadget is made active first.
  ui.display().key(ui.window(), RAWKEY_CRSRUP);  // back to the last
  ui.run();
  ui.display().key(ui.window(), RAWKEY_RETURN);
  ui.run();
  // Three clicks from 0 give 1, 2 and 0; cursor up wraps back to 2, and Return steps forward like
  // a click, to 0.
  EXPECT_EQ(r.values, (std::vector<IPTR>{1, 2, 0, 2, 0}));
  // A press released outside changes nothing.
  ui.display().press(ui.window(), _mleft(c) + 2, _mtop(c) + 2);
  ui.display().release(ui.window(), _right(c) + 20, _bottom(c) + 20);
  ui.run();
  EXPECT_EQ(xget(c, MUIA_Cycle_Active), 0u);
}

TEST(Cycle, ShowsTheActiveEntry) {
  const char *const entries[] = {"I", "WWWWWWWW", nullptr};
  Object *c = MUI_NewObject(MUIC_Cycle, MUIA_Cycle_Entries, entries, TAG_DONE);
  Object *root = MUI_NewObject(MUIC_Group, MUIA_Group_Child, c, TAG_DONE);
  Screen ui(root, 320, 120);
  ui.run();
  const uint32_t back = ui.pixel(_mright(c) - 1, _mtop(c) + 1);
  // The first entry is a thin letter and the second eight wide ones, so the ink must grow clearly
  // if the text really changes.
  const int narrow = ui.inkIn(c, back);
  set(c, MUIA_Cycle_Active, 1);
  ui.run();
  EXPECT_GT(ui.inkIn(c, back), narrow + 20);
}

TEST(Checkmark, ClickAndKeyLetterToggleAndTheTickShows) {
  Object *box = MUI_MakeObject(MUIO_Checkmark, "_PostScript");
  ASSERT_NE(box, nullptr);
  Object *root = MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, box, TAG_DONE);
  Screen ui(root, 320, 120);
  ui.run();
  Recorder r(box, MUIA_Selected);
  const uint32_t back = ui.pixel(_mleft(box) + 1, _mtop(box) + 1);
  const int empty = ui.inkIn(box, back);
  ui.click(box);
  ui.run();
  EXPECT_GT(ui.inkIn(box, back), empty + 5);
  // The underscore in the label makes P the key letter; typed in lower case it toggles the box
  // too.
  ui.display().type(ui.window(), "p");
  ui.run();
  EXPECT_EQ(r.values, (std::vector<IPTR>{TRUE, FALSE}));
  // The count must be exactly the earlier one: unticking leaves no pixel of the tick behind.
  EXPECT_EQ(ui.inkIn(box, back), empty);
}

}  // namespace
