// Object model and notification rules.
#include "fixture.h"

using namespace toolkit_test;

namespace {

// Counts calls of a hook made by notifications and keeps the last value.
struct Counter {
  Hook hook{};
  int calls = 0;
  IPTR last = 0;
  Counter() {
    // A lambda that captures nothing converts to the plain function pointer h_Entry needs, so the
    // counter is reached through h_Data instead of a capture.
    hook.h_Entry = [](Hook *h, APTR, APTR msg) -> IPTR {
      auto *c = static_cast<Counter *>(h->h_Data);
      c->calls++;
      // msg points at the parameters that follow the hook in the notification. The first of them
      // is read as an IPTR, so a notification using this hook must pass at least one.
      c->last = *static_cast<IPTR *>(msg);
      return 0;
    };
    // The hook keeps the address of this counter, so a Counter must not be copied or moved once a
    // notification uses it.
    hook.h_Data = this;
  }
};

// The 3 counts what follows it: the method ID, the hook and the value, which MUIV_TriggerValue
// replaces with the new attribute value. The hook is passed by address, so the counter has to live
// as long as the notification can fire.
void notifyHook(Object *src, ULONG attr, IPTR trigger, Counter &c) {
  DoMethod(src, MUIM_Notify, attr, trigger, MUIV_Notify_Self, 3, MUIM_CallHook, &c.hook,
           MUIV_TriggerValue);
}

}  // namespace

TEST(Object, CallsOnNullDoNothing) {
  // The 7 is a marker: it shows that a get on a null object leaves the caller's storage alone and
  // does not write a zero there.
  LONG v = 7;
  EXPECT_EQ(DoMethod(nullptr, MUIM_Draw, 0), 0u);
  EXPECT_EQ(set(nullptr, MUIA_ShowMe, FALSE), 0u);
  EXPECT_EQ(nnset(nullptr, MUIA_ShowMe, FALSE), 0u);
  EXPECT_EQ(get(nullptr, MUIA_Width, &v), 0u);
  EXPECT_EQ(v, 7);
  MUI_DisposeObject(nullptr);
}

TEST(Object, GetAnswersOnlyForKnownAttributes) {
  Object *o = MUI_NewObject(MUIC_Notify, MUIA_UserData, 42, TAG_DONE);
  LONG v = -1;
  EXPECT_TRUE(get(o, MUIA_UserData, &v));
  EXPECT_EQ(v, 42);
  // Reset to a marker value, so that a write by the failing get below would show.
  v = -1;
  EXPECT_FALSE(get(o, 0x8e000001, &v));
  EXPECT_EQ(v, -1);
  MUI_DisposeObject(o);
}

TEST(Object, CustomClassOfCustomClassReachesEverySuperclass) {
  // Static, because the dispatcher lambda captures nothing and can only reach variables of static
  // storage. It is zeroed separately so that a repeated run in the same process starts from 0
  // again.
  static int baseCalls;
  baseCalls = 0;
  MUI_CustomClass *base = MUI_CreateCustomClass(nullptr, MUIC_Notify, nullptr, sizeof(int),
                                                [](IClass *cl, Object *obj, Msg msg) -> IPTR {
                                                  // Answered here without a super call. The count is
                                                  // also the method's result, so the first call
                                                  // through an object returns 1.
                                                  if (msg->MethodID == 0x8e000010)
                                                    return ++baseCalls;
                                                  return DoSuperMethodA(cl, obj, msg);
                                                });
  // The superclass is given as a class pointer, with null in the place of the class name.
  MUI_CustomClass *sub = MUI_CreateCustomClass(
      nullptr, nullptr, base, sizeof(int), [](IClass *cl, Object *obj, Msg msg) -> IPTR {
        if (msg->MethodID == OM_NEW) {
          // During OM_NEW obj is not yet the new instance. The superclass has to create it first,
          // and the instance data is then looked up from the returned object, which may be null.
          Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
          if (o)
            *static_cast<int *>(INST_DATA(cl, o)) = 5;
          return reinterpret_cast<IPTR>(o);
        }
        return DoSuperMethodA(cl, obj, msg);
      });
  Object *o = NewObject(sub->mcc_Class, nullptr, MUIA_UserData, 9, TAG_DONE);
  ASSERT_TRUE(o);
  // Both classes reserve an int of their own. INST_DATA picks the part that belongs to the class
  // it is given, so this reads the 5 stored by the subclass.
  EXPECT_EQ(*static_cast<int *>(INST_DATA(sub->mcc_Class, o)), 5);
  EXPECT_EQ(DoMethod(o, 0x8e000010), 1u);
  EXPECT_EQ(xget(o, MUIA_UserData), 9u);
  // Teardown runs from the leaf up: first the object, then its class, then the base. Asking for
  // the base first has to fail and leave it usable.
  EXPECT_FALSE(MUI_DeleteCustomClass(base));  // still has a subclass
  MUI_DisposeObject(o);
  EXPECT_TRUE(MUI_DeleteCustomClass(sub));
  EXPECT_TRUE(MUI_DeleteCustomClass(base));
}

