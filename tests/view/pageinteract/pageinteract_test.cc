// Page views in headless windows: search markers outlined around their rectangles, a mouse
// drag that selects and inverts text and is copied to the clipboard, clicks on links,
// thumbnails and annotations, on the project's own documents.
#include "tests/view/view_test.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "host/devices/clipboard.h"
#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "view/annotation_class.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "engine/poppler.h"
#include "tests/harness/text_fixtures.h"
#include "tests/harness/objects.h"

namespace view_test {
namespace {

using qiro::display::HeadlessDisplay;

constexpr uint32_t kRed = 0xffff0000;

// ---- Markers on a bare page view ----

class MarkerTest : public ::testing::Test {
 protected:
  void open(int rotation, int w, int h) {
    pixels.assign((size_t)w * h, kRed);
    bm = {w, h, w * 4, (unsigned char *)pixels.data()};
    view = NewObject(getPageViewClass(), NULL, MUIA_PageView_Page, 1, MUIA_PageView_Rotation,
                     rotation, TAG_DONE);
    SetAttrs(view, MUIA_PageView_LayoutWidth, w, MUIA_PageView_LayoutHeight, h, TAG_DONE);
    screen =
        std::make_unique<Screen>(MUI_NewObject(MUIC_Group, MUIA_Group_Child, view, TAG_DONE), w, h);
    SetAttrs(view, MUIA_PageView_Image, &bm, TAG_DONE);
  }
  bool outlined(int x, int y) {
    return screen->pixel(imageLeft(view) + x, imageTop(view) + y) != kRed;
  }

  std::vector<uint32_t> pixels;
  pdfBitmap bm{};
  Object *view = nullptr;
  std::unique_ptr<Screen> screen;
};

TEST_F(MarkerTest, OutlinesTheRectangleJustOutsideAtEveryRotation) {
  // The marker (0.125, 0.25)-(0.375, 0.5); left, top, right, bottom in the bitmap.
  struct Case {
    int rotation, w, h, left, top, right, bottom;
  };
  for (Case c : {Case{0, 600, 800, 75, 200, 225, 400}, Case{1, 800, 600, 400, 75, 600, 225}}) {
    SCOPED_TRACE(c.rotation);
    open(c.rotation, c.w, c.h);
    float coords[4] = {0.125f, 0.25f, 0.375f, 0.5f};
    EXPECT_EQ(DoMethod(view, MUIM_PageView_AddMarker, -1, coords, 0), 0u);
    MUI_Redraw(view, MADF_DRAWOBJECT);
    int mid = (c.left + c.right) / 2, midy = (c.top + c.bottom) / 2;
    for (int d : {1, 2}) {
      EXPECT_TRUE(outlined(mid, c.top - d));
      EXPECT_TRUE(outlined(mid, c.bottom + d));
      EXPECT_TRUE(outlined(c.left - d, midy));
      EXPECT_TRUE(outlined(c.right + d, midy));
    }
    EXPECT_TRUE(outlined(c.left - 2, c.top - 2));
    EXPECT_TRUE(outlined(c.right + 2, c.bottom + 2));
    EXPECT_FALSE(outlined(mid, c.top - 3));
    EXPECT_FALSE(outlined(c.left, c.top));
    EXPECT_FALSE(outlined(c.right, c.bottom));
    EXPECT_FALSE(outlined(c.right + 3, midy));
    screen.reset();
  }
}

TEST_F(MarkerTest, RemoveTakesEveryMarker) {
  open(0, 600, 800);
  float a[4] = {0.125f, 0.25f, 0.375f, 0.5f}, b[4] = {0.5f, 0.5f, 0.75f, 0.75f};
  DoMethod(view, MUIM_PageView_AddMarker, -1, a, 0);
  DoMethod(view, MUIM_PageView_AddMarker, -1, b, 0);
  float moved[4] = {0.5f, 0.125f, 0.75f, 0.25f};
  DoMethod(view, MUIM_PageView_AddMarker, 0, moved, 0);  // the first marker with id 0 moves
  MUI_Redraw(view, MADF_DRAWOBJECT);
  EXPECT_FALSE(outlined(150, 198));
  EXPECT_TRUE(outlined(375, 98));
  EXPECT_TRUE(outlined(375, 398));
  DoMethod(view, MUIM_PageView_RemoveMarker, 5);
  MUI_Redraw(view, MADF_DRAWOBJECT);
  EXPECT_FALSE(outlined(375, 98));
  EXPECT_FALSE(outlined(375, 398));
}

// ---- The current page's frame, a marker and the selection rectangle on white pages ----

// Plainly visible on a white page, and apart from the window's background grey.
bool visibleOnWhite(uint32_t argb) {
  uint32_t r = argb >> 16 & 0xff, g = argb >> 8 & 0xff, b = argb & 0xff;
  return (299 * r + 587 * g + 114 * b) / 1000 < 160;
}

class MarkPen : public ViewTest, public testing::WithParamInterface<LONG> {
 protected:
  // A pixel of page 1's image at x, y from its top left corner.
  uint32_t at(LONG x, LONG y) { return screen->pixel(imageLeft(page) + x, imageTop(page) + y); }
  // The window's last drawing left the pen white, and then the page view draws.
  void whitePenThen(const std::function<void()> &draw) {
    SetAPen(_rp(page), MPEN_SHINE);
    draw();
  }

