// The test program's start, the classes it shares, the headless screen helper and the
// view fixture.
#include "docview_test.h"

#include <algorithm>

#include "app/classes.h"
#include "support/system.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"

namespace docview {

using qiro::display::HeadlessDisplay;

// Brings up the libraries, the display and the view classes once for the whole run, and supplies
// the helpers that tests build on. A test gets a view from ViewTest::makeView, hands it to a
// Screen and drives the main loop through step, runUntil or advance. Classes come after InitSystem
// and the display, and are deleted after the last test.
void Environment::SetUp() {
  static char name[] = "docview_tests";
  static char *argv[] = {name, nullptr};
  InitSystem(1, argv);
  HeadlessDisplay::get();
  ASSERT_EQ(createClasses(), -1);
}

void Environment::TearDown() {
  deleteClasses();
}

Screen::Screen(Object *root, int width, int height) {
  win = MUI_NewObject(MUIC_Window, MUIA_Window_Title, "docview", MUIA_Window_Width, width,
                      MUIA_Window_Height, height, MUIA_Window_RootObject, root, TAG_DONE);
  app = MUI_NewObject(MUIC_Application, MUIA_Application_Title, "docview", MUIA_Application_Window,
                      win, TAG_DONE);
  set(win, MUIA_Window_Open, TRUE);
  step();
}

// Disposing of the application takes the window and its root object along, so a view given to a
// Screen must not be disposed of again.
Screen::~Screen() {
  set(win, MUIA_Window_Open, FALSE);
  MUI_DisposeObject(app);
}

void Screen::step() {
  ULONG signals = 0;
  DoMethod(app, MUIM_Application_NewInput, &signals);
}

// done is asked after each round and before any wait, so a condition already met never sleeps.
// There is no time limit: done has to become true through the loop's own work.
void Screen::runUntil(const std::function<bool()> &done) {
  for (;;) {
    ULONG signals = 0;
    DoMethod(app, MUIM_Application_NewInput, &signals);
    if (done())
      return;
    if (signals)
      Wait(signals);
  }
}

void Screen::advance(uint64_t ms) {
  HeadlessDisplay::get().advance(ms);
  step();
}

qiro::display::Window *Screen::window() const {
  return (qiro::display::Window *)xget(win, MUIA_Window_Window);
}

uint32_t Screen::pixel(int x, int y) const {
  return HeadlessDisplay::pixel(window(), x, y);
}

bool Screen::savePng(const std::string &name) const {
  return HeadlessDisplay::savePng(window(), std::string(QIRO_TEST_OUTPUT_DIR) + "/" + name);
}

void ViewTest::SetUp() {
  renderer = NewObject(getRendererClass(), NULL, TAG_DONE);
  ASSERT_TRUE(renderer);
  file = fixtures::writeMultiPage(dir / "pages.pdf", 5).string();
}

void ViewTest::TearDown() {
  // Screens local to a test body are gone by now, so their views no longer use the renderer.
  MUI_DisposeObject(renderer);
}

Object *ViewTest::makeView(LONG mode, ULONG scaling) {
  return NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_FileName, file.c_str(),
                   MUIA_DocumentView_Renderer, renderer, MUIA_DocumentView_LayoutMode, mode,
                   MUIA_DocumentLayout_Scaling, scaling, MUIA_DocumentView_OutlineVisible, FALSE,
                   TAG_DONE);
}

Object *pageView(Object *view, int page) {
  return (Object *)DoMethod(view, MUIM_DocumentView_FindViewForPage, page);
}

bool hasPixels(Object *pv) {
  return xget(pv, MUIA_PageView_ImageWidth) > 0;
}

LONG imageLeft(Object *pv) {
  // The cast comes before the subtraction so that an image wider than the view gives a negative
  // number, which max turns into 0; 640 - 600 gives 20.
  return _mleft(pv) + std::max<LONG>(_mwidth(pv) - (LONG)xget(pv, MUIA_PageView_ImageWidth), 0) / 2;
}

LONG imageTop(Object *pv) {
  return _mtop(pv) +
         std::max<LONG>(_mheight(pv) - (LONG)xget(pv, MUIA_PageView_ImageHeight), 0) / 2;
}

}  // namespace docview

// GoogleTest takes ownership of the environment and deletes it.
int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new docview::Environment);
  return RUN_ALL_TESTS();
}
