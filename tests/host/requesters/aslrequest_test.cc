// The file requester on real directories: listing with the pattern, entering drawers, the
// name field, confirming and cancelling.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "host/mui/data.h"
#include "host/mui/requesters/aslrequest.h"
#include "host/mui/requesters/modal.h"
#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/screen.h"

namespace fs = std::filesystem;

namespace {

struct Dir {
  // The process id in the name keeps test programs that run at the same time out of each other's
  // directory.
  fs::path root = fs::temp_directory_path() / ("qiro-asl-" + std::to_string(getpid()));
  Dir() {
    // The drawer must exist first, because opening a stream does not create directories.
    fs::create_directories(root / "sub");
    for (const char *f : {"a.pdf", "B.PDF", "c.txt", "x.pdf.info", ".hidden.pdf", "sub/inner.pdf"})
      std::ofstream(root / f) << "x";
  }
  ~Dir() { fs::remove_all(root); }
};

// The requester window's gadgets: the drawer text, the list, the name field, the buttons.
struct Gadgets {
  Object *drawer, *list, *name, *ok, *parent, *cancel;
  // The gadgets are found by their position among the children, so a change in the requester's
  // layout has to be followed here. Each step builds its own set from the window it is given.
  explicit Gadgets(Object *win) {
    const auto &top =
        host::mui::Children(reinterpret_cast<Object *>(xget(win, MUIA_Window_RootObject)));
    drawer = top[0], list = top[1], name = top[2];
    const auto &b = host::mui::Children(top[3]);
    ok = b[0], parent = b[1], cancel = b[2];
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (LONG i = 0; i < LONG(xget(list, MUIA_List_Entries)); ++i) {
      STRPTR e = nullptr;
      DoMethod(list, MUIM_List_GetEntry, i, &e);
      // The entry is copied into a string, so the result stays valid after the list is filled with
      // another drawer.
      out.push_back(e);
    }
    return out;
  }
};

// Runs the steps one by one, each when the requester waits for input; a pointer move after each
// step is the input that keeps the requester going.
struct Script {
  explicit Script(std::deque<std::function<void(Object *)>> steps) {
    qiro::display::HeadlessDisplay::get();  // the display these tests drive
    // Each call takes one step off the hook's own copy. Once they are used up no pointer move is
    // queued either, so a requester that is still open runs out of input and ends as cancelled
    // instead of hanging the test.
    host::mui::SetModalIdleHook([steps](Object *win) mutable {
      if (steps.empty())
        return;
      auto step = std::move(steps.front());
      steps.pop_front();
      step(win);
      qiro::display::HeadlessDisplay::get().move(
          reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window)), 1, 1);
    });
  }
  ~Script() { host::mui::SetModalIdleHook(nullptr); }
};

auto &display() {
  return qiro::display::HeadlessDisplay::get();
}
auto *window(Object *win) {
  return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
}
void click(Object *win, Object *o) {
  // The click goes to the middle of the gadget, clear of its frame.
  display().click(window(win), _mleft(o) + _mwidth(o) / 2, _mtop(o) + _mheight(o) / 2);
}