TEST(Notify, FiresOnExactValueOrEveryTimeAndCarriesTheValue) {
  Object *o = MUI_NewObject(MUIC_Notify, TAG_DONE);
  Counter every, exact;
  notifyHook(o, PROBE_Value, MUIV_EveryTime, every);
  notifyHook(o, PROBE_Value, 3, exact);
  set(o, PROBE_Value, 2);
  set(o, PROBE_Value, 3);
  // Setting 2 and then 3 fires the unconditional notification twice, the last time with 3, while
  // the one waiting for 3 fires once.
  EXPECT_EQ(every.calls, 2);
  EXPECT_EQ(every.last, 3u);
  EXPECT_EQ(exact.calls, 1);
  MUI_DisposeObject(o);
}

TEST(Notify, NoNotifyAndNoNotifySetAreSilent) {
  Object *o = MUI_NewObject(MUIC_Notify, TAG_DONE);
  Counter c;
  notifyHook(o, MUIA_UserData, MUIV_EveryTime, c);
  nnset(o, MUIA_UserData, 1);
  DoMethod(o, MUIM_NoNotifySet, MUIA_UserData, 2);
  EXPECT_EQ(c.calls, 0);
  EXPECT_EQ(xget(o, MUIA_UserData), 2u);
  // An ordinary set at the end proves that the notification was in place all along, so the zero
  // count above comes from the silent calls.
  DoMethod(o, MUIM_Set, MUIA_UserData, 4);
  EXPECT_EQ(c.calls, 1);
  MUI_DisposeObject(o);
}

TEST(Notify, NestedNotificationsRunInsideTheSet) {
  Object *a = MUI_NewObject(MUIC_Notify, TAG_DONE);
  Object *b = MUI_NewObject(MUIC_Notify, TAG_DONE);
  Counter c;
  // Here the 3 covers MUIM_Set, the attribute and the value. Setting 11 on a therefore sets 11 on
  // b, and that set fires b's own notification.
  DoMethod(a, MUIM_Notify, MUIA_UserData, MUIV_EveryTime, b, 3, MUIM_Set, MUIA_UserData,
           MUIV_TriggerValue);
  notifyHook(b, MUIA_UserData, MUIV_EveryTime, c);
  set(a, MUIA_UserData, 11);
  EXPECT_EQ(c.calls, 1);  // already done when the outer set returns
  EXPECT_EQ(c.last, 11u);
  // a goes first because its notification still names b as the target.
  MUI_DisposeObject(a);
  MUI_DisposeObject(b);
}