  std::unique_ptr<Screen> screen;
  Object *page = nullptr;
};

TEST_P(MarkPen, FrameMarkerAndSelectionShowWhateverPenTheWindowUsedLast) {
  // Two blank pages: nothing but white.
  const std::string blank = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>";
  file = dir / "white.pdf";
  fixtures::writeFile(
      file, fixtures::makePdf({"<< /Type /Catalog /Pages 2 0 R >>",
                               "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", blank, blank}));
  Object *view = makeView(GetParam(), SCALING_FITPAGE);
  screen = std::make_unique<Screen>(view, 640, 480);
  page = pageView(view, 1);
  screen->runUntil([&] { return hasPixels(page) && rgb(at(150, 150)) == 0xffffff; });
  DoMethod(renderer, MUIM_Renderer_Remove, -1, xget(page, MUIA_Parent));
  screen->round();
  // The image as drawn: cut to the view's box.
  LONG w = std::min((LONG)xget(page, MUIA_PageView_ImageWidth), _mwidth(page));
  LONG h = std::min((LONG)xget(page, MUIA_PageView_ImageHeight), _mheight(page));

  whitePenThen([&] { MUI_Redraw(page, MADF_DRAWOBJECT); });
  for (LONG d : {0, 1}) {  // the frame along the image's inside
    EXPECT_TRUE(visibleOnWhite(at(w / 2, d)));
    EXPECT_TRUE(visibleOnWhite(at(w / 2, h - 1 - d)));
    EXPECT_TRUE(visibleOnWhite(at(d, h / 2)));
    EXPECT_TRUE(visibleOnWhite(at(w - 1 - d, h / 2)));
  }
  EXPECT_EQ(rgb(at(w / 2, 2)), 0xffffffu);

  float coords[4] = {0.25f, 0.25f, 0.5f, 0.5f};
  DoMethod(page, MUIM_PageView_AddMarker, -1, coords, 0);
  whitePenThen([&] { MUI_Redraw(page, MADF_DRAWOBJECT); });
  EXPECT_TRUE(visibleOnWhite(at(w * 3 / 8, h / 4 - 1)));  // just above the marker
  EXPECT_EQ(rgb(at(w * 3 / 8, h / 4 + 1)), 0xffffffu);

  SetAttrs(view, MUIA_DocumentView_DragAction, 1, TAG_DONE);
  auto &hd = qiro::display::HeadlessDisplay::get();
  LONG x = imageLeft(page), y = imageTop(page);
  hd.press(screen->window(), x + w * 6 / 10, y + h * 6 / 10);
  screen->round();
  whitePenThen([&] {
    hd.move(screen->window(), x + w * 8 / 10, y + h * 8 / 10);
    screen->round();
  });
  // Just above the dragged box, give or take the rounding of the press to the bitmap.
  bool outlined = false;
  for (LONG above = 1; above <= 4; above++)
    outlined = outlined || visibleOnWhite(at(w * 7 / 10, h * 6 / 10 - above));
  EXPECT_TRUE(outlined);
  EXPECT_EQ(rgb(at(w * 7 / 10, h * 6 / 10 + 2)), 0xffffffu);
  hd.release(screen->window(), x + w * 8 / 10, y + h * 8 / 10);
  screen->round();
  screen.reset();
}

INSTANTIATE_TEST_SUITE_P(LayoutModes, MarkPen,
                         testing::Values(LAYOUTMODE_SINGLE, LAYOUTMODE_CONTINUOUS,
                                         LAYOUTMODE_FACING, LAYOUTMODE_CONTINUOUSFACING));

// ---- Thumbnails ----

IPTR countGoto(struct Hook *hook, APTR, IPTR *args) {
  *(LONG *)hook->h_Data = (LONG)args[0];
  return 0;
}

TEST(ThumbnailTest, APressAndReleaseOnItGoesToItsPage) {
  Object *view = NewObject(getPageViewClass(), NULL, MUIA_PageView_Page, 4, MUIA_PageView_IsPreview,
                           TRUE, TAG_DONE);
  SetAttrs(view, MUIA_PageView_LayoutWidth, 100, MUIA_PageView_LayoutHeight, 100, TAG_DONE);
  Object *other = MUI_NewObject(MUIC_Rectangle, TAG_DONE);
  Object *group = MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, view,
                                MUIA_Group_Child, other, TAG_DONE);
  LONG target = 0;
  struct Hook hook {};
  hook.h_Entry = (HOOKFUNC)countGoto;
  hook.h_Data = &target;
  DoMethod(group, MUIM_Notify, MUIA_PageView_GotoPage, MUIV_EveryTime, MUIV_Notify_Self, 3,
           MUIM_CallHook, &hook, MUIV_TriggerValue);
  Screen screen(group, 200, 100);
  auto &hd = HeadlessDisplay::get();
  LONG ox = _mleft(other) + 10, vx = _mleft(view) + 10, y = _mtop(view) + 10;
  hd.press(screen.window(), ox, y);
  hd.release(screen.window(), vx, y);
  screen.round();
  EXPECT_EQ(target, 0);
  hd.click(screen.window(), vx, y);
  screen.round();
  EXPECT_EQ(target, 4);
}

// ---- Document views on the project's documents ----

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = NewObject(getRendererClass(), NULL, TAG_DONE);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    screen.reset();
    MUI_DisposeObject(renderer);
  }
  // A document view of 640 x 480 (fitting the width unless told), with page 1 rendered and ready.
  void open(const std::filesystem::path &file, ULONG scaling = SCALING_FITWIDTH) {
    path = file.string();
    view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, path.c_str(),
                     MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode, 1,
                     MUIA_DocumentLayout_Scaling, scaling, MUIA_DocumentView_OutlineVisible, FALSE,
                     TAG_DONE);
    ASSERT_TRUE(view);
    screen = std::make_unique<Screen>(view, 640, 480);
    first = (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 1);
    screen->runUntil([&] {
      return xget(first, MUIA_PageView_ImageWidth) > 0 &&
             rgb(screen->pixel(wx(0.5), wy(0.5))) == 0xffffff;
    });
    settle();
  }
  // Stops the render process between requests, then runs what its last render pushed
  // (the page's Ready among them).
  void settle() {
    DoMethod(renderer, MUIM_Renderer_Remove, -1, xget(first, MUIA_Parent));
    screen->round();
  }
  void drag(double fx1, double fy1, double fx2, double fy2) {
    auto &hd = HeadlessDisplay::get();
    hd.press(screen->window(), wx(fx1), wy(fy1));
    hd.move(screen->window(), wx((fx1 + fx2) / 2), wy((fy1 + fy2) / 2));
    hd.move(screen->window(), wx(fx2), wy(fy2));
    hd.release(screen->window(), wx(fx2), wy(fy2));
    screen->round();
  }
  // A window point at fractions of page 1's image.
  LONG wx(double fx) {
    return imageLeft(first) + (LONG)(fx * (double)xget(first, MUIA_PageView_ImageWidth));
  }
  LONG wy(double fy) {
    return imageTop(first) + (LONG)(fy * (double)xget(first, MUIA_PageView_ImageHeight));
  }
  void click(double fx, double fy) {
    HeadlessDisplay::get().click(screen->window(), wx(fx), wy(fy));
    screen->round();
  }
  std::vector<uint32_t> imagePixels() {
    std::vector<uint32_t> out;
    for (LONG y = wy(0); y < wy(1); y++)
      for (LONG x = wx(0); x < wx(1); x++)
        out.push_back(screen->pixel(x, y));
    return out;
  }

  fixtures::TempDir dir;
  std::string path;
  Object *renderer = nullptr, *view = nullptr, *first = nullptr;
  std::unique_ptr<Screen> screen;
};

