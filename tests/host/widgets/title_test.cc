// Title.mui: the titles above a page group's pages; a click shows that page.
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/recorder.h"
#include "tests/harness/objects.h"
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
  Object *first = harness::children(title).at(0);
  Object *second = harness::children(title).at(1);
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

namespace {

Object *titleOf(Object *title, int i) {
  return harness::children(title).at(i);
}

// Three titles with close boxes over three pages.
struct Tabs {
  Object *title, *panel, *pages[3];
  explicit Tabs(ULONG draggable = FALSE, Object *titleObj = nullptr) {
    title = titleObj ? titleObj
                     : MUI_NewObject(MUIC_Title, MUIA_Title_Closable, TRUE, MUIA_Title_Draggable,
                                     draggable, TAG_DONE);
    for (const char *s : {"one", "two", "three"})
      DoMethod(title, OM_ADDMEMBER, text(s));
    panel = MUI_NewObject(MUIC_Group, MUIA_Group_PageMode, TRUE, MUIA_Group_Child, title, TAG_DONE);
    for (Object *&p : pages)
      DoMethod(panel, OM_ADDMEMBER, p = text("page"));
  }
};

}  // namespace

TEST(Title, ACloseBoxDisposesOfItsTitleAndPageAndTheShownPageStays) {
  Tabs t;
  Screen ui(t.panel, 300, 100);
  set(t.panel, MUIA_Group_ActivePage, 2);
  const ULONG texts = MUI_GetClass(MUIC_Text)->cl_ObjectCount;
  Object *second = titleOf(t.title, 1);
  EXPECT_GT(ui.inkIn(second, ui.pixel(_left(second) + 1, _top(second) + 1)), 0);
  EXPECT_TRUE(ui.savePng("title_close_boxes.png"));
  // The box is right of the title's text.
  ui.display().click(ui.window(), _right(second) + 6, _top(second) + _height(second) / 2);
  ui.run();
  EXPECT_EQ(xget(t.title, MUIA_Title_Count), 2u);
  EXPECT_EQ(MUI_GetClass(MUIC_Text)->cl_ObjectCount, texts - 2);  // its text and its page
  EXPECT_EQ(xget(t.panel, MUIA_Group_ActivePage), 1u);            // "three" is still the one shown
  EXPECT_TRUE(_flags(t.pages[2]) & MADF_SHOWN);
  // Closing the page shown shows its neighbour.
  Object *last = titleOf(t.title, 1);
  ui.display().click(ui.window(), _right(last) + 6, _top(last) + _height(last) / 2);
  ui.run();
  EXPECT_EQ(xget(t.title, MUIA_Title_Count), 1u);
  EXPECT_EQ(xget(t.panel, MUIA_Group_ActivePage), 0u);
  EXPECT_TRUE(_flags(t.pages[0]) & MADF_SHOWN);
}

TEST(Title, APageBeyondTheLastIsIgnored) {
  Tabs t;
  Screen ui(t.panel, 300, 100);
  Recorder pages(t.panel, MUIA_Group_ActivePage);
  set(t.panel, MUIA_Group_ActivePage, 1);
  for (LONG page : {3, 11, -7})
    set(t.panel, MUIA_Group_ActivePage, page);
  EXPECT_EQ(xget(t.panel, MUIA_Group_ActivePage), 1u);
  EXPECT_EQ(pages.values, (std::vector<IPTR>{1}));
}

