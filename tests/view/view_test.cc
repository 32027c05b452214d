// The view fixture, the page view readings and the test programs' start.
#include "tests/view/view_test.h"

#include <algorithm>

#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "tests/harness/classes.h"

namespace view_test {

// The fatal assertion leaves SetUp at once, so no document is written and googletest skips the
// test body, though TearDown still runs.
void ViewTest::SetUp() {
  renderer = NewObject(getRendererClass(), nullptr, TAG_DONE);
  ASSERT_TRUE(renderer);
  file = fixtures::writeMultiPage(dir / "pages.pdf", 5).string();
}

void ViewTest::TearDown() {
  // Runs before the fixture's members are destroyed, so the document's directory still exists
  // here.
  MUI_DisposeObject(renderer);
}

// The result is not checked here, so the caller must test it for null.
Object *ViewTest::makeView(LONG mode, ULONG scaling) {
  return NewObject(getDocumentViewClass(), nullptr, MUIA_DocumentView_FileName, file.c_str(),
                   MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode, mode,
                   MUIA_DocumentLayout_Scaling, scaling, MUIA_DocumentView_OutlineVisible, FALSE,
                   TAG_DONE);
}

Object *pageView(Object *view, int page) {
  return reinterpret_cast<Object *>(DoMethod(view, MUIM_DocumentView_FindViewForPage, page));
}

bool hasPixels(Object *pv) {
  return xget(pv, MUIA_PageView_ImageWidth) > 0;
}

// A box 100 wide with an image 40 wide gives an offset of 30; an image wider than its box starts
// at the left edge, the negative difference being clamped to 0.
LONG imageLeft(Object *pv) {
  return _mleft(pv) +
         std::max<LONG>(_mwidth(pv) - static_cast<LONG>(xget(pv, MUIA_PageView_ImageWidth)), 0) / 2;
}

LONG imageTop(Object *pv) {
  return _mtop(pv) +
         std::max<LONG>(_mheight(pv) - static_cast<LONG>(xget(pv, MUIA_PageView_ImageHeight)), 0) /
             2;
}

}  // namespace view_test

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new harness::Classes);
  // The environment must be registered before this call; googletest owns it and deletes it.
  return RUN_ALL_TESTS();
}
