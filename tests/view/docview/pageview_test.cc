// The page view in a headless window: sizes, placement of its pixel copy, grey pages at
// one byte a pixel, render requests, quiet drawing and the release 150 ms after hiding.
#include "tests/view/view_test.h"

#include <vector>

#include "host/graphics.h"
#include "view/pageview_class.h"
#include "engine/poppler.h"
#include "support/system.h"

namespace view_test {
namespace {

// Opaque red has unequal channels, so bitmaps of this colour are kept at four bytes a pixel.
constexpr uint32_t kRed = 0xffff0000;

// A bitmap as the bridge lends one out, of one colour.
struct Bitmap {
  std::vector<uint32_t> pixels;
  // Its data pointer leads into pixels, so the bitmap is valid only as long as this struct lives.
  pdfBitmap bm;
  Bitmap(int w, int h, uint32_t argb) : pixels((size_t)w * h, argb) {
    // Rows follow each other without padding: the stride is the width times four bytes.
    bm = {w, h, w * 4, (unsigned char *)pixels.data()};
  }
};

// The hook's data points to the fixture's counter, so a request only adds one and nothing is
// rendered.
IPTR countRequest(struct Hook *hook, APTR, APTR) {
  ++*(int *)hook->h_Data;
  return 0;
}

// A test calls open first, which builds view, group and window, and then feeds pixels through
// show. The Screen owns the objects, so no test disposes of them.
class PageViewTest : public ::testing::Test {
 protected:
  // A page view of 200 x 300 pixels in a group that counts its render requests.
  void open(LONG information = 0) {
    view = NewObject(getPageViewClass(), NULL, MUIA_PageView_Page, 7, MUIA_PageView_Information,
                     information, TAG_DONE);
    SetAttrs(view, MUIA_PageView_LayoutWidth, 200, MUIA_PageView_LayoutHeight, 300, TAG_DONE);
    group = MUI_NewObject(MUIC_Group, MUIA_Group_Child, view, TAG_DONE);
    hook.h_Entry = countRequest;
    hook.h_Data = &requests;
    // The notification sits on the group, where the view raises its requests. It is in place
    // before the window opens, because the first drawing already asks.
    DoMethod(group, MUIM_Notify, MUIA_PageView_RenderRequest, MUIV_EveryTime, MUIV_Notify_Self, 2,
             MUIM_CallHook, &hook);
    // The window grows by the number line, so the image area stays 200 x 300 with or without it.
    screen = std::make_unique<Screen>(group, 200, 300 + lineHeight(information));
  }
  // The line takes the font height plus two pixels: a font of 8 rows would give 10.
  LONG lineHeight(LONG information) { return information ? DefaultFont()->tf_YSize + 2 : 0; }
  void show(const Bitmap &b) {
    // Callers pass temporaries, so the view must have its own copy of the pixels by the time show
    // returns.
    SetAttrs(view, MUIA_PageView_Image, &b.bm, TAG_DONE);
    MUI_Redraw(view, MADF_DRAWOBJECT);
  }

