// The text list: copies of lines in order, the active line, clearing, clicks, keys and scrolling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/recorder.h"
#include "tests/harness/screen.h"

using harness::Recorder;
using harness::Screen;

namespace {

// Fills a text list through its methods and reads the lines back, then works it with the pointer,
// wheel and keys in a window. newList sets the string construct and destruct hooks, so the list
// makes its own copy of each inserted line and frees it again. line reads one entry back as a
// string, and a Recorder notes the changes of the active line. Visible lines and row height are
// read only once the list has been laid out.
Object *newList() {
  return MUI_NewObject(MUIC_List, MUIA_Frame, MUIV_Frame_ReadList, MUIA_List_ConstructHook,
                       MUIV_List_ConstructHook_String, MUIA_List_DestructHook,
                       MUIV_List_DestructHook_String, TAG_DONE);
}

std::string line(Object *list, LONG pos) {
  // The pointer starts as null and the method fills it in; a position past the end yields
  // "(none)".
  STRPTR entry = nullptr;
  DoMethod(list, MUIM_List_GetEntry, pos, &entry);
  return entry ? entry : "(none)";
}

TEST(List, KeepsCopiesInOrderAndTheActiveLineMovesWithInserts) {
  Object *l = newList();
  for (const char *text : {"one", "two", "three"}) {
    char *copy = strdup(text);
    DoMethod(l, MUIM_List_InsertSingle, copy, MUIV_List_Insert_Bottom);
    std::free(copy);  // the list has its own
  }
  EXPECT_EQ(xget(l, MUIA_List_Active), IPTR(MUIV_List_Active_Off));  // not selected by inserting
  Recorder r(l, MUIA_List_Active);
  set(l, MUIA_List_Active, 1);
  set(l, MUIA_List_Active, 1);
  DoMethod(l, MUIM_List_InsertSingle, "zero", MUIV_List_Insert_Top);
  EXPECT_EQ(xget(l, MUIA_List_Active), 2u);
  const char *more[] = {"a", "b", nullptr};
  // The count -1 means up to the null pointer at the end of the array; the new lines go in at
  // position 1.
  DoMethod(l, MUIM_List_Insert, more, -1, 1);
  EXPECT_EQ(xget(l, MUIA_List_Entries), 6u);
  // The order is now zero, a, b, one, two, three; position 6 is one past the end.
  EXPECT_EQ(line(l, 0) + line(l, 1) + line(l, 2) + line(l, 5) + line(l, 6), "zeroabthree(none)");
  set(l, MUIA_List_Active, 99);  // off the end: none
  DoMethod(l, MUIM_List_Clear);
  EXPECT_EQ(xget(l, MUIA_List_Entries), 0u);
  // Setting 1 twice notifies once, and the inserts that shift the active line notify nothing. The
  // 99 turns it off, after which clearing has nothing to report.
  EXPECT_EQ(r.values, (std::vector<IPTR>{1, IPTR(MUIV_List_Active_Off)}));
  MUI_DisposeObject(l);
}

TEST(List, ClickSelectsWheelScrollsAndKeysMove) {
  Object *l = newList();
  Screen ui(MUI_NewObject(MUIC_Group, MUIA_Group_Child, l, TAG_DONE), 200, 100);
  for (int i = 0; i < 40; ++i)
    DoMethod(l, MUIM_List_InsertSingle, ("line " + std::to_string(i)).c_str(),
             MUIV_List_Insert_Bottom);
  ui.run();
  const LONG shown = LONG(xget(l, MUIA_List_Visible));
  ASSERT_GT(shown, 1);
  // The row height is worked out from the laid-out list, so the test doesn't depend on the font;
  // one and a half rows down is the middle of the second line.
  const LONG rh = _mheight(l) / shown;
  ui.display().click(ui.window(), _mleft(l) + 5, _mtop(l) + rh + rh / 2);  // the second line
  ui.run();
  EXPECT_EQ(xget(l, MUIA_List_Active), 1u);
  ui.display().move(ui.window(), _mleft(l) + 5, _mtop(l) + 5);
  // Each wheel step scrolls three lines, so two steps take the first line from 0 to 6.
  ui.display().wheel(ui.window(), 2);
  ui.run();
  EXPECT_EQ(xget(l, MUIA_List_First), 6u);
  ui.display().key(ui.window(), RAWKEY_END);
  ui.run();
  EXPECT_EQ(xget(l, MUIA_List_Active), 39u);
  // With 40 lines this is the highest first line that still fills the view: if 8 fit, it is 32.
  EXPECT_EQ(xget(l, MUIA_List_First), IPTR(40 - shown));  // the active line is scrolled into view
  ui.display().wheel(ui.window(), 50);
  ui.run();
  EXPECT_EQ(xget(l, MUIA_List_First), IPTR(40 - shown));  // not past the end
  DoMethod(l, MUIM_List_Jump, 0);
  ui.run();
  EXPECT_EQ(xget(l, MUIA_List_First), 0u);
}

}  // namespace