TEST(Group, SetsReachChildrenInOrderWithTheSameListButFireOnlyOnTheSource) {
  Object *c1 = MUI_NewObject(MUIC_Area, TAG_DONE);
  Object *c2 = MUI_NewObject(MUIC_Area, TAG_DONE);
  Object *g = MUI_NewObject(MUIC_Group, MUIA_Group_Child, c1, MUIA_Group_Child, c2, TAG_DONE);
  Counter onGroup, onChild;
  notifyHook(g, MUIA_UserData, MUIV_EveryTime, onGroup);
  notifyHook(c2, MUIA_UserData, MUIV_EveryTime, onChild);
  set(g, MUIA_UserData, 5);
  EXPECT_EQ(xget(c1, MUIA_UserData), 5u);
  EXPECT_EQ(xget(c2, MUIA_UserData), 5u);
  EXPECT_EQ(onGroup.calls, 1);
  // c2 took the value 5, yet its notification stayed quiet: a set forwarded by the group stores
  // the value without firing on the child.
  EXPECT_EQ(onChild.calls, 0);

  // A child that rewrites a tag of the shared list: later siblings see the new list.
  static MUI_CustomClass *eater = MUI_CreateCustomClass(
      nullptr, MUIC_Area, nullptr, 0, [](IClass *cl, Object *obj, Msg msg) -> IPTR {
        // The tag is blanked before the super call, in the caller's own list and not in a copy.
        // Since e comes before c3 in the group, c3 finds no MUIA_UserData and keeps 0.
        if (msg->MethodID == OM_SET)
          if (TagItem *t = FindTagItem(MUIA_UserData, reinterpret_cast<opSet *>(msg)->ops_AttrList))
            t->ti_Tag = TAG_IGNORE;
        return DoSuperMethodA(cl, obj, msg);
      });
  Object *e = NewObject(eater->mcc_Class, nullptr, TAG_DONE);
  Object *c3 = MUI_NewObject(MUIC_Area, TAG_DONE);
  Object *g2 = MUI_NewObject(MUIC_Group, MUIA_Group_Child, e, MUIA_Group_Child, c3, TAG_DONE);
  set(g2, MUIA_UserData, 8);
  EXPECT_EQ(xget(c3, MUIA_UserData), 0u);

  // Switching forwarding off in the same list already holds for the tags beside it: the group
  // takes 6 and the child stays at 5.
  SetAttrs(g, MUIA_Group_Forward, FALSE, MUIA_UserData, 6, TAG_DONE);
  EXPECT_EQ(xget(g, MUIA_UserData), 6u);
  EXPECT_EQ(xget(c1, MUIA_UserData), 5u);
  // The children go with their groups, so they are not disposed of one by one.
  MUI_DisposeObject(g);
  MUI_DisposeObject(g2);
}

TEST(Group, CreationTagsAreNotPassedToChildren) {
  Object *c = MUI_NewObject(MUIC_Area, TAG_DONE);
  Object *g = MUI_NewObject(MUIC_Group, MUIA_UserData, 3, MUIA_Group_Child, c, TAG_DONE);
  EXPECT_EQ(xget(c, MUIA_UserData), 0u);
  EXPECT_EQ(xget(c, MUIA_Parent), reinterpret_cast<IPTR>(g));
  MUI_DisposeObject(g);
}

TEST(Group, RemovingANonMemberDoesNothing) {
  Object *c = MUI_NewObject(MUIC_Area, TAG_DONE);
  Object *g = MUI_NewObject(MUIC_Group, TAG_DONE);
  // The removal is tried before the child was added and again after it was taken out. Both times
  // it must answer FALSE.
  EXPECT_FALSE(DoMethod(g, OM_REMMEMBER, c));
  EXPECT_TRUE(DoMethod(g, OM_ADDMEMBER, c));
  EXPECT_TRUE(DoMethod(g, OM_REMMEMBER, c));
  EXPECT_FALSE(DoMethod(g, OM_REMMEMBER, c));
  // After its removal the child belongs to no group, so it needs a disposal of its own.
  MUI_DisposeObject(c);
  MUI_DisposeObject(g);
}
