// The settings group: the registry's values, the gadgets, the change masks of Use, Save and
// Cancel, and the configuration file in ENV: and ENVARC: (temporary directories here).
#include "app/settings_class.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/settingswindow.h"
#include "host/display/headless/headless.h"
#include "host/dos/assigns.h"

namespace fs = std::filesystem;

namespace {

const char *const kDefaults =
    "MUIA_QIROSettings_Layout 0x0\n"
    "MUIA_QIROSettings_Scaling 0x0\n"
    "MUIA_QIROSettings_Outline 0x1\n"
    "MUIA_QIROSettings_PSName PS:\n"
    "MUIA_QIROSettings_OpenLog 0x0\n"
    "MUIA_QIROSettings_PrintingMode 0x1\n"
    "MUIA_QIROSettings_PSMode 0x0\n";

// kNumbers and kDefaultNumbers run in step by index, so a new numeric setting goes at the same
// place in both. The output name is text and is left out; expectDefaults checks it by itself.
const ULONG kNumbers[] = {MUIA_QIROSettings_Layout,       MUIA_QIROSettings_Scaling,
                          MUIA_QIROSettings_Outline,      MUIA_QIROSettings_OpenLog,
                          MUIA_QIROSettings_PrintingMode, MUIA_QIROSettings_PSMode};
const ULONG kDefaultNumbers[] = {0, 0, 1, 0, 1, 0};

// The objects of a class in the group's tree, in tree order.
void collect(Object *o, const char *cls, std::vector<Object *> &out) {
  if (host::IsInstanceOf(o, MUI_GetClass(cls)))
    out.push_back(o);
  IPTR list = 0;
  if (!host::IsInstanceOf(o, MUI_GetClass(MUIC_Group)) || !GetAttr(MUIA_Group_ChildList, o, &list))
    return;
  APTR cstate = reinterpret_cast<MinList *>(list)->mlh_Head;
  while (Object *k = NextObject(&cstate))
    collect(k, cls, out);
}

// Gives each test its own ENV: and ENVARC: under root and at most one settings group, which the
// fixture owns. The group takes its values from the files when it is made, so a test writes a file
// first and calls make() after. The files outlast the group, which is how a restart is played.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qiro-settings-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "env");
    fs::create_directories(root / "envarc");
    host::SetAssign("ENV", (root / "env").c_str());
    host::SetAssign("ENVARC", (root / "envarc").c_str());
    ASSERT_TRUE(create_QIROSettingsClass());
  }
  void TearDown() override {
    // The group goes before its class, since a class with living objects cannot be freed. The
    // pointer is null in a test that gave its group up.
    MUI_DisposeObject(group);
    delete_QIROSettingsClass();
    host::SetAssign("ENV", nullptr);
    host::SetAssign("ENVARC", nullptr);
    fs::remove_all(root);
  }

  Object *make() {
    // Only one group is held at a time: the one before is disposed of here, so gadgets looked up
    // in it are no longer valid.
    MUI_DisposeObject(group);
    group = NewObject(getQIROSettingsClass(), nullptr, TAG_DONE);
    return group;
  }
  void writeEnv(const std::string &bytes) {
    std::ofstream(root / "env" / "QIRO.config", std::ios::binary) << bytes;
  }
  // A missing file gives an empty text, just as an empty file does, so "" also stands for a file
  // that was not written.
  std::string file(const char *dir) const {
    std::ifstream in(root / dir / "QIRO.config", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string psname() const {
    return reinterpret_cast<const char *>(xget(group, MUIA_QIROSettings_PSName));
  }
  // Finds the i-th object of the class in the group's tree, or null past the last. The tests count
  // on the layout: cycles 0, 1 and 2 are Layout, Scaling and PSMode, and string 0 is the output
  // name.
  Object *gadget(const char *cls, size_t i) {
    std::vector<Object *> v;
    collect(group, cls, v);
    return i < v.size() ? v[i] : nullptr;
  }
  void expectDefaults() {
    for (size_t i = 0; i < std::size(kNumbers); ++i)
      EXPECT_EQ(xget(group, kNumbers[i]), kDefaultNumbers[i]) << i;
    EXPECT_EQ(psname(), "PS:");
  }

  fs::path root;
  Object *group = nullptr;
};

TEST_F(Settings, WithoutAFileTheDefaultsStandAndBecomeThePermanentOnes) {
  ASSERT_TRUE(make());
  expectDefaults();
  EXPECT_EQ(file("envarc"), kDefaults);
  // The gadgets show them: the ticked outline and PostScript boxes.
  EXPECT_TRUE(xget(gadget(MUIC_Image, 0), MUIA_Selected));
  EXPECT_FALSE(xget(gadget(MUIC_Image, 1), MUIA_Selected));
}

// A key counts only in its exact case and with a blank after it, so "Layout3" and a bare "Layout"
// change nothing. Numbers may be decimal or 0x, text after them is ignored, and the last of two
// lines wins: 1 and then 2 gives 2.
TEST_F(Settings, FileLinesAsTheReaderTakesThem) {
  struct Case {
    const char *file;
    ULONG attr;
    // Outline and PrintingMode have the default 1, so their rows tell a fall-back to the default
    // from a plain 0: "Outline 2" must give 1.
    IPTR number;       // for numbers
    const char *text;  // for the output name
  } cases[] = {
      {"MUIA_QIROSettings_Layout 3\n", MUIA_QIROSettings_Layout, 3, nullptr},
      {"MUIA_QIROSettings_Layout 0x00000002\n", MUIA_QIROSettings_Layout, 2, nullptr},
      {"MUIA_QIROSettings_PSMode 01\n", MUIA_QIROSettings_PSMode, 1, nullptr},
      {"MUIA_QIROSettings_Layout 2 and more\n", MUIA_QIROSettings_Layout, 2, nullptr},
      {"muia_qirosettings_layout 3\n", MUIA_QIROSettings_Layout, 0, nullptr},
      {"MUIA_QIROSettings_Layout\n\nMUIA_QIROSettings_Layout3\n", MUIA_QIROSettings_Layout, 0,
       nullptr},
      {"MUIA_QIROSettings_Layout 1\nMUIA_QIROSettings_Layout 2\n", MUIA_QIROSettings_Layout, 2,
       nullptr},
      {"MUIA_QIROSettings_Layout  1\n", MUIA_QIROSettings_Layout, 1, nullptr},
      // Values outside a setting's choices give its default.
      {"MUIA_QIROSettings_Scaling 0x7fff0004\n", MUIA_QIROSettings_Scaling, 0, nullptr},
      {"MUIA_QIROSettings_Layout 4\n", MUIA_QIROSettings_Layout, 0, nullptr},
      {"MUIA_QIROSettings_Layout -1\n", MUIA_QIROSettings_Layout, 0, nullptr},
      {"MUIA_QIROSettings_Outline 2\n", MUIA_QIROSettings_Outline, 1, nullptr},
      {"MUIA_QIROSettings_PrintingMode 99999999999999999999\n", MUIA_QIROSettings_PrintingMode, 1,
       nullptr},
      {"MUIA_QIROSettings_PSName /tmp/my  output file.ps\n", MUIA_QIROSettings_PSName, 0,
       "/tmp/my  output file.ps"},
      {"MUIA_QIROSettings_PSName \n", MUIA_QIROSettings_PSName, 0, ""},
      {"MUIA_QIROSettings_PSName", MUIA_QIROSettings_PSName, 0, "PS:"},
  };
  for (const Case &c : cases) {
    writeEnv(c.file);
    ASSERT_TRUE(make());
    if (c.text)
      EXPECT_EQ(psname(), c.text) << c.file;
    else
      EXPECT_EQ(xget(group, c.attr), c.number) << c.file;
  }
  // An empty output name is written as its key and a space, and reads back empty.
  writeEnv("MUIA_QIROSettings_PSName \n");
  make();
  // Making the group also writes the values it has read to ENVARC:, so that file shows how the
  // empty name is stored.
  EXPECT_NE(file("envarc").find("\nMUIA_QIROSettings_PSName \n"), std::string::npos);
}

// Damaged and hostile files: nothing crashes, and the defaults stand.
TEST_F(Settings, GarbageInTheFileLeavesTheDefaults) {
  std::mt19937 random(7);
  std::string noise(1 << 16, 0);
  for (char &c : noise)
    c = static_cast<char>(random());
  // Two rows give a length because they hold a NUL, where a plain literal would stop. The order
  // matters: row 7, a name of 600 characters, is cut to 511, while row 8, a name of 10 MiB, is
  // dropped whole and leaves "PS:". A row put in before them would shift the check for 7 below.
  const std::string cases[] = {
      "garbage\nmore garbage here\n\n\n   \n",
      "MUIA_QIROSettings_Layout \nMUIA_QIROSettings_PSMode\n",
      std::string("MUIA_QIROSettings_Layout \0 3\nMUIA_QIROSettings_PSName PS:\0tail\n", 57),
      std::string("MUIA_QIROSettings_\0Layout 3\n", 28),
      "MUIA_QIROSettings_Layout 0xffffffffffffffffffff\nMUIA_QIROSettings_Scaling -99999999999\n",
      std::string(10 << 20, 'x') + "\n",
      std::string(10 << 20, ' ') + "\n",
      "MUIA_QIROSettings_PSName " + std::string(600, 'y') + "\n",
      "MUIA_QIROSettings_PSName " + std::string(10 << 20, 'y') + "\n",
      noise,
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    writeEnv(cases[i]);
    ASSERT_TRUE(make()) << i;
    for (size_t k = 0; k < std::size(kNumbers); ++k)
      EXPECT_EQ(xget(group, kNumbers[k]), kDefaultNumbers[k]) << i << " " << k;
    // A long output name is cut to 511 characters.
    EXPECT_EQ(psname(), i == 7 ? std::string(511, 'y') : "PS:") << i;
  }
}

TEST_F(Settings, UseSaveAndCancelAnswerWhatChanged) {
  make();
  Object *scaling = gadget(MUIC_Cycle, 1), *layout = gadget(MUIC_Cycle, 0);
  Object *name = gadget(MUIC_String, 0);
  // Use answers with a bit for each part whose gadget differs from the registry, and 0 when
  // nothing does.
  EXPECT_EQ(DoMethod(group, MUIM_QIROSettings_Use), 0u);
  set(scaling, MUIA_Cycle_Active, 2);
  EXPECT_EQ(xget(group, MUIA_QIROSettings_Scaling), 0u);  // the registry waits for Use
  EXPECT_EQ(DoMethod(group, MUIM_QIROSettings_Use), ULONG(QIRO_SGROUP_SCALING));
  EXPECT_EQ(xget(group, MUIA_QIROSettings_Scaling), 2u);
  EXPECT_NE(file("env").find("MUIA_QIROSettings_Scaling 0x2\n"), std::string::npos);
  EXPECT_EQ(file("envarc"), kDefaults);  // Use stores only the current values
  EXPECT_EQ(DoMethod(group, MUIM_QIROSettings_Use), 0u);
  set(layout, MUIA_Cycle_Active, 3);
  set(name, MUIA_String_Contents, "out.ps");
  // Both edits come back in one mask: the cycle as the layout bit, the output name as the printer
  // bit.
  EXPECT_EQ(DoMethod(group, MUIM_QIROSettings_Save),
            ULONG(QIRO_SGROUP_LAYOUT | QIRO_SGROUP_PRINTER));
  EXPECT_EQ(file("envarc"), file("env"));
  EXPECT_NE(file("envarc").find("MUIA_QIROSettings_PSName out.ps\n"), std::string::npos);
  // Cancel puts the gadgets back to the values last used.
  set(layout, MUIA_Cycle_Active, 1);
  // The layout gadget went from 3 to 1 without a Use, so there is an edit to undo, yet the answer
  // is 0 because the registry keeps its 3.
  EXPECT_EQ(DoMethod(group, MUIM_QIROSettings_Cancel), 0u);
  EXPECT_EQ(xget(layout, MUIA_Cycle_Active), 3u);
  EXPECT_EQ(xget(group, MUIA_QIROSettings_Layout), 3u);
}

TEST_F(Settings, ASetFromOutsideReachesTheRegistryAndTheGadgetAndIsCut) {
  make();
  set(group, MUIA_QIROSettings_PSName, std::string(600, 'n').c_str());
  // The 600-character string was a temporary and is gone here, so the group must hold its own
  // copy, cut to 511.
  EXPECT_EQ(psname(), std::string(511, 'n'));
  EXPECT_EQ(std::string(
                reinterpret_cast<const char *>(xget(gadget(MUIC_String, 0), MUIA_String_Contents))),
            std::string(511, 'n'));
  set(group, MUIA_QIROSettings_PSMode, 1);
  // A set on the group moves the gadget at once, whereas an edit in the gadget reaches the
  // registry only through Use or Save.
  EXPECT_EQ(xget(gadget(MUIC_Cycle, 2), MUIA_Cycle_Active), 1u);
  EXPECT_EQ(file("env"), "");  // no file until Use or Save
  DoMethod(group, MUIM_QIROSettings_Use);
  EXPECT_NE(file("env").find("MUIA_QIROSettings_PSName " + std::string(511, 'n') + "\n"),
            std::string::npos);
  // A text with a line break is stored up to its last one.
  set(group, MUIA_QIROSettings_PSName, "first\nsecond");
  DoMethod(group, MUIM_QIROSettings_Use);
  EXPECT_NE(file("env").find("MUIA_QIROSettings_PSName first\n"), std::string::npos);
}

// ENV: is volatile: after a restart it is empty or made afresh from ENVARC:; the saved values
// must come back either way, not be overwritten by the built-in ones.
TEST_F(Settings, SavedValuesSurviveARestartWithAnEmptyEnv) {
  make();
  set(gadget(MUIC_Cycle, 0), MUIA_Cycle_Active, 2);
  DoMethod(group, MUIM_QIROSettings_Save);
  MUI_DisposeObject(group);
  // make() and TearDown() dispose of group themselves, so without this the same object would be
  // freed twice.
  group = nullptr;
  fs::remove(root / "env" / "QIRO.config");  // an ENV: that lost its files
  make();
  EXPECT_EQ(xget(group, MUIA_QIROSettings_Layout), 2u);
  // A start that fell back to the defaults would also write them over the saved file, so ENVARC:
  // is checked as well.
  EXPECT_NE(file("envarc").find("MUIA_QIROSettings_Layout 0x2\n"), std::string::npos);
  // An ENV: made afresh is a copy of ENVARC:.
  MUI_DisposeObject(group);
  group = nullptr;
  host::SetAssign("ENV", (root / "new-env").c_str());
  make();
  EXPECT_EQ(xget(group, MUIA_QIROSettings_Layout), 2u);
  EXPECT_TRUE(fs::exists(root / "new-env" / "QIRO.config"));
}

// A file that cannot be written whole leaves the old one as it was, and nothing beside it.
TEST_F(Settings, AFailedWriteKeepsTheOldFile) {
  make();
  DoMethod(group, MUIM_QIROSettings_Use);
  const std::string before = file("env");
  set(group, MUIA_QIROSettings_PSName, std::string(400, 'z').c_str());
  // 100 bytes is far below what a file with a 400-character name needs, so the write cannot
  // finish.
  rlimit old{}, small{100, 100};
  getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit drops: a process without privileges could not raise a lowered hard limit
  // again.
  small.rlim_max = old.rlim_max;
  // Going past the limit raises SIGXFSZ, which ends the process by default; ignored, it leaves the
  // write to fail with an error.
  auto *prev = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  DoMethod(group, MUIM_QIROSettings_Use);
  // Lifted before the checks, since the limit covers any file the process writes, a test log
  // included.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, prev);
  EXPECT_EQ(file("env"), before);
  // The one entry is QIRO.config itself; a second would be a half-written file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "env"), fs::directory_iterator{}), 1);
}

}  // namespace

