// The test program's start, the classes it shares and the headless screen helper.
#include "docview_test.h"

#include "mcc/continuouslayout_class.h"
#include "mcc/documentview_class.h"
#include "mcc/lay_class.h"
#include "mcc/outlineview_class.h"
#include "mcc/pageview_class.h"
#include "mcc/renderer_class.h"
#include "mcc/search_class.h"
#include "system/system.h"

namespace docview {

using qiro::display::HeadlessDisplay;

// Prepares and drives the headless environment of the tests. One Environment starts the system and
// creates the classes before the tests, then deletes them in reverse order. A Screen puts a root
// object into a window and an application, opens the window and runs one round of input; after
// that a test moves on with step, runUntil or advance, and reads the result through pixel or
// savePng.
void Environment::SetUp()
{
    // Static and writable, so the argument strings stay valid after SetUp returns.
    static char name[] = "docview_tests";
    static char *argv[] = {name, nullptr};
    InitSystem(1, argv);
    HeadlessDisplay::get();
    // The order of the class table: a class after the classes it is built on.
    ASSERT_TRUE(create_RendererClass());
    // ASSERT_TRUE leaves SetUp at the first failure, so no later class is created on top of one
    // that is missing.
    ASSERT_TRUE(create_LayClass());
    ASSERT_TRUE(create_ContinuousLayoutClass());
    ASSERT_TRUE(create_ContinuousDynamicLayoutClass());
    ASSERT_TRUE(create_PageViewClass());
    ASSERT_TRUE(create_SearchClass());
    ASSERT_TRUE(create_OutlineViewClass());
    ASSERT_TRUE(create_DocumentViewClass());
}

void Environment::TearDown()
{
    // The reverse of the order in SetUp: a class goes before the classes it is built on.
    delete_DocumentViewClass();
    delete_OutlineViewClass();
    delete_SearchClass();
    delete_PageViewClass();
    delete_ContinuousDynamicLayoutClass();
    delete_ContinuousLayoutClass();
    delete_LayClass();
    delete_RendererClass();
}

Screen::Screen(Object *root, int width, int height)
{
    win = MUI_NewObject(MUIC_Window, MUIA_Window_Title, "docview", MUIA_Window_Width, width, MUIA_Window_Height,
                        height, MUIA_Window_RootObject, root, TAG_DONE);
    app = MUI_NewObject(MUIC_Application, MUIA_Application_Title, "docview", MUIA_Application_Window, win, TAG_DONE);
    set(win, MUIA_Window_Open, TRUE);
    step();
}

Screen::~Screen()
{
    set(win, MUIA_Window_Open, FALSE);
    // The application owns the window and the window owns the root object, so this one call
    // disposes of all three. A test must not dispose of the root itself.
    MUI_DisposeObject(app);
}

void Screen::step()
{
    ULONG signals = 0;
    // One round of pending input without waiting; the signals it asks for are dropped.
    DoMethod(app, MUIM_Application_NewInput, &signals);
}

void Screen::runUntil(const std::function<bool()> &done)
{
    // Input is handled before done() is asked, so the condition sees the state after the latest
    // round. The loop sleeps only when the application names signals to wait for, because Wait(0)
    // would never return; with an empty mask it goes round again at once.
    for (;;) {
        ULONG signals = 0;
        DoMethod(app, MUIM_Application_NewInput, &signals);
        if (done())
            return;
        if (signals)
            Wait(signals);
    }
}

void Screen::advance(uint64_t ms)
{
    HeadlessDisplay::get().advance(ms);
    // Moving the clock is followed by a round of input, so that the application handles what
    // became due.
    step();
}

qiro::display::Window *Screen::window() const
{
    return (qiro::display::Window *)xget(win, MUIA_Window_Window);
}

uint32_t Screen::pixel(int x, int y) const { return HeadlessDisplay::pixel(window(), x, y); }

bool Screen::savePng(const std::string &name) const
{
    return HeadlessDisplay::savePng(window(), std::string(QIRO_TEST_OUTPUT_DIR) + "/" + name);
}

} // namespace docview

// GoogleTest owns the registered Environment and deletes it. RUN_ALL_TESTS calls its SetUp before
// the first test and its TearDown after the last.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new docview::Environment);
    return RUN_ALL_TESTS();
}
