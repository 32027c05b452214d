// The log: the list of messages and the log window the application makes on the first one.
#include "app/logger_class.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/logwindow.h"
#include "app/settings_class.h"
#include "host/display/headless/headless.h"
#include "host/mui/data.h"

namespace {

using qiro::display::HeadlessDisplay;

// Reads the log back through the logger's first child, which has to be the list: the group hands
// out its child list, and that object is then asked for its entries one by one from index 0.
std::vector<std::string> lines(Object *logger) {
  std::vector<std::string> out;
  IPTR list = 0;
  GetAttr(MUIA_Group_ChildList, logger, &list);
  APTR cstate = reinterpret_cast<MinList *>(list)->mlh_Head;
  Object *l = NextObject(&cstate);
  // The loop has no count to stop at. A list stores NULL for an index past its end, so line is set
  // to null on each pass and a null left after the call ends the walk.
  for (LONG i = 0;; ++i) {
    STRPTR line = nullptr;
    DoMethod(l, MUIM_List_GetEntry, i, &line);
    if (!line)
      return out;
    out.emplace_back(line);
  }
}

// The class exists just for the length of one test, so each test disposes of its logger or
// application in its own body, before TearDown deletes the class.
class Log : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessDisplay::get();
    ASSERT_TRUE(create_LoggerClass());
  }
  void TearDown() override { delete_LoggerClass(); }
};

TEST_F(Log, MessagesBecomeLinesInTheirOrderAndTheListKeepsItsCopies) {
  Object *logger = NewObject(getLoggerClass(), nullptr, TAG_DONE);
  ASSERT_TRUE(logger);
  ULONG severity = 0;
  for (const char *text : {"first", "second", "third"}) {
    char *copy = strdup(text);
    EXPECT_EQ(DoMethod(logger, MUIM_Logger_LogMessage, severity, copy), 0u);
    // The caller's buffer is overwritten before it is freed, so a list that had kept the pointer
    // would not show the expected text below.
    std::memset(copy, 'x', std::strlen(copy));
    std::free(copy);
    // Alternates the severity between the two values 0 and 2: the three messages go out with 0, 2
    // and 0.
    severity = 2 - severity;
  }
  EXPECT_EQ(lines(logger), (std::vector<std::string>{"first", "second", "third"}));
  MUI_DisposeObject(logger);
}

// An application that answers the log setting, as the program's forwards it to its settings.
IPTR openLog;
// Answers OM_GET for this one attribute and passes everything else, creation included, to the
// superclass. The global is read at the moment of the query, so a test switches the setting by
// assigning openLog.
DISPATCHER(settingApp) {
  if (msg->MethodID == OM_GET &&
      reinterpret_cast<opGet *>(msg)->opg_AttrID == MUIA_QIROSettings_OpenLog) {
    *reinterpret_cast<opGet *>(msg)->opg_Storage = openLog;
    return TRUE;
  }
  return DoSuperMethodA(cl, obj, msg);
}

