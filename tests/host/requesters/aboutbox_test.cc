// The about box: a window of the application with the credits text that OK or the close gadget
// closes.
#include <gtest/gtest.h>

#include "host/mui/data.h"
#include "host/mui/requesters/aboutbox.h"
#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/screen.h"

using harness::Screen;
using qiro::display::HeadlessDisplay;

namespace {

TEST(Aboutbox, ShowsTheCreditsAndOkOrCloseClosesIt) {
  Screen ui(MUI_NewObject(MUIC_Area, TAG_DONE), 320, 120);
  Object *about =
      MUI_NewObject(MUIC_Aboutbox, MUIA_Aboutbox_Credits, "QIRO\nA PDF viewer", TAG_DONE);
  ASSERT_NE(about, nullptr);
  // From here on the application owns the about window, so the test does not dispose of it.
  DoMethod(ui.app, OM_ADDMEMBER, about);
  // The first round closes with OK, the second with the close gadget. The second also shows that a
  // closed box can be opened again.
  for (int round = 0; round < 2; ++round) {
    set(about, MUIA_Window_Open, TRUE);
    ui.run();
    // The display window exists only while the box is open, so it is fetched anew after each
    // opening.
    auto *w = reinterpret_cast<qiro::display::Window *>(xget(about, MUIA_Window_Window));
    ASSERT_NE(w, nullptr);
    Object *root = reinterpret_cast<Object *>(xget(about, MUIA_Window_RootObject));
    Object *credits = host::mui::Children(root)[0];
    Object *ok = host::mui::Children(root)[1];
    EXPECT_STREQ(reinterpret_cast<const char *>(xget(credits, MUIA_Text_Contents)),
                 "QIRO\nA PDF viewer");
    // A pixel near the corner of the credits serves as the background colour; every pixel that
    // differs from it counts as ink, which proves the text was really drawn.
    const uint32_t back = HeadlessDisplay::pixel(w, _mleft(credits) + 1, _mtop(credits) + 1);
    int ink = 0;
    for (LONG y = _mtop(credits); y <= _mbottom(credits); ++y)
      for (LONG x = _mleft(credits); x <= _mright(credits); ++x)
        ink += HeadlessDisplay::pixel(w, x, y) != back;
    EXPECT_GT(ink, 50);
    if (round == 0)
      ui.display().click(w, _mleft(ok) + 3, _mtop(ok) + 3);
    else
      ui.display().userClose(w);
    ui.run();
    EXPECT_FALSE(xget(about, MUIA_Window_Open)) << round;
  }
}

}  // namespace