size_t countInverted(const std::vector<uint32_t> &before, const std::vector<uint32_t> &after) {
  size_t n = 0;
  for (size_t i = 0; i < before.size(); i++)
    n += rgb(after[i]) == (rgb(before[i]) ^ 0xffffff) && rgb(before[i]) != rgb(after[i]);
  return n;
}

TEST_F(DocumentTest, ADragSelectsInvertsAndCopiesTheText) {
  open(fixtures::writeAnnotations(dir / "annots.pdf"));
  SetAttrs(view, MUIA_DocumentView_DragAction, 1, TAG_DONE);
  std::vector<uint32_t> before = imagePixels();
  // "Hello" lies at about x 0.125-0.27, y 0.4-0.5 of the page.
  drag(0.05, 0.3, 0.45, 0.55);
  std::vector<uint32_t> selected = imagePixels();
  EXPECT_GT(countInverted(before, selected), 500u);
  EXPECT_EQ(rgb(selected[0]), rgb(before[0]));  // the corner is outside the text

  EXPECT_EQ(DoMethod(view, MUIM_DocumentView_SelectionCopy), 1u);
  EXPECT_EQ(host::ClipText(host::ClipboardContents(0)), "Hello");

  DoMethod(view, MUIM_DocumentView_ClearSelection);
  screen->round();
  EXPECT_EQ(countInverted(before, imagePixels()), 0u);
  EXPECT_EQ(DoMethod(view, MUIM_DocumentView_SelectionCopy), 0u);
}

