// Event handlers: priority order, eating, hidden objects, the active object's keys.
#include <unistd.h>

#include <filesystem>

#include "fixture.h"
#include "host/dos.h"
#include "host/mui/data.h"
#include "host/workbench.h"

using namespace toolkit_test;

namespace {

// Returns the node by value, but windows are given its address. The caller's copy must therefore
// stay where it is until it has been taken off the window again.
MUI_EventHandlerNode handler(Object *o, BYTE pri, ULONG events, UWORD flags = MUI_EHF_GUIMODE) {
  MUI_EventHandlerNode n{};
  n.ehn_Priority = pri;
  n.ehn_Flags = flags;
  n.ehn_Object = o;
  n.ehn_Events = events;
  return n;
}

}  // namespace

TEST(Events, HandlersRunByPriorityUntilOneEats) {
  Object *lo = Probe("lo"), *hi = NewObject(ProbeClass()->mcc_Class, nullptr, PROBE_Name, "hi",
                                            PROBE_Eat, MUI_EventHandlerRC_Eat, TAG_DONE);
  Object *mid = Probe("mid");
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Child, lo, MUIA_Group_Child, mid, MUIA_Group_Child,
                         hi, TAG_DONE),
           200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  // The priorities are 0 for lo, 50 for mid and 10 for hi, and hi asks only for mouse buttons. A
  // key should thus reach mid, then lo, and pass hi by.
  auto nl = handler(lo, 0, IDCMP_RAWKEY), nm = handler(mid, 50, IDCMP_RAWKEY),
       nh = handler(hi, 10, IDCMP_MOUSEBUTTONS);
  // The nodes are added with lo before mid, so seeing mid first in the log shows that priority
  // decides and not the order of adding.
  DoMethod(a.win, MUIM_Window_AddEventHandler, &nl);
  DoMethod(a.win, MUIM_Window_AddEventHandler, &nm);
  DoMethod(a.win, MUIM_Window_AddEventHandler, &nh);
  ClearLog();
  a.display().key(a.window(), RAWKEY_SPACE);
  a.round();
  EXPECT_EQ(LogOf("mid:").size(), 2u);  // press and release
  EXPECT_EQ(LogOf("lo:").size(), 2u);
  EXPECT_EQ(Log()[0], "mid:HandleEvent");
  EXPECT_EQ(Log()[1], "lo:HandleEvent");

  // hi now wants keys too, above the others, and eats them
  DoMethod(a.win, MUIM_Window_RemEventHandler, &nh);
  // Events and priority are changed only while the node is off the window, and adding it again
  // gives it its place by the new priority.
  nh.ehn_Events = IDCMP_RAWKEY;
  nh.ehn_Priority = 100;
  DoMethod(a.win, MUIM_Window_AddEventHandler, &nh);
  ClearLog();
  a.display().key(a.window(), RAWKEY_SPACE);
  a.round();
  // Both entries belong to hi, one for the press and one for the release. As it eats each of them,
  // mid and lo see nothing.
  EXPECT_EQ(Log(), (std::vector<std::string>{"hi:HandleEvent", "hi:HandleEvent"}));

  // hidden objects' GUI-mode handlers are skipped
  set(hi, MUIA_ShowMe, FALSE);
  ClearLog();
  a.display().key(a.window(), RAWKEY_SPACE);
  a.round();
  // The node of hi is still on the window with priority 100, but its object is not shown. The keys
  // go past it and reach mid once more.
  EXPECT_TRUE(LogOf("hi:").empty());
  EXPECT_FALSE(LogOf("mid:").empty());
  // The nodes are locals declared after the Screen, so they go out of scope while the window still
  // exists. They must be taken off first or the window would keep pointers to dead stack memory.
  DoMethod(a.win, MUIM_Window_RemEventHandler, &nl);
  DoMethod(a.win, MUIM_Window_RemEventHandler, &nm);
  DoMethod(a.win, MUIM_Window_RemEventHandler, &nh);
}

