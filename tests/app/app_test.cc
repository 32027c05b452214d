// The test program's start and the shared pieces of the shell's tests.
#include "app_test.h"

#include <cstdlib>

#include "app/application.h"
#include "app/classes.h"
#include "app/qiro.h"
#include "app/window.h"
#include "host/dos/assigns.h"
#include "host/locale/charset.h"
#include "host/mui/data.h"
#include "support/system.h"

namespace apptest {

using qiro::display::HeadlessDisplay;

namespace {
// Set in Environment::SetUp and freed in TearDown. runDir() dereferences it unchecked, so it may
// be called only between those two.
fixtures::TempDir *run;
}

const fixtures::fs::path &runDir() {
  return run->path();
}

// The directories, the assigns and XDG_RUNTIME_DIR come before InitSystem and createClasses, so
// whatever these look up already leads into the run's own directory.
void Environment::SetUp() {
  static char name[] = "app_tests";
  static char *argv[] = {name, nullptr};
  run = new fixtures::TempDir;
  for (const char *d : {"env", "envarc", "runtime"})
    fixtures::fs::create_directories(run->path() / d);
  // The XDG rules want the runtime directory open to its owner alone, so the default mode is
  // replaced by 0700.
  fixtures::fs::permissions(run->path() / "runtime", fixtures::fs::perms::owner_all);
  host::SetAssign("ENV", (run->path() / "env").c_str());
  host::SetAssign("ENVARC", (run->path() / "envarc").c_str());
  setenv("XDG_RUNTIME_DIR", (run->path() / "runtime").c_str(), 1);
  InitSystem(1, argv);
  HeadlessDisplay::get();
  // -1 means that the whole class table was made; any other value is the place of the class that
  // failed.
  ASSERT_EQ(createClasses(), -1);
}

void Environment::TearDown() {
  deleteClasses();
  delete run;
}

void AppTest::SetUp() {
  app = qiroCreateApplication();
  ASSERT_TRUE(app);
}

void AppTest::TearDown() {
  qiroShutdown(app);
}

// The signals to wait for are dropped, so a step returns without blocking, even when nothing was
// pending.
IPTR AppTest::step() {
  ULONG signals = 0;
  return DoMethod(app, MUIM_Application_NewInput, &signals);
}

// done() is asked after a round, so at least one round runs. Wait has no time limit: a condition
// that another thread makes true also needs a signal from that thread, or the loop sleeps on.
void AppTest::runUntil(const std::function<bool()> &done) {
  for (;;) {
    ULONG signals = 0;
    DoMethod(app, MUIM_Application_NewInput, &signals);
    if (done())
      return;
    if (signals)
      Wait(signals);
  }
}

std::string AppTest::document(const std::string &name, int pages) {
  return fixtures::writeMultiPage(dir / name, pages).string();
}

std::vector<Object *> AppTest::viewerWindows() const {
  std::vector<Object *> out;
  for (Object *w : host::mui::ApplicationWindows(app)) {
    // Only a window that knows this attribute answers GetAttr, which keeps the log window out of
    // the result.
    IPTR id = 0;
    if (GetAttr(MUIA_QIROWindow_ID, w, &id))
      out.push_back(w);
  }
  return out;
}

Object *childAt(Object *group, LONG n) {
  auto *list = (MinList *)xget(group, MUIA_Group_ChildList);
  if (!list)
    return nullptr;
  // NextObject moves the cursor on while n counts down, so 0 gives the first child. A negative n
  // or one past the end gives nullptr.
  APTR cstate = list->mlh_Head;
  while (Object *child = NextObject(&cstate))
    if (n-- == 0)
      return child;
  return nullptr;
}

LONG childCount(Object *group) {
  return (LONG)xget(group, MUIA_Group_ChildCount);
}

Object *titleBar(Object *win) {
  return childAt((Object *)xget(win, MUIA_Window_RootObject), 0);
}

LONG tabCount(Object *win) {
  return childCount(titleBar(win));
}

LONG activeTab(Object *win) {
  return (LONG)xget((Object *)xget(win, MUIA_Window_RootObject), MUIA_Group_ActivePage);
}

std::string tabText(Object *win, LONG tab) {
  const char *text =
      (const char *)xget(childAt(childAt(titleBar(win), tab), 0), MUIA_Text_Contents);
  return text ? text : "";
}

Object *tabView(Object *win, LONG tab) {
  // Child 0 of the root is the title bar, so the page of tab t is child t + 1: tab 2 lies at child
  // 3. User data of 1 marks the placeholder page.
  Object *page = childAt((Object *)xget(win, MUIA_Window_RootObject), tab + 1);
  if (!page || xget(page, MUIA_UserData) == 1)
    return nullptr;
  return childAt(childAt(page, 0), 0);
}

std::string windowTitle(Object *win) {
  return host::Latin1ToUtf8((const char *)xget(win, MUIA_Window_Title));
}

qiro::display::Window *displayWindow(Object *win) {
  return (qiro::display::Window *)xget(win, MUIA_Window_Window);
}

std::vector<std::string> logLines(Object *app, bool *open) {
  std::vector<std::string> out;
  *open = false;
  for (Object *w : host::mui::ApplicationWindows(app)) {
    const char *title = (const char *)xget(w, MUIA_Window_Title);
    // Titles are ISO-8859-1, where the middle dot is the single byte B7.
    if (!title || std::string(title) != "QIRO \xb7 Log")
      continue;
    *open = xget(w, MUIA_Window_Open);
    Object *list = childAt((Object *)xget(w, MUIA_Window_RootObject), 0);
    for (LONG i = 0;; i++) {
      STRPTR line = nullptr;
      // Past the last entry the list stores NULL, which ends the loop.
      DoMethod(list, MUIM_List_GetEntry, i, &line);
      if (!line)
        break;
      out.push_back(line);
    }
  }
  return out;
}

}  // namespace apptest

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new apptest::Environment);
  return RUN_ALL_TESTS();
}
