// Event handlers: priority order, eating, hidden objects, the active object's keys.
#include "fixture.h"

using namespace toolkit_test;

namespace {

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
  auto nl = handler(lo, 0, IDCMP_RAWKEY), nm = handler(mid, 50, IDCMP_RAWKEY),
       nh = handler(hi, 10, IDCMP_MOUSEBUTTONS);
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
  nh.ehn_Events = IDCMP_RAWKEY;
  nh.ehn_Priority = 100;
  DoMethod(a.win, MUIM_Window_AddEventHandler, &nh);
  ClearLog();
  a.display().key(a.window(), RAWKEY_SPACE);
  a.round();
  EXPECT_EQ(Log(), (std::vector<std::string>{"hi:HandleEvent", "hi:HandleEvent"}));

  // hidden objects' GUI-mode handlers are skipped
  set(hi, MUIA_ShowMe, FALSE);
  ClearLog();
  a.display().key(a.window(), RAWKEY_SPACE);
  a.round();
  EXPECT_TRUE(LogOf("hi:").empty());
  EXPECT_FALSE(LogOf("mid:").empty());
  DoMethod(a.win, MUIM_Window_RemEventHandler, &nl);
  DoMethod(a.win, MUIM_Window_RemEventHandler, &nm);
  DoMethod(a.win, MUIM_Window_RemEventHandler, &nh);
}

TEST(Events, TheActiveObjectGetsKeysFirst) {
  Object *field = NewObject(ProbeClass()->mcc_Class, nullptr, PROBE_Name, "field", PROBE_Eat,
                            MUI_EventHandlerRC_Eat, TAG_DONE);
  Object *view = Probe("view");
  Screen a(MUI_NewObject(MUIC_Group, MUIA_Group_Child, field, MUIA_Group_Child, view, TAG_DONE),
           200, 100, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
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
  static int clicks;
  clicks = 0;
  Hook h{};
  h.h_Entry = [](Hook *, APTR, APTR) -> IPTR { return ++clicks; };
  static int releases;
  releases = 0;
  Hook r{};
  r.h_Entry = [](Hook *, APTR, APTR) -> IPTR { return ++releases; };
  DoMethod(b, MUIM_Notify, MUIA_Pressed, FALSE, MUIV_Notify_Self, 2, MUIM_CallHook, &h);
  DoMethod(b, MUIM_Notify, MUIA_Selected, FALSE, MUIV_Notify_Self, 2, MUIM_CallHook, &r);
  a.display().click(a.window(), 10, 10);
  a.round();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(releases, 1);
  a.display().press(a.window(), 10, 10);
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
  a.display().type(a.window(), "N");
  a.round();
  EXPECT_EQ(presses, 1);
  set(a.win, MUIA_Window_ActiveObject, field);
  a.display().type(a.window(), "n");
  a.round();
  EXPECT_EQ(presses, 1);
}