namespace {

// A title row that takes titles from other rows, and an application that records the drops
// nobody took.
struct Drop {
  Object *target, *obj;
  LONG x, y;
};
std::vector<Drop> g_drops;

DISPATCHER(takingTitle) {
  if (msg->MethodID == MUIM_DragQuery) {
    Object *o = reinterpret_cast<MUIP_DragQuery *>(msg)->obj;
    return xget(o, MUIA_Parent) != reinterpret_cast<IPTR>(obj) ? MUIV_DragQuery_Accept
                                                               : MUIV_DragQuery_Refuse;
  }
  if (msg->MethodID == MUIM_DragDrop) {
    auto *m = reinterpret_cast<MUIP_DragDrop *>(msg);
    g_drops.push_back({obj, m->obj, m->x, m->y});
    return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

DISPATCHER(recordingApp) {
  if (msg->MethodID == MUIM_DragDrop) {
    auto *m = reinterpret_cast<MUIP_DragDrop *>(msg);
    g_drops.push_back({obj, m->obj, m->x, m->y});
  }
  return DoSuperMethodA(cl, obj, msg);
}

void drag(qiro::display::HeadlessDisplay &d, qiro::display::Window *from, Object *title, LONG x,
          LONG y) {
  const LONG px = _mleft(title) + 3, py = _mtop(title) + _mheight(title) / 2;
  d.press(from, px, py);
  d.move(from, px + 10, py);
  d.move(from, x, y);
  d.release(from, x, y);
}

}  // namespace

// A dragged title shows its page first; the drop reaches whatever takes it in the window
// under the pointer, in that window's coordinates, or else the application, in screen ones.
TEST(Title, DraggedTitlesDropBetweenWindowsOrOnTheApplication) {
  qiro::display::HeadlessDisplay &d = qiro::display::HeadlessDisplay::get();
  MUI_CustomClass *rowClass = MUI_CreateCustomClass(nullptr, MUIC_Title, nullptr, 0, takingTitle);
  MUI_CustomClass *appClass =
      MUI_CreateCustomClass(nullptr, MUIC_Application, nullptr, 0, recordingApp);
  Object *row[2];
  Tabs a(TRUE, row[0] = NewObject(rowClass->mcc_Class, nullptr, MUIA_Title_Closable, TRUE,
                                  MUIA_Title_Draggable, TRUE, TAG_DONE));
  Tabs b(TRUE, row[1] = NewObject(rowClass->mcc_Class, nullptr, MUIA_Title_Closable, TRUE,
                                  MUIA_Title_Draggable, TRUE, TAG_DONE));
  Object *wa = MUI_NewObject(MUIC_Window, MUIA_Window_Width, 300, MUIA_Window_Height, 100,
                             MUIA_Window_RootObject, a.panel, TAG_DONE);
  Object *wb = MUI_NewObject(MUIC_Window, MUIA_Window_Width, 300, MUIA_Window_Height, 100,
                             MUIA_Window_RootObject, b.panel, TAG_DONE);
  Object *app = NewObject(appClass->mcc_Class, nullptr, MUIA_Application_Window, wa,
                          MUIA_Application_Window, wb, TAG_DONE);
  set(wa, MUIA_Window_Open, TRUE);
  set(wb, MUIA_Window_Open, TRUE);
  auto *da = reinterpret_cast<qiro::display::Window *>(xget(wa, MUIA_Window_Window));
  const LONG bLeft = static_cast<LONG>(xget(wb, MUIA_Window_LeftEdge));
  const LONG aLeft = static_cast<LONG>(xget(wa, MUIA_Window_LeftEdge));
  ASSERT_GE(bLeft, aLeft + 300);  // side by side on the screen
  auto round = [&] {
    for (int i = 0; i < 8 && d.pending(); ++i) {
      ULONG sigs = 0;
      DoMethod(app, MUIM_Application_NewInput, &sigs);
    }
  };
  g_drops.clear();
  // Onto the other window's row, given in the source window's coordinates.
  Object *third = titleOf(row[0], 2), *target = titleOf(row[1], 0);
  const LONG tx = _mleft(target) + 2, ty = _mtop(target) + 2;
  drag(d, da, third, bLeft - aLeft + tx, ty);
  round();
  EXPECT_EQ(xget(a.panel, MUIA_Group_ActivePage), 2u);  // its page was shown first
  ASSERT_EQ(g_drops.size(), 1u);
  EXPECT_EQ(g_drops[0].target, row[1]);
  EXPECT_EQ(g_drops[0].obj, third);
  EXPECT_EQ(g_drops[0].x, tx);
  EXPECT_EQ(g_drops[0].y, ty);
  // Onto its own row, which refuses it, and past every window: the application's.
  g_drops.clear();
  drag(d, da, third, _mleft(titleOf(row[0], 0)) + 2, ty);
  drag(d, da, third, bLeft - aLeft + 400, 50);
  round();
  ASSERT_EQ(g_drops.size(), 2u);
  EXPECT_EQ(g_drops[0].target, app);
  EXPECT_EQ(g_drops[0].x, aLeft + _mleft(titleOf(row[0], 0)) + 2);
  EXPECT_EQ(g_drops[1].target, app);
  EXPECT_EQ(g_drops[1].x, bLeft + 400);
  EXPECT_EQ(g_drops[1].y, static_cast<LONG>(xget(wa, MUIA_Window_TopEdge)) + 50);
  // A press that does not move far is a click, not a drag.
  g_drops.clear();
  d.click(da, _mleft(titleOf(row[0], 0)) + 2, ty);
  round();
  EXPECT_TRUE(g_drops.empty());
  EXPECT_EQ(xget(a.panel, MUIA_Group_ActivePage), 0u);
  MUI_DisposeObject(app);
  MUI_DeleteCustomClass(rowClass);
  MUI_DeleteCustomClass(appClass);
}
