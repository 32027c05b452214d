// The annotation pop-up beside a page view: its text, its place over the page's image, its
// size limit and the toggle.
#include "docview_test.h"

#include <memory>
#include <vector>

#include "host/mui/widgets/widgets.h"
#include "mcc/annotation_class.h"
#include "mcc/pageview_class.h"
#include "poppler.h"

namespace docview {
namespace {

// The pop-up class joins the document view classes of the shared program start.
class AnnotationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(create_AnnotationClass()); }
    void TearDown() override { delete_AnnotationClass(); }
};
// Registered while globals are initialised, so the class exists before the first test runs. The
// test framework owns the environment and deletes it.
const ::testing::Environment *const registered = ::testing::AddGlobalTestEnvironment(new AnnotationEnvironment);

// Steps once from the head of the child list, so it relies on the text field being the pop-up's
// first child.
Object *textField(Object *popup)
{
    Object *cstate = (Object *)((struct MinList *)xget(popup, MUIA_Group_ChildList))->mlh_Head;
    return NextObject(&cstate);
}

class AnnotationTest : public ::testing::Test
{
protected:
    // A page view 400 x 600 showing an image of 300 x 600, and a hidden pop-up on it.
    void open(TagItem *popupTags = nullptr)
    {
        pixels.assign(300 * 600, 0xffffffff);
        // The bitmap only points into pixels, 1200 bytes a row, so the vector must not be resized
        // while the view shows it.
        bm = {300, 600, 300 * 4, (unsigned char *)pixels.data()};
        view = NewObject(getPageViewClass(), NULL, MUIA_PageView_Page, 1, TAG_DONE);
        SetAttrs(view, MUIA_PageView_LayoutWidth, 400, MUIA_PageView_LayoutHeight, 600, TAG_DONE);
        // TAG_MORE carries on with the test's own tags; the default null adds none.
        popup = NewObject(getAnnotationClass(), NULL, MUIA_Annotation_RefObject, view, TAG_MORE, popupTags);
        ASSERT_TRUE(popup);
        Object *group = MUI_NewObject(MUIC_Group, MUIA_Group_Child, view, MUIA_Group_Child, popup, TAG_DONE);
        screen = std::make_unique<Screen>(group, 400, 600);
        // The image is set last, when the view is already laid out in the open window.
        SetAttrs(view, MUIA_PageView_Image, &bm, TAG_DONE);
    }

    // Members are destroyed in reverse order, so the screen and its objects go before the bitmap
    // and pixels they may still refer to. Keep screen last.
    std::vector<uint32_t> pixels;
    pdfBitmap bm{};
    Object *view = nullptr, *popup = nullptr;
    std::unique_ptr<Screen> screen;
};

TEST_F(AnnotationTest, ShowsItsTextAsLatin1OrNothing)
{
    struct TagItem tags[] = {{MUIA_Annotation_Contents, (IPTR) "caf\xc3\xa9"}, {TAG_DONE, 0}};
    open(tags);
    EXPECT_STREQ((const char *)xget(textField(popup), MUIA_String_Contents), "caf\xe9");
    // Made without a page view or contents and never put into a window, hence the disposal by hand
    // below.
    Object *empty = NewObject(getAnnotationClass(), NULL, TAG_DONE);
    ASSERT_TRUE(empty);
    EXPECT_STREQ((const char *)xget(textField(empty), MUIA_String_Contents), "");
    MUI_DisposeObject(empty);
}

TEST_F(AnnotationTest, HangsAtItsPlaceInsideTheImageAndKeepsSmall)
{
    open();
    SetAttrs(popup, MUIA_Annotation_X, 10, MUIA_Annotation_Y, 40, TAG_DONE);
    struct Case { LONG w, h, expectW, expectH; };
    // Each side is limited by itself: 300 x 80 is cut to 200 x 50, while 120 x 20 is within the
    // limits and stays.
    for (Case c : {Case{300, 80, 200, 50}, Case{120, 20, 120, 20}}) {
        // The layout offers position 0, 0, but the pop-up is expected to work out its own place.
        DoMethod(popup, MUIM_Layout, 0, 0, c.w, c.h, 0);
        // The image of 300 is centred in the view of 400, which leaves (400 - 300) / 2 = 50 on the
        // left; MUIA_Annotation_X adds 10. The image fills the full height, so the top has no such
        // margin.
        EXPECT_EQ(_left(popup), _mleft(view) + 50 + 10);
        EXPECT_EQ(_top(popup), _mtop(view) + 40);
        EXPECT_EQ(_width(popup), c.expectW);
        EXPECT_EQ(_height(popup), c.expectH);
    }
}

TEST_F(AnnotationTest, ToggleShowsAndHidesAgain)
{
    open();
    EXPECT_FALSE(xget(popup, MUIA_ShowMe));
    // The toggle's result is true when it has just shown the pop-up.
    EXPECT_TRUE(DoMethod(popup, MUIM_Annotation_Toggle));
    EXPECT_TRUE(xget(popup, MUIA_ShowMe));
    DoMethod(popup, MUIM_Annotation_Toggle);
    EXPECT_FALSE(xget(popup, MUIA_ShowMe));
}

} // namespace
} // namespace docview