TEST_F(DocumentTest, ADragBeyondTheImageStopsAtItsEdges) {
  // The page fits the window's height: background lies left and right of it.
  open(fixtures::writeAnnotations(dir / "annots.pdf"), SCALING_FITPAGE);
  SetAttrs(view, MUIA_DocumentView_DragAction, 1, TAG_DONE);
  ASSERT_LT(wx(1) + 10, _mright(first));
  auto &hd = HeadlessDisplay::get();
  hd.press(screen->window(), wx(0.5), wy(0.3));
  hd.move(screen->window(), wx(1) + 10, wy(0.6));
  hd.release(screen->window(), wx(1) + 10, wy(0.6));
  screen->round();
  PageViewSelectionRegion r{};
  ASSERT_TRUE(DoMethod(first, MUIM_PageView_GetSelection, &r));
  EXPECT_FLOAT_EQ(r.x2, 1.0f);
  EXPECT_NEAR(r.y2, 0.6, 0.01);
  EXPECT_NEAR(r.x1, 0.5, 0.01);
}

TEST_F(DocumentTest, ADragInScrollModeSelectsNothing) {
  open(fixtures::writeAnnotations(dir / "annots.pdf"));
  drag(0.05, 0.3, 0.45, 0.55);
  EXPECT_EQ(DoMethod(view, MUIM_DocumentView_SelectionCopy), 0u);
}

TEST_F(DocumentTest, ASelectionOnATurnedPageTakesTheTextUnderTheMouse) {
  open(fixtures::writeAnnotations(dir / "annots.pdf"), SCALING_FITPAGE);
  DoMethod(view, MUIM_DocumentView_RotateRight);
  // Drawn turned: the page now reaches down where the upright one left background.
  screen->runUntil([&] {
    return xget(first, MUIA_PageView_ImageHeight) > xget(first, MUIA_PageView_ImageWidth) &&
           rgb(screen->pixel(wx(0.5), wy(0.95))) == 0xffffff;
  });
  settle();
  SetAttrs(view, MUIA_DocumentView_DragAction, 1, TAG_DONE);
  std::vector<uint32_t> before = imagePixels();
  // A quarter turn puts "Hello" at about x 0.5-0.6, y 0.125-0.27 of the image.
  drag(0.3, 0.05, 0.7, 0.45);
  EXPECT_GT(countInverted(before, imagePixels()), 300u);
  EXPECT_EQ(DoMethod(view, MUIM_DocumentView_SelectionCopy), 1u);
  EXPECT_EQ(host::ClipText(host::ClipboardContents(0)), "Hello");
}

TEST_F(DocumentTest, AClickOnALinkGoesToItsPage) {
  // Links on page 1 of the 400 x 300 pages: (50,40 100x20) to page 3, (50,100 100x20) to
  // page 2, (50,160 100x20) to a web address; page 1 elsewhere.
  struct Case {
    double fx, fy;
    LONG page;
  };
  for (Case c : {Case{100 / 400.0, 50 / 300.0, 3}, Case{100 / 400.0, 110 / 300.0, 2},
                 Case{100 / 400.0, 170 / 300.0, 1}, Case{350 / 400.0, 250 / 300.0, 1}}) {
    SCOPED_TRACE(c.page);
    open(fixtures::writeLinks(dir / "links.pdf"));
    click(c.fx, c.fy);
    EXPECT_EQ((LONG)xget(view, MUIA_DocumentView_Page), c.page);
    screen.reset();
  }
}