  Object *view = nullptr, *group = nullptr;
  struct Hook hook {};
  int requests = 0;
  // Declared last and so destroyed first: the window and its objects go while the hook and the
  // counter still exist.
  std::unique_ptr<Screen> screen;
};

TEST(PageViewSizes, LayoutSizePlusNumberLineUpToTheMaximum) {
  for (LONG information : {0, 1}) {
    Object *view =
        NewObject(getPageViewClass(), NULL, MUIA_PageView_Information, information, TAG_DONE);
    Object *tall = NewObject(getPageViewClass(), NULL, TAG_DONE);
    set(tall, MUIA_PageView_LayoutHeight, 20000);
    // Minimum and maximum sizes can be read only after the window has laid its group out.
    Screen screen(
        MUI_NewObject(MUIC_Group, MUIA_Group_Child, view, MUIA_Group_Child, tall, TAG_DONE), 300,
        300);
    LONG line = information ? _font(view)->tf_YSize + 2 : 0;
    EXPECT_EQ(_minwidth(view), 128);
    EXPECT_EQ(_minheight(view), 128 + line);
    EXPECT_EQ(_maxwidth(view), 10000);
    EXPECT_EQ(_maxheight(view), 10000);
    EXPECT_EQ(_minheight(tall), 20000);
    // A minimum of 20000 lies above the usual maximum of 10000, so the maximum has to rise with it
    // or no size would fit.
    EXPECT_GE(_maxheight(tall), _minheight(tall));
  }
}

TEST_F(PageViewTest, ImageIsCentredAndTheMarginsGetTheBackground) {
  open();
  ASSERT_EQ(_mwidth(view), 200);
  ASSERT_EQ(_mheight(view), 300);
  LONG L = _mleft(view), T = _mtop(view);
  // Taken before any image is set, when the whole box shows only background.
  uint32_t background = screen->pixel(L, T);
  struct Case {
    // A 100 x 150 image in a 200 x 300 box starts at (200 - 100) / 2 = 50 and (300 - 150) / 2 =
    // 75. One of 300 x 100 is too wide: it starts at 0, is cut to 200 columns and begins at row
    // 100.
    int w, h, x0, y0;
  } cases[] = {{100, 150, 50, 75}, {300, 100, 0, 100}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.w);
    show(Bitmap(c.w, c.h, kRed));
    int shownW = std::min(c.w, 200), shownH = std::min(c.h, 300);
    EXPECT_EQ(screen->pixel(L + c.x0, T + c.y0), kRed);
    EXPECT_EQ(screen->pixel(L + c.x0 + shownW - 1, T + c.y0 + shownH - 1), kRed);
    // An image as wide as the box or wider leaves no strips at its sides to look at.
    if (c.x0 > 0) {
      EXPECT_EQ(screen->pixel(L + c.x0 - 1, T + c.y0), background);       // left strip
      EXPECT_EQ(screen->pixel(L + c.x0 + shownW, T + c.y0), background);  // right strip
    }
    EXPECT_EQ(screen->pixel(L + c.x0, T + c.y0 - 1), background);       // top strip
    EXPECT_EQ(screen->pixel(L + c.x0, T + c.y0 + shownH), background);  // bottom strip
    EXPECT_EQ(screen->pixel(L, T), background);
  }
}

TEST_F(PageViewTest, TheNumberLineSitsUnderTheImage) {
  open(1);
  LONG line = lineHeight(1);
  ASSERT_EQ(_mheight(view), 300 + line);
  LONG L = _mleft(view), T = _mtop(view);
  uint32_t background = screen->pixel(L, T);
  show(Bitmap(100, 150, kRed));
  EXPECT_EQ(screen->pixel(L + 50, T + 75), kRed);  // centred in the height above the line
  // The row just above the image is still background. Had the number line counted in the centring,
  // the image would start lower than row 75.
  EXPECT_EQ(screen->pixel(L + 50, T + 74), background);
  int inked = 0;
  // Searches the middle 40 columns of the band for any ink, so the test does not depend on the
  // shape of the digit.
  for (LONG y = T + 300; y < T + 300 + line; y++)
    for (LONG x = L + 80; x < L + 120; x++)
      inked += screen->pixel(x, y) != background;
  EXPECT_GT(inked, 0);  // "7" drawn in the middle of the band
}

TEST_F(PageViewTest, GreyPagesAreKeptAtOneBytePerPixel) {
  open();
  size_t before = memoryStats().inuse;
  Bitmap grey(100, 150, 0xff808080);
  show(grey);
  EXPECT_EQ(memoryStats().inuse - before, 100u * 150u);
  // The single byte is spread over all three channels again when drawn, so the colour on screen is
  // exact.
  EXPECT_EQ(screen->pixel(_mleft(view) + 60, _mtop(view) + 80), 0xff808080u);

  Bitmap colour(100, 150, 0xff808080);
  // One pixel, row 43 and column 21, differs from grey by one step of blue.
  colour.pixels[4321] = 0xff808081;
  show(colour);
  // The new copy replaces the old one: 60000 bytes over the starting point, not 75000.
  EXPECT_EQ(memoryStats().inuse - before, 100u * 150u * 4u);
}

// One pixel off grey in any channel, anywhere in a row, keeps the page in colour.
TEST_F(PageViewTest, APixelOffGreyInAnyChannelKeepsFourBytesPerPixel) {
  open();
  size_t before = memoryStats().inuse;
  for (uint32_t off : {0xff818080u, 0xff808180u, 0xff808081u}) {
    Bitmap page(100, 150, 0xff808080);
    // The very last pixel, so a check for grey that stops early would miss it.
    page.pixels[150 * 100 - 1] = off;
    show(page);
    EXPECT_EQ(memoryStats().inuse - before, 100u * 150u * 4u) << std::hex << off;
  }
}

TEST_F(PageViewTest, AViewWithoutPixelsOrWithANewSizeAsksForARender) {
  open();
  int first = requests;
  EXPECT_GT(first, 0);  // drawn without pixels
  show(Bitmap(100, 150, kRed));
  int withPixels = requests;
  MUI_Redraw(view, MADF_DRAWOBJECT);
  // With pixels at hand and nothing changed, drawing again costs no request.
  EXPECT_EQ(requests, withPixels);
  set(view, MUIA_PageView_LayoutWidth, 200);  // unchanged, and still a new request
  MUI_Redraw(view, MADF_DRAWOBJECT);
  EXPECT_EQ(requests, withPixels + 1);
}

TEST_F(PageViewTest, AWaitingViewAsksOnceUntilItsRequestEnds) {
  open();
  int asked = requests;
  ASSERT_GT(asked, 0);
  MUI_Redraw(view, MADF_DRAWOBJECT);  // still waiting: the queued request serves it
  EXPECT_EQ(requests, asked);
  set(view, MUIA_PageView_RequestEnded, TRUE);  // dropped by the render process
  MUI_Redraw(view, MADF_DRAWOBJECT);
  // A request that ends without pixels must let the view ask again, or a dropped page would stay
  // blank.
  EXPECT_EQ(requests, asked + 1);
  set(view, MUIA_PageView_Rotation, 1);  // a new rotation asks even while waiting
  MUI_Redraw(view, MADF_DRAWOBJECT);
  EXPECT_EQ(requests, asked + 2);
}

TEST_F(PageViewTest, QuietDrawsNothingButStillAsks) {
  open();
  show(Bitmap(100, 150, kRed));
  set(view, MUIA_PageView_Quiet, TRUE);
  // Without pixels the view has a reason to ask, even though it may not draw.
  DoMethod(view, MUIM_PageView_Flush);
  // The test paints the box green itself; anything the view drew would cover it.
  SetAPenColor(_rp(view), 0xff00ff00);
  RectFill(_rp(view), _mleft(view), _mtop(view), _mright(view), _mbottom(view));
  int before = requests;
  MUI_Redraw(view, MADF_DRAWOBJECT);
  EXPECT_EQ(requests, before + 1);
  EXPECT_EQ(screen->pixel(_mleft(view) + 60, _mtop(view) + 80), 0xff00ff00u);
}

TEST_F(PageViewTest, PixelsStayThroughAShortHideAndGoAfter150ms) {
  open();
  size_t before = memoryStats().inuse;
  show(Bitmap(100, 150, kRed));
  size_t held = memoryStats().inuse - before;
  ASSERT_EQ(held, 100u * 150u * 4u);

  set(view, MUIA_ShowMe, FALSE);
  // The two steps of 100 ms pass the 150 ms limit together, but the view is shown again in
  // between, which has to cancel the release.
  screen->advance(100);
  set(view, MUIA_ShowMe, TRUE);
  screen->advance(100);
  EXPECT_EQ(memoryStats().inuse - before, held);

  set(view, MUIA_ShowMe, FALSE);
  // The clock is virtual, so the limit is checked to the millisecond: held at 149, gone at 150.
  screen->advance(149);
  EXPECT_EQ(memoryStats().inuse - before, held);
  screen->advance(1);
  EXPECT_EQ(memoryStats().inuse - before, 0u);
  EXPECT_EQ(xget(view, MUIA_PageView_ImageWidth), 100u);  // the record stays
  int asked = requests;
  set(view, MUIA_ShowMe, TRUE);
  screen->round();
  // The pixels were released, so showing the view again has to ask for them, and just once.
  EXPECT_EQ(requests, asked + 1);
}

}  // namespace
}  // namespace view_test