TEST(Events, TheActiveObjectGetsKeysFirst) {
  // This object eats what it gets but never has a handler node added. The keys it logs can only
  // come from its being the window's active object.
  Object *field = NewObject(ProbeClass()->mcc_Class, nullptr, PROBE_Name, "field", PROBE_Eat,
                            MUI_EventHandlerRC_Eat, TAG_DONE);
  Object *view = Probe("view");
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Child, field, MUIA_Group_Child, view, TAG_DONE),
           200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  // A priority of 100 makes the point that the active object comes before handlers of high
  // priority too, not just before those at 0.
  auto nv = handler(view, 100, IDCMP_RAWKEY);
  DoMethod(a.win, MUIM_Window_AddEventHandler, &nv);
  set(a.win, MUIA_Window_ActiveObject, field);
  ClearLog();
  a.display().key(a.window(), RAWKEY_SPACE);
  a.round();
  EXPECT_TRUE(LogOf("view:").empty());
  EXPECT_EQ(LogOf("field:").size(), 2u);
  DoMethod(a.win, MUIM_Window_RemEventHandler, &nv);
}

TEST(Events, RelVerifyButtonNotifiesPressedFalseOnReleaseInside) {
  Object *b = MUI_NewObject(MUIC_Area, MUIA_InputMode, MUIV_InputMode_RelVerify, MUIA_Frame,
                            MUIV_Frame_Button, MUIA_FixWidth, 40, MUIA_FixHeight, 20, TAG_DONE);
  Screen a(b, 40, 20, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  // The hook entry is a plain function pointer, so its lambda can capture nothing and the counters
  // have to be static. They are set to zero by hand in case the test runs more than once in a
  // process.
  static int clicks;
  clicks = 0;
  Hook h{};
  h.h_Entry = [](Hook *, APTR, APTR) -> IPTR { return ++clicks; };
  static int releases;
  releases = 0;
  Hook r{};
  r.h_Entry = [](Hook *, APTR, APTR) -> IPTR { return ++releases; };
  // Two attributes are watched for turning false, each with its own counter: the button's pressed
  // state here and its selected state on the next line. A click inside brings each to 1.
  DoMethod(b, MUIM_Notify, MUIA_Pressed, FALSE, MUIV_Notify_Self, 2, MUIM_CallHook, &h);
  DoMethod(b, MUIM_Notify, MUIA_Selected, FALSE, MUIV_Notify_Self, 2, MUIM_CallHook, &r);
  a.display().click(a.window(), 10, 10);
  a.round();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(releases, 1);
  a.display().press(a.window(), 10, 10);
  // The pointer leaves the 40 by 20 button with the mouse button still held, and the release comes
  // out there at 100,100. Neither counter may rise.
  a.display().move(a.window(), 100, 100);
  a.display().release(a.window(), 100, 100);
  a.round();
  EXPECT_EQ(clicks, 1);  // released outside: no click
  EXPECT_EQ(releases, 1);
}

TEST(Events, TypingAButtonsKeyLetterPressesItUnlessAFieldTakesTheKey) {
  Object *b = MUI_NewObject(MUIC_Area, MUIA_InputMode, MUIV_InputMode_RelVerify, MUIA_ControlChar,
                            'n', MUIA_FixWidth, 40, MUIA_FixHeight, 20, TAG_DONE);
  Object *field = NewObject(ProbeClass()->mcc_Class, nullptr, PROBE_Name, "field", PROBE_Eat,
                            MUI_EventHandlerRC_Eat, TAG_DONE);
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Child, b, MUIA_Group_Child, field, TAG_DONE), 200,
           100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  static int presses;
  presses = 0;
  Hook h{};
  h.h_Entry = [](Hook *, APTR, APTR) -> IPTR { return ++presses; };
  DoMethod(b, MUIM_Notify, MUIA_Pressed, FALSE, MUIV_Notify_Self, 2, MUIM_CallHook, &h);
  // The key is set as 'n' but an upper case N is typed: case makes no difference.
  a.display().type(a.window(), "N");
  a.round();
  EXPECT_EQ(presses, 1);
  set(a.win, MUIA_Window_ActiveObject, field);
  a.display().type(a.window(), "n");
  a.round();
  // With the field active, it eats the key before the button's letter is looked for, so the count
  // stays at 1.
  EXPECT_EQ(presses, 1);
}

