// What another thread may do while the main thread lays out and scrolls: read geometry,
// set attributes of a view, push methods. Run under the thread sanitizer to be meaningful.
#include <atomic>
#include <thread>

#include "fixture.h"

using namespace toolkit_test;

TEST(Threads, GeometryReadsSetsAndPushesFromAnotherThreadWhileScrolling) {
  Object *vg = MUI_NewObject(MUIC_Virtgroup, TAG_DONE);
  std::vector<Object *> kids;
  for (int i = 0; i < 50; ++i) {
    kids.push_back(Probe("k", 50, 100));
    DoMethod(vg, OM_ADDMEMBER, kids.back());
  }
  Object *pop =
      MUI_NewObject(MUIC_Group, MUIA_Group_Child, MUI_NewObject(MUIC_Area, TAG_DONE), TAG_DONE);
  DoMethod(vg, OM_ADDMEMBER, pop);
  Screen a(vg, 100, 200, Screen::closed);
  set(a.win, MUIA_Window_Open, TRUE);
  std::atomic<bool> stop{false};
  std::atomic<long> pushes{0};
  std::thread render([&] {
    while (!stop) {
      for (Object *k : kids) {
        LONG top = 0, h = 0;
        get(k, MUIA_TopEdge, &top);
        get(k, MUIA_Height, &h);
        (void)_mleft(k);
        set(k, PROBE_Value, top + h);
      }
      set(pop, PROBE_Value, 1);  // a group passes it on to its child
      DoMethod(_app(kids[0]), MUIM_Application_PushMethod, kids[0], 3, MUIM_NoNotifySet,
               PROBE_Value, 1);
      pushes++;
    }
  });
  for (int i = 0; i < 200; ++i) {
    set(vg, MUIA_Virtgroup_Top, (i * 37) % 5000);
    if (i % 20 == 0) {
      DoMethod(vg, MUIM_Group_InitChange);
      DoMethod(vg, MUIM_Group_ExitChange2, 1);
    }
    a.round();
  }
  while (pushes.load() == 0)
    std::this_thread::yield();
  stop = true;
  render.join();
  a.round();
  EXPECT_GT(pushes.load(), 0);
}