TEST_F(Log, TheWindowIsMadeOnTheFirstMessageAndOpensWhenAskedOrSet) {
  MUI_CustomClass *appClass =
      MUI_CreateCustomClass(nullptr, MUIC_Application, nullptr, 0, settingApp);
  Object *app = NewObject(appClass->mcc_Class, nullptr, TAG_DONE);
  Object *logger = nullptr, *win = nullptr;
  openLog = 0;
  // Both pointers start out null and are filled in by this call; the later calls pass them again
  // and are expected to reuse the same objects.
  LogMessage(app, &logger, &win, 2, strdup("Syntax Error: bad xref"));
  ASSERT_TRUE(logger && win);
  EXPECT_FALSE(xget(win, MUIA_Window_Open));  // the setting is off
  // The window belongs to the application even while closed, which is why disposing of the
  // application at the end is enough.
  EXPECT_EQ(host::mui::ApplicationWindows(app), std::vector<Object *>{win});
  Object *const first = win;
  // A null text opens the window although openLog is still 0, and adds no line: four calls are
  // made in this test and three lines are expected at the end.
  LogMessage(app, &logger, &win, 0, nullptr);  // the menu's request
  EXPECT_EQ(win, first);
  ASSERT_TRUE(xget(win, MUIA_Window_Open));
  auto *shown = dynamic_cast<qiro::display::HeadlessWindow *>(
      reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window)));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title(), "QIRO \xc2\xb7 Log");
  // Multiplied before dividing, since 30 / 100 alone is 0 in integer arithmetic.
  EXPECT_EQ(shown->width(), HeadlessDisplay::kScreenWidth * 30 / 100);
  EXPECT_EQ(shown->height(), HeadlessDisplay::kScreenHeight * 10 / 100);
  // Its close gadget only closes it.
  HeadlessDisplay::get().userClose(shown);
  ULONG sigs = 0;
  // One pass of the application's input handling, so that the close request is dealt with before
  // the window's state is checked.
  DoMethod(app, MUIM_Application_NewInput, &sigs);
  EXPECT_FALSE(xget(win, MUIA_Window_Open));
  openLog = 1;
  // The literal is split because e is a hex digit and would otherwise be read as part of \x9f.
  LogMessage(app, &logger, &win, 2,
             strdup("Gr\xc3\xb6\xc3\x9f"
                    "e"));  // UTF-8
  EXPECT_TRUE(xget(win, MUIA_Window_Open));
  LogMessage(app, &logger, &win, 2, strdup("caf\xe9"));  // not UTF-8: as it is
  // The two-byte sequences come back as single Latin-1 bytes: c3 b6 becomes f6 and c3 9f becomes
  // df. A lone e9 is no complete UTF-8 sequence and stays e9.
  EXPECT_EQ(lines(logger), (std::vector<std::string>{"Syntax Error: bad xref",
                                                     "Gr\xf6\xdf"
                                                     "e",
                                                     "caf\xe9"}));
  // The application goes first, as a class must have no objects left when it is deleted.
  MUI_DisposeObject(app);
  MUI_DeleteCustomClass(appClass);
}

// Opened, or asked for while open behind another window, it comes to the front; a message that
// arrives while it is open leaves the windows as they are.
TEST_F(Log, TheWindowComesToTheFrontWhenItOpensAndWhenAskedFor) {
  MUI_CustomClass *appClass =
      MUI_CreateCustomClass(nullptr, MUIC_Application, nullptr, 0, settingApp);
  Object *viewer =
      MUI_NewObject(MUIC_Window, MUIA_Window_Width, 200, MUIA_Window_Height, 100,
                    MUIA_Window_RootObject, MUI_NewObject(MUIC_Area, TAG_DONE), TAG_DONE);
  Object *app = NewObject(appClass->mcc_Class, nullptr, MUIA_Application_Window, viewer, TAG_DONE);
  set(viewer, MUIA_Window_Open, TRUE);
  auto shown = [](Object *win) {
    return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  };
  auto &display = HeadlessDisplay::get();
  Object *logger = nullptr, *win = nullptr;
  openLog = 1;
  LogMessage(app, &logger, &win, 2, strdup("opens it"));
  ASSERT_TRUE(win && xget(win, MUIA_Window_Open));
  EXPECT_EQ(display.front(), shown(win));
  // Puts the viewer in front while the log stays open, so the next two calls can be told apart:
  // the message must leave it there, the null text must bring the log forward.
  DoMethod(viewer, MUIM_Window_ToFront);
  LogMessage(app, &logger, &win, 2, strdup("while it is open"));
  EXPECT_EQ(display.front(), shown(viewer));
  LogMessage(app, &logger, &win, 0, nullptr);  // the menu's request
  EXPECT_EQ(display.front(), shown(win));
  MUI_DisposeObject(app);
  MUI_DeleteCustomClass(appClass);
}

}  // namespace
