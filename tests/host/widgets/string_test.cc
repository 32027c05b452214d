// String.mui: editing keys, Return acknowledges, and an active field gets the keys before a
// raw-key handler of the window (so that a space can be typed into the search field).
#include <gtest/gtest.h>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "tests/harness/recorder.h"
#include "tests/harness/screen.h"

using harness::Recorder;
using harness::Screen;

namespace {

// A view that turns pages on the space key, with a raw-key handler at priority 100.
struct PagerData {
  // The window is handed this node's address, so it lives in the instance data and must stay in
  // place until Cleanup removes it.
  MUI_EventHandlerNode ehn;
  // The dispatcher never sets a start value; the tests rely on instance data beginning as zero.
  int spaces;
};

DISPATCHER(PagerDispatcher) {
  auto *d = static_cast<PagerData *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case MUIM_Setup:
      // The superclass goes first. If it fails, no handler has been added and there is nothing to
      // undo.
      if (!DoSuperMethodA(cl, obj, msg))
        return FALSE;
      d->ehn = {};
      d->ehn.ehn_Object = obj;
      d->ehn.ehn_Class = cl;
      d->ehn.ehn_Priority = 100;
      d->ehn.ehn_Flags = MUI_EHF_GUIMODE;
      d->ehn.ehn_Events = IDCMP_RAWKEY;
      // _win(obj) is valid from Setup to Cleanup, which is why the handler is added and removed in
      // these two methods.
      DoMethod(_win(obj), MUIM_Window_AddEventHandler, &d->ehn);
      return TRUE;
    case MUIM_Cleanup:
      // The handler is removed while the object still has its window; the break then leads to the
      // superclass call at the end.
      DoMethod(_win(obj), MUIM_Window_RemEventHandler, &d->ehn);
      break;
    case MUIM_HandleEvent: {
      auto *im = reinterpret_cast<MUIP_HandleEvent *>(msg)->imsg;
      // A key release would carry the code with 0x80 added, 0xC0 here, so one press and release
      // counts as one space.
      if (im->Class == IDCMP_RAWKEY && im->Code == 0x40) {
        ++d->spaces;
        return MUI_EventHandlerRC_Eat;
      }
      return 0;
    }
    case MUIM_AskMinMax: {
      // The superclass fills in the sizes first, since the lines below add to them. Equal
      // additions to minimum, default and maximum give the pager no extra room to stretch.
      DoSuperMethodA(cl, obj, msg);
      auto *mm = reinterpret_cast<MUIP_AskMinMax *>(msg)->MinMaxInfo;
      mm->MinWidth += 40, mm->DefWidth += 40, mm->MaxWidth += 40;
      mm->MinHeight += 20, mm->DefHeight += 20, mm->MaxHeight += 20;
      return 0;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

// The members are initialised in the order they are declared: the class before its object, and
// both objects before the screen that takes them in.
struct StringUi : ::testing::Test {
  MUI_CustomClass *pagerClass =
      MUI_CreateCustomClass(nullptr, MUIC_Area, nullptr, sizeof(PagerData), PagerDispatcher);
  Object *pager = NewObject(pagerClass->mcc_Class, nullptr, TAG_DONE);
  Object *field = MUI_NewObject(MUIC_String, MUIA_String_Contents, "ab", TAG_DONE);
  Screen *ui = new Screen(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, pager,
                                        MUIA_Group_Child, field, TAG_DONE),
                          300, 40);
  void TearDown() override {
    // The screen goes first because a class may be deleted only when no objects of it remain.
    delete ui;
    MUI_DeleteCustomClass(pagerClass);
  }
  std::string contents() const {
    return reinterpret_cast<const char *>(xget(field, MUIA_String_Contents));
  }
  int spaces() const {
    return static_cast<PagerData *>(INST_DATA(pagerClass->mcc_Class, pager))->spaces;
  }
  // One press of the space bar is sent in both its forms, the raw key that the pager's handler
  // looks for and the character that a field inserts. Which of them has an effect depends on the
  // active object.
  void typeSpace() {
    ui->display().key(ui->window(), 0x40);
    ui->display().type(ui->window(), " ");
    ui->run();
  }
};

TEST_F(StringUi, SpaceTurnsThePageUntilTheFieldIsActive) {
  typeSpace();
  EXPECT_EQ(spaces(), 1);
  EXPECT_EQ(contents(), "ab");
  ui->click(field);
  ui->run();
  EXPECT_EQ(xget(ui->win, MUIA_Window_ActiveObject), reinterpret_cast<IPTR>(field));
  // Now the field is active, so the pager's count stays at 1 in spite of its handler's priority of
  // 100.
  typeSpace();
  EXPECT_EQ(spaces(), 1);
  // No run is needed here: typeSpace queues its input behind this click and then handles them in
  // order.
  ui->display().click(ui->window(), _mleft(pager) + 2,
                      _mtop(pager) + 2);  // elsewhere: the field lets go
  typeSpace();
  EXPECT_EQ(spaces(), 2);
  EXPECT_EQ(xget(ui->win, MUIA_Window_ActiveObject), 0u);
  // Of the three spaces typed only the middle one reached the field: "ab" plus one is 3
  // characters. Where it went depends on the clicked spot, so the next check just looks for it.
  EXPECT_EQ(contents().size(), 3u);
  EXPECT_EQ(contents().find(' ') != std::string::npos, true);
}

TEST_F(StringUi, EditingKeysAndAcknowledge) {
  Recorder ack(field, MUIA_String_Acknowledge);
  Recorder edits(field, MUIA_String_Contents);
  ui->display().click(ui->window(), _mright(field) - 2, _mtop(field) + 3);  // cursor after "ab"
  // With | as the cursor, the contents go from "ab|" to "abcé|", then "abc|é" after left, "ab|é"
  // after backspace, "|abé" after home and "bé" after delete. The two UTF-8 bytes become the
  // single byte E9, so one step left passes the whole letter.
  ui->display().type(ui->window(), "c\xC3\xA9");  // é arrives as ISO-8859-1
  ui->display().key(ui->window(), 0x4F);          // left
  ui->display().key(ui->window(), 0x41);          // backspace: the c goes
  ui->display().key(ui->window(), 0x70);          // home
  ui->display().key(ui->window(), 0x46);          // delete: the a goes
  ui->run();
  EXPECT_EQ(contents(), "b\xE9");
  EXPECT_FALSE(edits.values.empty());
  EXPECT_TRUE(ack.values.empty());
  ui->display().key(ui->window(), 0x44);  // Return
  ui->run();
  // This has to stop the test on failure, as the next line reads values[0].
  ASSERT_EQ(ack.values.size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char *>(ack.values[0]), "b\xE9");
}

TEST_F(StringUi, ControlVPastesTheDesktopClipboardOnOneLine) {
  // The new line is dropped and the three bytes of the last character become a single question
  // mark, so "ab" grows to "abxy?".
  ui->display().setClipboardText(
      "x\ny\xE2\x82\xAC");  // a new line and a character beyond ISO-8859-1
  ui->display().click(ui->window(), _mright(field) - 2, _mtop(field) + 3);
  ui->display().key(ui->window(), 0x34, IEQUALIFIER_CONTROL);  // v
  ui->run();
  EXPECT_EQ(contents(), "abxy?");
}

TEST_F(StringUi, SetContentsIsCopiedAndShown) {
  std::string text = "Annotation";
  set(field, MUIA_String_Contents, text.c_str());
  // Changing the caller's string after the set would show through if the field had kept the
  // pointer.
  text = "gone";
  EXPECT_EQ(contents(), "Annotation");
  const uint32_t bg = PenColor(MPEN_SHINE);
  EXPECT_GT(ui->inkIn(field, bg), 20);
}

TEST(String, MaxLenLimitsTheContents) {
  // The limit counts the terminating zero, so 4 leaves room for three characters.
  Object *s =
      MUI_NewObject(MUIC_String, MUIA_String_MaxLen, 4, MUIA_String_Contents, "abcdef", TAG_DONE);
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(s, MUIA_String_Contents)), "abc");
  // This field was never put into a window or group, so the test disposes of it itself.
  MUI_DisposeObject(s);
}

}  // namespace