// The pop-ups among the children of page 1's layout group.
std::vector<Object *> popups(Object *pageview) {
  std::vector<Object *> out;
  for (Object *child : harness::children(reinterpret_cast<Object *>(xget(pageview, MUIA_Parent))))
    if (OCLASS(child) == getAnnotationClass())
      out.push_back(child);
  return out;
}

TEST_F(DocumentTest, AClickOnAnAnnotationOpensItsPopupAndASecondClosesIt) {
  open(fixtures::writeAnnotations(dir / "annots.pdf"));
  std::vector<Object *> shown = popups(first);
  ASSERT_EQ(shown.size(), 2u);  // the note "café" and the link's "Link note"
  Object *note = shown[0];
  EXPECT_FALSE(xget(note, MUIA_ShowMe));
  // The note covers x 0.1-0.4 and y 0.35-0.6 of the page.
  click(0.25, 0.45);
  EXPECT_TRUE(xget(note, MUIA_ShowMe));
  EXPECT_FALSE(xget(shown[1], MUIA_ShowMe));
  // It hangs from the note's lower left corner, over the page.
  EXPECT_NEAR(_left(note), wx(0.1), 1);
  EXPECT_NEAR(_top(note), wy(0.6), 1);
  EXPECT_LE(_width(note), 200);
  EXPECT_TRUE(screen->savePng("annotation.png"));
  // A selection dragged over the page leaves the open pop-up in sight.
  LONG fx = _mleft(note) + 1, fy = _mtop(note) + 1;
  uint32_t frame = screen->pixel(fx, fy);
  ASSERT_NE(rgb(frame), 0xffffffu);
  SetAttrs(view, MUIA_DocumentView_DragAction, 1, TAG_DONE);
  drag(0.5, 0.1, 0.9, 0.9);
  EXPECT_EQ(screen->pixel(fx, fy), frame);
  DoMethod(view, MUIM_DocumentView_ClearSelection);
  EXPECT_EQ(screen->pixel(fx, fy), frame);
  SetAttrs(view, MUIA_DocumentView_DragAction, 0, TAG_DONE);
  click(0.25, 0.45);
  EXPECT_FALSE(xget(note, MUIA_ShowMe));
}

// The number of annotations with text on the pages the layout shows.
size_t annotationsInSight(Object *layout, const std::string &path) {
  harness::Document doc(path);
  size_t n = 0;
  for (int p = 1; p <= pdfGetPagesNum(doc.get()); p++) {
    if (!DoMethod(layout, MUIM_DocumentLayout_IsPageVisible, p))
      continue;
    MinList *list = pdfGetAnnotations(doc.get(), p);
    for (MinNode *node = list ? GetHead(list) : nullptr; node; node = GetSucc(node))
      n++;
    pdfFreeAnnotations(doc.get(), list);
  }
  return n;
}

TEST_F(DocumentTest, PopupsFollowThePagesInSightAndTheLayout) {
  open(fixtures::writeAnnotations(dir / "annots.pdf"));
  Object *layout = (Object *)xget(first, MUIA_Parent);
  size_t atStart = popups(first).size();
  EXPECT_GE(atStart, 2u);
  EXPECT_EQ(atStart, annotationsInSight(layout, path));

  SetAttrs(view, MUIA_DocumentView_Page, 5, TAG_DONE);
  screen->round();
  EXPECT_FALSE(DoMethod(layout, MUIM_DocumentLayout_IsPageVisible, 1));
  EXPECT_EQ(popups(first).size(), annotationsInSight(layout, path));

  // A new layout group starts without pop-ups; the next update makes those in sight.
  DoMethod(view, MUIM_DocumentView_Layout, 3);
  screen->runUntil([&] { return (LONG)xget(view, MUIA_DocumentView_Page) == 5; });
  first = (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, 1);
  DoMethod(view, MUIM_DocumentView_UpdateAnnotations, 5);
  layout = (Object *)xget(first, MUIA_Parent);
  EXPECT_GT(popups(first).size(), 0u);
  EXPECT_EQ(popups(first).size(), annotationsInSight(layout, path));
}

}  // namespace
}  // namespace view_test
