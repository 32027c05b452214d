// The tab bar's keys, by key position: digits with Shift, Alt and Control adding ten each, and
// Control with Page Up and Page Down.
#include "app/application.h"
#include "app/title_class.h"
#include "app_test.h"

namespace apptest {
namespace {

using TabKeys = AppTest;

TEST_F(TabKeys, DigitsAndPageKeysSwitchTabs) {
  std::vector<std::string> files = {document("a.pdf"), document("b.pdf"), document("c.pdf")};
  for (auto &f : files)
    DoMethod(app, MUIM_QIRO_OpenFile, 0, f.c_str(), 1);
  Object *win = viewerWindows()[0];
  auto &display = qiro::display::HeadlessDisplay::get();
  auto *dw = displayWindow(win);
  struct Case {
    UWORD code, qualifier;
    LONG from, want;
  };
  const Case cases[] = {
      {0x02, 0, 0, 1},                                // "2"
      {0x01, 0, 2, 0},                                // "1"
      {0x1f, 0, 0, 2},                                // keypad "3"
      {RAWKEY_PAGEUP, IEQUALIFIER_CONTROL, 1, 0},     // previous
      {RAWKEY_PAGEDOWN, IEQUALIFIER_CONTROL, 1, 2},   // next
      {RAWKEY_PAGEDOWN, IEQUALIFIER_LCOMMAND, 0, 1},  // the Super key serves as well
      {RAWKEY_PAGEUP, 0, 1, 1},                       // without a qualifier: nothing
      {0x20, 0, 1, 1},                                // a letter: nothing
  };
  Object *root = (Object *)xget(win, MUIA_Window_RootObject);
  for (const Case &c : cases) {
    set(root, MUIA_Group_ActivePage, c.from);
    display.key(dw, c.code, c.qualifier);
    step();
    EXPECT_EQ(activeTab(win), c.want) << std::hex << c.code << " " << c.qualifier;
  }
}

TEST(MapRawKey, DigitsByPosition) {
  EXPECT_EQ(qiroMapRawKey(0x01), '1');
  EXPECT_EQ(qiroMapRawKey(0x09), '9');
  EXPECT_EQ(qiroMapRawKey(0x0a), '0');
  EXPECT_EQ(qiroMapRawKey(0x0f), '0');
  EXPECT_EQ(qiroMapRawKey(0x3f), '9');
  EXPECT_EQ(qiroMapRawKey(0x10), 0);
}

}  // namespace
}  // namespace apptest
