// The message requester: safe formatting of translated texts, buttons and their answers,
// closing, and the other windows sleeping meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "host/mui/requesters/modal.h"
#include "host/mui/requesters/request.h"
#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/screen.h"

using harness::Screen;
using qiro::display::HeadlessDisplay;

namespace {

// Each row pairs a format with the text it must give and the number of arguments it may read. A
// conversion with no argument left stays as written, so "%s %s %s" with one argument fills only
// the first. %n and %p are copied through even with two arguments at hand, %% shrinks to one
// percent sign, a surplus argument is ignored, and a null format gives an empty text.
TEST(Request, FormatReadsOnlyTheArgumentsGiven) {
  const char *name = "Work:a.pdf";
  const IPTR two[] = {reinterpret_cast<IPTR>(name), IPTR(-7)};
  const IPTR nums[] = {IPTR(-2), IPTR(-7)};
  struct Case {
    const char *format, *out;
    size_t count;
  } cases[] = {
      {"Failed to initialize class (%d)", "Failed to initialize class (%d)",
       0},  // no argument: as written
      {"%s: %ld", "Work:a.pdf: -7", 2},
      {"%s %s %s", "Work:a.pdf %s %s", 1},
      {"%n%p 100%%", "%n%p 100%", 2},
      {"%ld %d %ld", "-2 -7 %ld", 2},
      {"%s", "Work:a.pdf", 2},
      {nullptr, "", 0},
  };
  for (const Case &c : cases) {
    // Formats that begin with "%l" take the numeric list, because the first entry of the other one
    // is a pointer whose printed value would differ from run to run. The null test must come
    // first, as the null row has no characters to look at.
    const IPTR *args = c.format && c.format[0] == '%' && c.format[1] == 'l' ? nums : two;
    EXPECT_EQ(host::mui::FormatText(c.format, args, c.count), c.out)
        << (c.format ? c.format : "null");
  }
  // Width and left alignment are honoured: 42 in five places gets three spaces before it, 7 in
  // four places gets three after it.
  const IPTR wide[] = {42, 7};
  EXPECT_EQ(host::mui::FormatText("[%5ld|%-4lu]", wide, 2), "[   42|7   ]");
}

TEST(Request, ButtonsSplitAtBars) {
  EXPECT_EQ(host::mui::RequestButtons("*OK|Cancel"), (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(host::mui::RequestButtons("OK"), (std::vector<std::string>{"OK"}));
}

struct Modal {
  explicit Modal(std::function<void(Object *)> step) {
    // MUI_Request does not return until it is answered, so the test acts from this hook while the
    // requester is open. The once flag lives in the mutable lambda and lets the step run on the
    // first call only.
    host::mui::SetModalIdleHook([step, once = true](Object *win) mutable {
      if (once)
        step(win);
      once = false;
    });
  }
  // The hook is global and the step captures locals of the test by reference, so it must be
  // removed before they go out of scope.
  ~Modal() { host::mui::SetModalIdleHook(nullptr); }
  static qiro::display::Window *window(Object *win) {
    return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
  }
};

TEST(Request, ButtonsAnswerFromTheLeftAndTheLastAnswersZero) {
  auto &d = qiro::display::HeadlessDisplay::get();
  struct Case {
    const char *key;
    LONG answer;
  } cases[] = {{"p", 1}, {"a", 2}, {"c", 0}};
  // With three buttons the leftmost answers 1, the next 2 and the last 0. Each row types the
  // letter that follows the underscore in its label, and gets a fresh Modal because a step runs
  // once.
  for (const Case &c : cases) {
    Modal m([&](Object *win) { d.type(Modal::window(win), c.key); });
    EXPECT_EQ(
        MUI_Request(nullptr, nullptr, 0, "QIRO", "_Print|_Again|_Cancel", "Print %ld pages?", 3),
        c.answer);
  }
}

TEST(Request, ClosingOrNoInputAnswersZeroAndTheAppWindowsSleepMeanwhile) {
  Screen ui(MUI_NewObject(MUIC_Area, TAG_DONE), 320, 120);
  auto &d = ui.display();
  IPTR slept = FALSE;
  {
    Modal m([&](Object *win) {
      // Sleep has to be sampled in here, since the window is awake again by the time MUI_Request
      // returns.
      slept = xget(ui.win, MUIA_Window_Sleep);
      d.userClose(Modal::window(win));
    });
    EXPECT_EQ(MUI_Request(ui.app, ui.win, 0, "Error...", "OK|Cancel", "Failed"), 0);
  }
  EXPECT_TRUE(slept);
  EXPECT_FALSE(xget(ui.win, MUIA_Window_Sleep));
  // The Modal above has gone out of scope, so no hook acts here and the call must come back with 0
  // by itself.
  EXPECT_EQ(MUI_Request(ui.app, ui.win, 0, "Error...", "_OK|Cancel", "Nobody answers"), 0);
}

// It opens in front of every window and is kept above the one it belongs to, when it has one.
TEST(Request, OpensInFrontOfTheWindowItBelongsTo) {
  Screen ui(MUI_NewObject(MUIC_Area, TAG_DONE), 320, 120);
  Screen other(MUI_NewObject(MUIC_Area, TAG_DONE), 200, 100);
  auto &d = ui.display();
  for (Object *parent : {ui.win, static_cast<Object *>(nullptr)}) {
    bool inFront = false;
    qiro::display::Window *above = nullptr;  // what the requester is kept above
    Modal m([&](Object *win) {
      auto *requester = static_cast<qiro::display::HeadlessWindow *>(Modal::window(win));
      // Order and owner are read while the requester is still open; closing it afterwards is what
      // lets MUI_Request return.
      inFront = d.front() == requester;
      above = requester->modalFor();
      d.userClose(requester);
    });
    MUI_Request(ui.app, parent, 0, "Error...", "OK", "Failed");
    EXPECT_TRUE(inFront);
    EXPECT_EQ(above, parent ? ui.window() : nullptr);
  }
}

}  // namespace
