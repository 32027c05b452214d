// The annotation pop-up beside a page view: its text, its place over the page's image, its
// size limit and the toggle.
#include "tests/view/view_test.h"

#include <memory>
#include <vector>

#include "host/mui/widgets/widgets.h"
#include "view/annotation_class.h"
#include "view/pageview_class.h"
#include "engine/poppler.h"
#include "tests/harness/objects.h"

namespace view_test {
namespace {

// Relies on the text field being the pop-up's first child.
Object *textField(Object *popup) {
  return harness::children(popup).at(0);
}

class AnnotationTest : public ::testing::Test {
 protected:
  // A page view 400 x 600 showing an image of 300 x 600, and a hidden pop-up on it.
  void open(TagItem *popupTags = nullptr) {
    pixels.assign(300 * 600, 0xffffffff);
    // The bitmap only points into the pixel vector, so both are members and last as long as the
    // fixture.
    bm = {300, 600, 300 * 4, (unsigned char *)pixels.data()};
    view = NewObject(getPageViewClass(), NULL, MUIA_PageView_Page, 1, TAG_DONE);
    // The box is 100 pixels wider than the image and equally high, so the image is centred with 50
    // pixels on each side and none above. That is the 50 in the positions below.
    SetAttrs(view, MUIA_PageView_LayoutWidth, 400, MUIA_PageView_LayoutHeight, 600, TAG_DONE);
    popup =
        NewObject(getAnnotationClass(), NULL, MUIA_Annotation_RefObject, view, TAG_MORE, popupTags);
    second = NewObject(getAnnotationClass(), NULL, MUIA_Annotation_RefObject, view, TAG_DONE);
    ASSERT_TRUE(popup && second);
    Object *group = MUI_NewObject(MUIC_Group, MUIA_Group_Child, view, MUIA_Group_Child, popup,
                                  MUIA_Group_Child, second, TAG_DONE);
    screen = std::make_unique<Screen>(group, 400, 600);
    SetAttrs(view, MUIA_PageView_Image, &bm, TAG_DONE);
    MUI_Redraw(view, MADF_DRAWOBJECT);
  }

  std::vector<uint32_t> pixels;
  pdfBitmap bm{};
  // Takes a point relative to the image's top left corner and runs a round of the main loop, so
  // the click has been handled when this returns.
  void click(LONG x, LONG y) {
    qiro::display::HeadlessDisplay::get().click(screen->window(), _mleft(view) + 50 + x,
                                                _mtop(view) + y);
    screen->round();
  }

  Object *view = nullptr, *popup = nullptr, *second = nullptr;
  std::unique_ptr<Screen> screen;
};

TEST_F(AnnotationTest, ShowsItsTextAsLatin1OrNothing) {
  // The two UTF-8 bytes c3 a9 must come out as the single Latin-1 byte e9.
  struct TagItem tags[] = {{MUIA_Annotation_Contents, (IPTR) "caf\xc3\xa9"}, {TAG_DONE, 0}};
  open(tags);
  EXPECT_STREQ((const char *)xget(textField(popup), MUIA_String_Contents), "caf\xe9");
  Object *empty = NewObject(getAnnotationClass(), NULL, TAG_DONE);
  ASSERT_TRUE(empty);
  EXPECT_STREQ((const char *)xget(textField(empty), MUIA_String_Contents), "");
  // This pop-up was never added to a group, so the test has to dispose of it itself.
  MUI_DisposeObject(empty);
}

TEST_F(AnnotationTest, HangsAtItsPlaceInsideTheImageAndKeepsSmall) {
  open();
  SetAttrs(popup, MUIA_Annotation_X, 10, MUIA_Annotation_Y, 40, TAG_DONE);
  struct Case {
    LONG w, h, expectW, expectH;
  };
  // Width and height are capped separately at 200 and 50, so 300 x 80 shrinks to both limits,
  // while 120 x 20 lies below them and is kept.
  for (Case c : {Case{300, 80, 200, 50}, Case{120, 20, 120, 20}}) {
    DoMethod(popup, MUIM_Layout, 0, 0, c.w, c.h, 0);
    EXPECT_EQ(_left(popup), _mleft(view) + 50 + 10);
    EXPECT_EQ(_top(popup), _mtop(view) + 40);
    EXPECT_EQ(_width(popup), c.expectW);
    EXPECT_EQ(_height(popup), c.expectH);
  }
}

TEST_F(AnnotationTest, ToggleShowsAndHidesAgain) {
  open();
  EXPECT_FALSE(xget(popup, MUIA_ShowMe));
  EXPECT_TRUE(DoMethod(popup, MUIM_Annotation_Toggle));
  EXPECT_TRUE(xget(popup, MUIA_ShowMe));
  DoMethod(popup, MUIM_Annotation_Toggle);
  EXPECT_FALSE(xget(popup, MUIA_ShowMe));
}

TEST_F(AnnotationTest, TheFirstOfOverlappingHotSpotsTogglesOnceTheViewIsReady) {
  open();
  // Fractions of the image as left, top, right, bottom. On 300 x 600 the first covers x 30 to 150
  // and y 60 to 120, the second x 90 to 270 and y 90 to 180. The point (120, 100) is in both, and
  // (200, 150) only in the second.
  float a[4] = {0.1f, 0.1f, 0.5f, 0.2f}, b[4] = {0.3f, 0.15f, 0.9f, 0.3f};
  // The order of adding matters: where hot spots overlap, the one added first gets the click.
  EXPECT_TRUE(DoMethod(view, MUIM_PageView_AddAnnotation, popup, a));
  EXPECT_TRUE(DoMethod(view, MUIM_PageView_AddAnnotation, second, b));
  // Each pop-up hangs from its hot spot's lower left corner: (30, 120) and (90, 180).
  DoMethod(popup, MUIM_Layout, 0, 0, 100, 20, 0);
  DoMethod(second, MUIM_Layout, 0, 0, 100, 20, 0);
  EXPECT_EQ(_left(popup), _mleft(view) + 50 + 30);
  EXPECT_EQ(_top(popup), _mtop(view) + 120);
  EXPECT_EQ(_left(second), _mleft(view) + 50 + 90);
  EXPECT_EQ(_top(second), _mtop(view) + 180);

  click(120, 100);  // inside both, before any render was delivered
  EXPECT_FALSE(xget(popup, MUIA_ShowMe));
  SetAttrs(view, MUIA_PageView_Ready, 1, TAG_DONE);
  click(120, 100);
  EXPECT_TRUE(xget(popup, MUIA_ShowMe));
  EXPECT_FALSE(xget(second, MUIA_ShowMe));
  click(200, 150);  // only in the second
  EXPECT_TRUE(xget(second, MUIA_ShowMe));
  // The second pop-up is still shown here, so a remaining hot spot would make the next click hide
  // it.
  DoMethod(view, MUIM_PageView_RemoveAnnotation, second);
  click(200, 150);
  EXPECT_TRUE(xget(second, MUIA_ShowMe));  // its hot spot is gone
}

}  // namespace
}  // namespace view_test