TEST(AslRequest, PatternPicksFilesDrawersEnterAndOkGivesDrawerAndFile) {
  Dir dir;
  APTR req = MUI_AllocAslRequestTags(ASL_FileRequest, ASLFR_TitleText, "Load image...",
                                     ASLFR_InitialPattern, "", ASLFR_RejectIcons, TRUE, TAG_DONE);
  ASSERT_NE(req, nullptr);
  std::vector<std::string> top, inner;
  Script script({[&](Object *win) {
                   Gadgets g(win);
                   top = g.lines();
                   set(g.list, MUIA_List_Active, 0);  // "sub/": entered
                 },
                 [&](Object *win) {
                   Gadgets g(win);
                   inner = g.lines();
                   set(g.list, MUIA_List_Active, 0);  // inner.pdf: into the field
                   click(win, g.ok);
                 }});
  // Tags given here replace those from the allocation, such as the empty pattern, while the others
  // stay in force.
  const BOOL ok = MUI_AslRequestTags(req, ASLFR_TitleText, "Select File to Open...",
                                     ASLFR_InitialPattern, "#?.pdf", ASLFR_InitialDrawer,
                                     dir.root.c_str(), ASLFR_InitialFile, "", TAG_DONE);
  EXPECT_TRUE(ok);
  // Drawers come first and are not held to the pattern. B.PDF matches because case is ignored, yet
  // sorts before a.pdf because capitals come first. c.txt and x.pdf.info fail the pattern;
  // .hidden.pdf would match but is left out.
  EXPECT_EQ(top, (std::vector<std::string>{"sub/", "B.PDF", "a.pdf"}));
  EXPECT_EQ(inner, (std::vector<std::string>{"inner.pdf"}));
  auto *fr = static_cast<FileRequester *>(req);
  EXPECT_EQ(fs::path(fr->fr_Drawer), dir.root / "sub");
  EXPECT_STREQ(fr->fr_File, "inner.pdf");
  MUI_FreeAslRequest(req);
}

TEST(AslRequest, CancelCloseOrNoInputGiveNothing) {
  Dir dir;
  APTR req = MUI_AllocAslRequestTags(ASL_FileRequest, ASLFR_DoSaveMode, TRUE, TAG_DONE);
  // Round 0 presses Cancel, round 1 closes the window and round 2 types a name and then gives no
  // more input.
  for (int how = 0; how < 3; ++how) {
    Script script({[&](Object *win) {
      Gadgets g(win);
      set(g.name, MUIA_String_Contents, "typed.pdf");
      if (how == 0)
        click(win, g.cancel);
      if (how == 1)
        display().userClose(window(win));
    }});
    EXPECT_FALSE(MUI_AslRequestTags(req, ASLFR_InitialDrawer, dir.root.c_str(), TAG_DONE)) << how;
    // A name was typed in each round, so an empty file shows that a cancelled requester does not
    // hand over the field.
    EXPECT_STREQ(static_cast<FileRequester *>(req)->fr_File, "");
  }
  MUI_FreeAslRequest(req);
  EXPECT_FALSE(MUI_AslRequest(nullptr, nullptr));
}

TEST(AslRequest, DrawersOnlyAndParent) {
  Dir dir;
  APTR req = MUI_AllocAslRequestTags(ASL_FileRequest, TAG_DONE);
  std::vector<std::string> lines;
  Script script({[&](Object *win) {
                   Gadgets g(win);
                   // The requester starts in sub, so Parent leads to the root directory.
                   click(win, g.parent);
                 },
                 [&](Object *win) {
                   Gadgets g(win);
                   lines = g.lines();
                   click(win, g.ok);
                 }});
  EXPECT_TRUE(MUI_AslRequestTags(req, ASLFR_DrawersOnly, TRUE, ASLFR_InitialDrawer,
                                 (dir.root / "sub").c_str(), TAG_DONE));
  EXPECT_EQ(fs::path(static_cast<FileRequester *>(req)->fr_Drawer), dir.root);
  EXPECT_STREQ(static_cast<FileRequester *>(req)->fr_File, "");
  // The root also holds files, which are hidden when only drawers are wanted.
  EXPECT_EQ(lines, (std::vector<std::string>{"sub/"}));
  MUI_FreeAslRequest(req);
}

// "#?" stands for any run of characters, also an empty one, and "?" for exactly one. The whole
// name has to match: "a.pdf.info" goes on after the pattern ends and fails. In "axxbyyc" the two
// runs take "xx" and "yy". An empty pattern accepts every name.
TEST(AslRequest, PatternRule) {
  struct Case {
    const char *pattern, *name;
    bool match;
  } cases[] = {{"#?.pdf", "a.PDF", true},  {"#?.pdf", "a.pdf.info", false},
               {"?.pdf", "ab.pdf", false}, {"#?", "", true},
               {"", "anything", true},     {"a#?b#?c", "axxbyyc", true}};
  for (const Case &c : cases)
    EXPECT_EQ(host::mui::MatchAslPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
