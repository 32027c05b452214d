// The push-method queue: order, delay on the virtual clock, withdrawal, disposed targets,
// pushes from other threads.
#include <thread>

#include "fixture.h"

using namespace toolkit_test;

namespace {

// The hook function captures nothing, so the record is kept in static storage. It outlives a test,
// and each test clears it first.
std::vector<IPTR> &runs() {
  static std::vector<IPTR> r;
  return r;
}

Hook recorder() {
  Hook h{};
  h.h_Entry = [](Hook *, APTR, APTR msg) -> IPTR {
    runs().push_back(*static_cast<IPTR *>(msg));
    return 0;
  };
  // The hook is returned by value. The pushes store the address of the caller's copy, which must
  // stay alive until the last round that may run them.
  return h;
}

}  // namespace

TEST(PushMethod, RunsInOrderAfterTheirDelayAndCanBeWithdrawn) {
  runs().clear();
  Screen a(MUI_NewObject(MUIC_Area, TAG_DONE), 200, 100, Screen::closed);
  Object *o = MUI_NewObject(MUIC_Notify, TAG_DONE);
  Hook h = recorder();
  DoMethod(a.app, MUIM_Application_PushMethod, o, 3, MUIM_CallHook, &h, 1);
  // The low byte of 0x9603 is the parameter count 3, and the bits above it hold the delay: 0x96 is
  // 150 milliseconds. The entry is still held back after 149 and runs once one more has passed.
  IPTR late = DoMethod(a.app, MUIM_Application_PushMethod, o, 0x9603, MUIM_CallHook, &h, 2);
  IPTR gone = DoMethod(a.app, MUIM_Application_PushMethod, o, 3, MUIM_CallHook, &h, 3);
  DoMethod(a.app, MUIM_Application_PushMethod, o, 3, MUIM_CallHook, &h, 4);
  EXPECT_NE(late, 0u);
  // Withdraws a single entry by the id its push returned, so 1 and 4 still run in the first round.
  DoMethod(a.app, MUIM_Application_UnpushMethod, 0, gone, 0);
  a.round();
  EXPECT_EQ(runs(), (std::vector<IPTR>{1, 4}));
  a.display().advance(149);
  a.round();
  EXPECT_EQ(runs().size(), 2u);
  a.display().advance(1);
  a.round();
  EXPECT_EQ(runs(), (std::vector<IPTR>{1, 4, 2}));
  MUI_DisposeObject(o);
}

TEST(PushMethod, EntriesOfADisposedTargetAreDropped) {
  runs().clear();
  Screen a(MUI_NewObject(MUIC_Area, TAG_DONE), 200, 100, Screen::closed);
  Object *o = MUI_NewObject(MUIC_Notify, TAG_DONE);
  Hook h = recorder();
  DoMethod(a.app, MUIM_Application_PushMethod, o, 3, MUIM_CallHook, &h, 1);
  DoMethod(a.app, MUIM_Application_PushMethod, o, 0x9603, MUIM_CallHook, &h, 2);
  MUI_DisposeObject(o);
  // 200 is beyond the delay of 150, so both entries would have been due by now had they outlived
  // their target.
  a.display().advance(200);
  a.round();
  EXPECT_TRUE(runs().empty());
}

TEST(PushMethod, PushesFromAnotherThreadArriveInOrderAndWakeTheMainTask) {
  runs().clear();
  Screen a(MUI_NewObject(MUIC_Area, TAG_DONE), 200, 100, Screen::closed);
  Object *o = MUI_NewObject(MUIC_Notify, TAG_DONE);
  Hook h = recorder();
  ULONG sigs = 0;
  // Fills sigs with the signals to wait for, which has to happen before Wait uses them.
  DoMethod(a.app, MUIM_Application_NewInput, &sigs);
  std::thread t([&] {
    for (IPTR i = 0; i < 100; ++i)
      DoMethod(a.app, MUIM_Application_PushMethod, o, 3, MUIM_CallHook, &h, i);
  });
  t.join();
  // The pushing thread has already ended here. Signals stay pending until they are waited for, so
  // Wait returns although the pushes came first.
  EXPECT_NE(Wait(sigs) & sigs, 0u);
  a.round();
  ASSERT_EQ(runs().size(), 100u);
  for (IPTR i = 0; i < 100; ++i)
    EXPECT_EQ(runs()[i], i);
  EXPECT_EQ(DoMethod(a.app, MUIM_Application_Method80429954, o, 0, 0), 0u);
  MUI_DisposeObject(o);
}