namespace {

// What an application does when a window asks to be closed: the window goes, at once.
IPTR disposeWindow(Hook *, APTR obj, APTR) {
  auto *win = static_cast<Object *>(obj);
  // The application is asked for while the window is still its member, because the window has to
  // be taken off the application before it is disposed of.
  Object *app = reinterpret_cast<Object *>(xget(win, MUIA_ApplicationObject));
  DoMethod(app, OM_REMMEMBER, win);
  MUI_DisposeObject(win);
  return 0;
}

// Builds an open window on which two notifications wait for the same close request. The first
// disposes of the window and the second then sets an attribute on it, so the object must stay
// usable until the whole chain has run. The hook is passed by address and has to outlive the
// window.
Object *closableWindow(Object *app, Object *root, Hook *dispose) {
  Object *win = MUI_NewObject(MUIC_Window, MUIA_Window_RootObject, root, MUIA_Window_Width, 60,
                              MUIA_Window_Height, 30, TAG_DONE);
  DoMethod(app, OM_ADDMEMBER, win);
  // The disposing notification first, one more on the same source after it.
  DoMethod(win, MUIM_Notify, MUIA_Window_CloseRequest, TRUE, MUIV_Notify_Self, 2, MUIM_CallHook,
           dispose);
  DoMethod(win, MUIM_Notify, MUIA_Window_CloseRequest, TRUE, MUIV_Notify_Self, 3, MUIM_Set,
           MUIA_Window_Open, FALSE);
  set(win, MUIA_Window_Open, TRUE);
  return win;
}

}  // namespace

// A window's close request disposes of the window from inside its own notification; so does
// a button of the window whose click closes it.
TEST(Events, AWindowDisposedInItsOwnNotificationGoesOnceTheEventIsDone) {
  Screen a(Probe("main"), 200, 100);
  IClass *probes = ProbeClass()->mcc_Class;
  Hook dispose{};
  dispose.h_Entry = disposeWindow;
  Object *win = closableWindow(a.app, Probe("doomed"), &dispose);
  // The class counts its living objects, here "main" and "doomed" among them. One fewer after the
  // run proves that the window's contents were really freed and not just hidden.
  const ULONG before = probes->cl_ObjectCount;
  a.display().userClose(reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window)));
  a.run();
  EXPECT_EQ(probes->cl_ObjectCount, before - 1);
  // Only the window of the Screen itself is left in the application.
  EXPECT_EQ(host::mui::ApplicationWindows(a.app).size(), 1u);

  Object *button = MUI_NewObject(MUIC_Area, MUIA_InputMode, MUIV_InputMode_RelVerify, MUIA_FixWidth,
                                 40, MUIA_FixHeight, 20, TAG_DONE);
  win = closableWindow(a.app, button, &dispose);
  // This time the chain starts one level further in: releasing the button sets the close request
  // on its window, and that disposes of the window together with the button whose notification is
  // still running.
  DoMethod(button, MUIM_Notify, MUIA_Pressed, FALSE, win, 3, MUIM_Set, MUIA_Window_CloseRequest,
           TRUE);
  auto *w = reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  a.display().click(w, 10, 10);
  a.run();
  EXPECT_EQ(host::mui::ApplicationWindows(a.app).size(), 1u);
}