namespace {

std::vector<ULONG> g_methods;
constexpr ULONG kUse = 0x7001, kSave = 0x7002, kCancel = 0x7003;

// The three button methods are recorded and stop here with 0; everything else goes to the
// superclass, without which the application would not handle its input.
DISPATCHER(recordingApp) {
  if (msg->MethodID == kUse || msg->MethodID == kSave || msg->MethodID == kCancel) {
    g_methods.push_back(msg->MethodID);
    return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

TEST_F(Settings, TheWindowSendsItsButtonsToTheApplicationAndItsCloseGadgetOnlyCloses) {
  using qiro::display::HeadlessDisplay;
  HeadlessDisplay &d = HeadlessDisplay::get();
  MUI_CustomClass *appClass =
      MUI_CreateCustomClass(nullptr, MUIC_Application, nullptr, 0, recordingApp);
  SettingsWindow w = CreateSettingsWindow();
  ASSERT_TRUE(w.window);
  // The application takes the window as its child, so disposing of app later frees the window and
  // the settings group in it.
  Object *app =
      NewObject(appClass->mcc_Class, nullptr, MUIA_Application_Window, w.window, TAG_DONE);
  BindSettingsWindow(w, app, kUse, kSave, kCancel);
  set(w.window, MUIA_Window_Open, TRUE);
  auto *shown = dynamic_cast<qiro::display::HeadlessWindow *>(
      reinterpret_cast<qiro::display::Window *>(xget(w.window, MUIA_Window_Window)));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title(), "QIRO \xc2\xb7 Setttings");
  EXPECT_EQ(shown->width(), HeadlessDisplay::kScreenWidth * 30 / 100);
  EXPECT_EQ(shown->height(), HeadlessDisplay::kScreenHeight * 40 / 100);
  EXPECT_EQ(xget(w.window, MUIA_Window_ID), MAKE_ID('Q', 'I', 'S', 'T'));
  // Handles input for at most eight rounds and does not wait on the signals, so a missing event
  // fails a check instead of hanging the test.
  auto run = [&] {
    for (int i = 0; i < 8 && d.pending(); ++i) {
      ULONG sigs = 0;
      DoMethod(app, MUIM_Application_NewInput, &sigs);
    }
  };
  g_methods.clear();
  // Each button is clicked at its centre, left + width / 2, and the order Save, Use, Cancel must
  // come out the same in g_methods.
  for (Object *b : {w.save, w.use, w.cancel})
    d.click(shown, _mleft(b) + _mwidth(b) / 2, _mtop(b) + _mheight(b) / 2);
  run();
  EXPECT_EQ(g_methods, (std::vector<ULONG>{kSave, kUse, kCancel}));
  // The close gadget closes the window and keeps the edits in the gadgets.
  group = w.settings;
  set(gadget(MUIC_Cycle, 0), MUIA_Cycle_Active, 2);
  d.userClose(shown);
  run();
  EXPECT_FALSE(xget(w.window, MUIA_Window_Open));
  EXPECT_EQ(xget(gadget(MUIC_Cycle, 0), MUIA_Cycle_Active), 2u);
  // group was borrowed so that gadget() could search this window. app owns the object, so the
  // pointer is cleared before TearDown() would free it again.
  group = nullptr;
  MUI_DisposeObject(app);
  MUI_DeleteCustomClass(appClass);
}
