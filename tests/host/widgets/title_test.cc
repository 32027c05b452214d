// Title.mui: the titles above a page group's pages; a click shows that page.
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/recorder.h"
#include "tests/harness/screen.h"

using harness::Recorder;
using harness::Screen;

namespace {

Object *text(const char *s) {
  return MUI_NewObject(MUIC_Text, MUIA_Text_Contents, s, TAG_DONE);
}

TEST(Title, ClickingATitleShowsItsPage) {
  Object *title = MUI_NewObject(MUIC_Title, MUIA_Group_Child, text("Tree"), MUIA_Group_Child,
                                text("Thumbnails"), TAG_DONE);
  Object *tree = text("tree page");
  Object *thumbs = text("thumbnail page");
  Object *panel = MUI_NewObject(MUIC_Group, MUIA_Group_PageMode, TRUE, MUIA_Group_Child, title,
                                MUIA_Group_Child, tree, MUIA_Group_Child, thumbs, TAG_DONE);
  Screen ui(panel, 240, 120);
  Recorder pages(panel, MUIA_Group_ActivePage);
  auto *list = reinterpret_cast<MinList *>(xget(title, MUIA_Group_ChildList));
  APTR cstate = list->mlh_Head;
  Object *first = NextObject(&cstate);
  Object *second = NextObject(&cstate);
  EXPECT_TRUE(_flags(tree) & MADF_SHOWN);
  EXPECT_FALSE(_flags(thumbs) & MADF_SHOWN);
  EXPECT_LT(_bottom(title), _top(tree));  // the titles are above the pages
  // The shown page's title is marked underneath.
  EXPECT_EQ(ui.pixel(_left(first) + 3, _bottom(first)), PenColor(MPEN_FILL));
  ui.click(second);
  ui.run();
  EXPECT_EQ(xget(panel, MUIA_Group_ActivePage), 1u);
  EXPECT_EQ(pages.values, (std::vector<IPTR>{1}));
  EXPECT_TRUE(_flags(thumbs) & MADF_SHOWN);
  EXPECT_FALSE(_flags(tree) & MADF_SHOWN);
  EXPECT_TRUE(_flags(title) & MADF_SHOWN);
  EXPECT_EQ(ui.pixel(_left(second) + 3, _bottom(second)), PenColor(MPEN_FILL));
  EXPECT_NE(ui.pixel(_left(first) + 3, _bottom(first)), PenColor(MPEN_FILL));
  ui.click(second);  // the page shown already: nothing changes
  ui.run();
  EXPECT_EQ(pages.values.size(), 1u);
}

}  // namespace