TEST(Events, FilesDroppedOnAnAppWindowArriveAsOneAppMessage) {
  const std::string dir = testing::TempDir() + "drop-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  Screen a(Probe("p"), 200, 100, Screen::closed);
  Object *app2 = MUI_NewObject(MUIC_Window, MUIA_Window_AppWindow, TRUE, MUIA_Window_RootObject,
                               Probe("q"), MUIA_Window_Width, 40, MUIA_Window_Height, 20, TAG_DONE);
  DoMethod(a.app, OM_ADDMEMBER, app2);
  set(a.win, MUIA_Window_Open, TRUE);
  set(app2, MUIA_Window_Open, TRUE);
  static std::vector<std::vector<std::string>> drops;
  drops.clear();
  Hook h{};
  h.h_Entry = [](Hook *, APTR, APTR msg) -> IPTR {
    // The hook receives a pointer to its parameters, and the first of them is the value that
    // triggered the notification. That is why the message is reached through one more level of
    // pointer.
    auto *am = *static_cast<AppMessage **>(msg);
    std::vector<std::string> files;
    for (LONG i = 0; i < am->am_NumArgs; ++i) {
      char path[1024];
      // An argument comes as a lock on the drawer plus a bare file name, so the full path is put
      // together from the two.
      NameFromLock(am->am_ArgList[i].wa_Lock, path, sizeof path);
      AddPart(path, am->am_ArgList[i].wa_Name, sizeof path);
      files.push_back(path);
    }
    drops.push_back(files);
    return 0;
  };
  // Both windows get the notification, so a drop wrongly delivered to the plain one would show up
  // as a second entry in the list.
  for (Object *w : {a.win, app2})
    DoMethod(w, MUIM_Notify, MUIA_AppMessage, MUIV_EveryTime, MUIV_Notify_Self, 3, MUIM_CallHook,
             &h, MUIV_TriggerValue);
  auto *w2 = reinterpret_cast<qiro::display::Window *>(xget(app2, MUIA_Window_Window));
  // None of these files is ever created; only their drawer exists. That is enough for the first
  // two, while the third is left out because its drawer cannot be found. The names also cover a
  // space and an upper case suffix.
  a.display().drop(w2, {dir + "/a b.pdf", dir + "/c.PDF", "/no/such/drawer/d.pdf"});
  a.display().drop(a.window(), {dir + "/ignored.pdf"});  // not an AppWindow
  a.run();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], (std::vector<std::string>{dir + "/a b.pdf", dir + "/c.PDF"}));
  std::filesystem::remove_all(dir);
}

TEST(Events, WindowsOpenAtAPartOfTheScreenAndWhereTheyAreAskedTo) {
  using qiro::display::HeadlessDisplay;
  Screen a(Probe("p"), 200, 100);
  Object *ref = MUI_NewObject(MUIC_Window, MUIA_Window_RootObject, Probe("r"), MUIA_Window_LeftEdge,
                              100, MUIA_Window_TopEdge, 50, TAG_DONE);
  Object *win =
      MUI_NewObject(MUIC_Window, MUIA_Window_RootObject, Probe("w"), MUIA_Window_Width,
                    MUIV_Window_Width_Screen(30), MUIA_Window_Height, MUIV_Window_Height_Screen(10),
                    MUIA_Window_RefWindow, ref, MUIA_Window_LeftEdge, 20, MUIA_Window_TopEdge, 20,
                    MUIA_Window_ID, MAKE_ID('Q', 'I', 'W', 'O'), TAG_DONE);
  DoMethod(a.app, OM_ADDMEMBER, ref);
  DoMethod(a.app, OM_ADDMEMBER, win);
  set(ref, MUIA_Window_Open, TRUE);
  set(win, MUIA_Window_Open, TRUE);
  // Sizes given as a part of the screen are percentages, rounded down by the integer division: 30
  // of the width here and 10 of the height on the next line.
  EXPECT_EQ(xget(win, MUIA_Window_Width), ULONG(HeadlessDisplay::kScreenWidth * 30 / 100));
  EXPECT_EQ(xget(win, MUIA_Window_Height), ULONG(HeadlessDisplay::kScreenHeight * 10 / 100));
  // The position counts from the reference window, which was opened first at 100,50. An offset of
  // 20 each way gives 120 and 70.
  EXPECT_EQ(xget(win, MUIA_Window_LeftEdge), 120u);
  EXPECT_EQ(xget(win, MUIA_Window_TopEdge), 70u);
  EXPECT_EQ(xget(win, MUIA_Window_ID), MAKE_ID('Q', 'I', 'W', 'O'));
  EXPECT_EQ(DoMethod(a.app, MUIM_Application_OpenConfigWindow, 0), 0u);
}

