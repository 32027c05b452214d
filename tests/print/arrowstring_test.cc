// The arrow-string gadget: steps, the minimum, typing, and its number as MUIA_String_Integer.
#include "printing_test.h"

#include "print/arrowstring_class.h"

namespace {

// Holds one arrow-string gadget and records what it announces, so a test can check its value and
// its notifications together. Two notifications share one hook, which tells them apart by the
// attribute passed as its first argument. They arrive during the call that causes them, so no
// window or event loop is needed. The hook points back to this struct, which therefore must not be
// copied or moved.
struct Arrows {
  Object *obj;
  std::vector<IPTR> seen;  // MUIA_String_Integer as notified
  int changed = 0;         // MUIA_ArrowString_Changed notifications

  Arrows() {
    obj = NewObject(getArrowStringClass(), nullptr, TAG_DONE);
    // The unary plus turns the lambda into a plain function pointer, which can then be cast to
    // HOOKFUNC.
    hook.h_Entry = reinterpret_cast<HOOKFUNC>(+[](Hook *h, Object *, IPTR *args) -> IPTR {
      auto *self = static_cast<Arrows *>(h->h_Data);
      if (args[0] == MUIA_String_Integer)
        self->seen.push_back(args[1]);
      else
        self->changed++;
      return 0;
    });
    hook.h_Data = this;
    // The 4 counts the arguments after it. MUIV_TriggerValue is replaced by the new number, which
    // the hook finds in args[1].
    DoMethod(obj, MUIM_Notify, MUIA_String_Integer, MUIV_EveryTime, obj, 4, MUIM_CallHook, &hook,
             MUIA_String_Integer, MUIV_TriggerValue);
    DoMethod(obj, MUIM_Notify, MUIA_ArrowString_Changed, TRUE, obj, 4, MUIM_CallHook, &hook,
             MUIA_ArrowString_Changed, TRUE);
  }
  ~Arrows() { MUI_DisposeObject(obj); }
  // NextObject() moves the state on, so child(2) takes three steps. Child 0 is the text field, 1
  // the arrow up and 2 the arrow down.
  Object *child(int n) const {
    auto *kids = reinterpret_cast<MinList *>(xget(obj, MUIA_Group_ChildList));
    Object *state = reinterpret_cast<Object *>(kids->mlh_Head), *o = nullptr;
    for (int i = 0; i <= n; i++)
      o = NextObject(&state);
    return o;
  }
  std::string text() const {
    return reinterpret_cast<const char *>(xget(child(0), MUIA_String_Contents));
  }
  IPTR value() const { return xget(obj, MUIA_String_Integer); }
  Hook hook{};
};

TEST(ArrowString, StepsUpAndStopsAtItsMinimum) {
  Arrows a;
  EXPECT_EQ(a.text(), "1");
  DoMethod(a.obj, MUIM_ArrowString_Decrease);
  EXPECT_EQ(a.value(), 1u);
  // A step down at the minimum of 1 is no change, so it announces nothing.
  EXPECT_EQ(a.changed, 0);
  DoMethod(a.obj, MUIM_ArrowString_Increase);
  DoMethod(a.obj, MUIM_ArrowString_Increase);
  EXPECT_EQ(a.text(), "3");
  EXPECT_EQ(a.seen, (std::vector<IPTR>{2, 3}));
  EXPECT_EQ(a.changed, 2);
  DoMethod(a.obj, MUIM_ArrowString_Decrease);
  EXPECT_EQ(a.value(), 2u);
}

TEST(ArrowString, TypingIsItsNumberAndOnlyDigitsStay) {
  Arrows a;
  set(a.child(0), MUIA_String_Contents, "0");
  // The minimum holds for steps only: a typed 0 is accepted and announced.
  EXPECT_EQ(a.value(), 0u);
  EXPECT_EQ(a.seen, std::vector<IPTR>{0});
  set(a.child(0), MUIA_String_Contents, "1x2");
  // The x is filtered out of the field's own text as well, not just skipped when the number is
  // read.
  EXPECT_EQ(a.text(), "12");
  EXPECT_EQ(a.value(), 12u);
  set(a.obj, MUIA_String_Integer, 7);
  EXPECT_EQ(a.text(), "7");
  set(a.child(0), MUIA_String_Acknowledge, "7");  // Return in the field
  // Neither typing nor setting the number counted as changed; only Return did.
  EXPECT_EQ(a.changed, 1);
}

TEST(ArrowString, APressOnAnArrowSteps) {
  Arrows a;
  set(a.child(1), MUIA_Pressed, TRUE);
  // A press on the arrow has the effect of the step method: 1 goes to 2, and the other arrow
  // brings it back.
  EXPECT_EQ(a.value(), 2u);
  set(a.child(2), MUIA_Pressed, TRUE);
  EXPECT_EQ(a.value(), 1u);
}

}  // namespace