namespace {

struct Field {
  Object *field;
  Screen ui;
  explicit Field(Object *f)
      : field(f),
        ui(MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, f, TAG_DONE), 200,
           30) {}
  std::string contents() const {
    return reinterpret_cast<const char *>(xget(field, MUIA_String_Contents));
  }
  // The first and last columns of the field's inner box with text on them.
  std::pair<LONG, LONG> inked() const {
    // Both stay at -1 when no pixel has the text pen.
    LONG first = -1, last = -1;
    // Columns are scanned from left to right, so first is set once while last is overwritten by
    // each later column with text.
    for (LONG x = _mleft(field); x <= _mright(field); ++x)
      for (LONG y = _mtop(field); y <= _mbottom(field); ++y)
        if (ui.pixel(x, y) == PenColor(MPEN_TEXT)) {
          first = first < 0 ? x : first;
          last = x;
        }
    return {first, last};
  }
};

TEST(String, TypingAndPastingAddOnlyWhatTheAcceptListHolds) {
  Field f(MUI_NewObject(MUIC_String, MUIA_String_Accept, "0123456789-, ", TAG_DONE));
  f.ui.click(f.field);
  // The letters, the plus, the exclamation mark and the é are not in the list; what remains is
  // "1-3,5 " with its final space. The paste below loses its "a" in the same way.
  f.ui.display().type(f.ui.window(), "1-3,xyz+!5 \xC3\xA9");
  f.ui.run();
  EXPECT_EQ(f.contents(), "1-3,5 ");
  f.ui.display().setClipboardText("7a-9");
  f.ui.display().key(f.ui.window(), 0x34, IEQUALIFIER_CONTROL);
  f.ui.run();
  EXPECT_EQ(f.contents(), "1-3,5 7-9");
  set(f.field, MUIA_String_Contents, "page 2");  // the program's text is its own
  EXPECT_EQ(f.contents(), "page 2");
}

TEST(String, RightFormatPutsTheTextAtTheRightEdgeWhileItFits) {
  Field left(MUI_NewObject(MUIC_String, MUIA_String_Contents, "42", TAG_DONE));
  Field right(MUI_NewObject(MUIC_String, MUIA_String_Contents, "42", MUIA_String_Format,
                            MUIV_String_Format_Right, TAG_DONE));
  const auto [l1, l2] = left.inked();
  const auto [r1, r2] = right.inked();
  // Without these two checks an empty field's -1 would pass the distance test for the left edge.
  ASSERT_GE(l1, 0);
  ASSERT_GE(r1, 0);
  EXPECT_LT(l1 - _mleft(left.field), 8);
  EXPECT_LT(_mright(right.field) - r2, 8);
  EXPECT_GT(r1 - l1, _mwidth(right.field) / 2);
  EXPECT_EQ(r2 - r1, l2 - l1);  // the same text, moved
  set(right.field, MUIA_String_Contents, std::string(60, '9').c_str());
  // The new text has to be drawn before inked reads the pixels again.
  right.ui.run();
  EXPECT_LT(right.inked().first - _mleft(right.field), 8);  // too long: it starts at the left
}

}  // namespace