// Contents wider and taller than the screen, in a window asked larger still: the window opens
// as large as the screen, and its minimum is no larger.
TEST(Events, NoWindowIsLargerThanTheScreen) {
  using qiro::display::HeadlessDisplay;
  Screen a(Probe("p"), 200, 100);
  // A fixed size is also the least the contents can take, so without a cap the window's minimum
  // would be 3000 by 2000.
  Object *big = MUI_NewObject(MUIC_Rectangle, MUIA_FixWidth, 3000, MUIA_FixHeight, 2000, TAG_DONE);
  Object *win = MUI_NewObject(MUIC_Window, MUIA_Window_RootObject, big, MUIA_Window_Width, 4000,
                              MUIA_Window_Height, 3000, TAG_DONE);
  DoMethod(a.app, OM_ADDMEMBER, win);
  set(win, MUIA_Window_Open, TRUE);
  auto *shown = reinterpret_cast<qiro::display::HeadlessWindow *>(xget(win, MUIA_Window_Window));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width(), HeadlessDisplay::kScreenWidth);
  EXPECT_EQ(shown->height(), HeadlessDisplay::kScreenHeight);
  // The minimum is checked as well as the size, since a minimum above the screen's would
  // contradict a window opened at exactly the screen's size.
  EXPECT_LE(shown->minWidth(), HeadlessDisplay::kScreenWidth);
  EXPECT_LE(shown->minHeight(), HeadlessDisplay::kScreenHeight);
}

// A window sleeps for every sleep put on it until each is undone by its own waker; asleep, it
// takes neither clicks nor its close gadget. The application's sleep undoes only its own.
TEST(Events, SleepsNestAndASleepingWindowTakesNoInputNorItsCloseGadget) {
  Object *button = MUI_NewObject(MUIC_Area, MUIA_InputMode, MUIV_InputMode_RelVerify, MUIA_FixWidth,
                                 40, MUIA_FixHeight, 20, TAG_DONE);
  Screen a(button, 60, 30);
  static int presses;
  presses = 0;
  Hook count{};
  count.h_Entry = [](Hook *, APTR, APTR) -> IPTR { return ++presses; };
  DoMethod(button, MUIM_Notify, MUIA_Pressed, FALSE, button, 2, MUIM_CallHook, &count);
  auto asleep = [](Object *w) { return xget(w, MUIA_Window_Sleep) != 0; };
  // Tries both kinds of input at once, a click on the button and the close gadget, and lets the
  // application deal with them. It is used once asleep and once awake.
  auto use = [&] {
    a.click(button);
    a.display().userClose(a.window());
    a.run();
  };
  set(a.win, MUIA_Window_Sleep, TRUE);       // a reason of the program's own
  set(a.app, MUIA_Application_Sleep, TRUE);  // and the application's, over it
  // This window joins while the application's sleep is on, after the windows to be put to sleep
  // were already chosen.
  Object *late = MUI_NewObject(MUIC_Window, MUIA_Window_RootObject, Probe("late"), TAG_DONE);
  DoMethod(a.app, OM_ADDMEMBER, late);
  set(a.app, MUIA_Application_Sleep, FALSE);
  // Two sleeps were put on this window, one directly and one by the application. Waking the
  // application takes away one of the two, so the window sleeps on.
  EXPECT_TRUE(asleep(a.win));
  EXPECT_FALSE(asleep(late));  // added meanwhile: neither put to sleep nor woken
  use();
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(xget(a.win, MUIA_Window_CloseRequest));
  set(a.app, MUIA_Application_Sleep, FALSE);  // nothing of the application's left to undo
  // The second wake of the application finds no sleep of its own and must not use up the one set
  // directly on the window.
  EXPECT_TRUE(asleep(a.win));
  set(a.win, MUIA_Window_Sleep, FALSE);
  EXPECT_FALSE(asleep(a.win));
  set(a.win, MUIA_Window_Sleep, FALSE);  // one wake too many does not cancel the next sleep
  set(a.win, MUIA_Window_Sleep, TRUE);
  // The extra wake before this found the window already awake. Had it been counted as minus one,
  // the sleep after it would only have come back to zero and the window would be awake here.
  EXPECT_TRUE(asleep(a.win));
  set(a.win, MUIA_Window_Sleep, FALSE);
  // The same input as before now gets through. This shows that the earlier zero came from the
  // sleep and not from a click that missed the button.
  use();
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(xget(a.win, MUIA_Window_CloseRequest));
}
