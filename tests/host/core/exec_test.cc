// Lists, signals, semaphores and ports against real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/exec.h"

namespace {

// Exercises the lists, signals, semaphores, ports and memory pools of the exec layer, using real
// threads wherever one task has to wake or exclude another. Each thread gets a task of its own
// from FindTask, and signals are sent to that task. Atomics publish pointers and stages between
// threads, and each thread is joined before the objects it uses go out of scope. This helper lists
// node types from head to tail, which the list tests use as identities.
std::vector<int> names(List *l) {
  std::vector<int> out;
  // The end marker is the node without a successor, so testing ln_Succ stops the walk before the
  // marker is taken for an entry.
  for (Node *n = l->lh_Head; n->ln_Succ; n = n->ln_Succ)
    out.push_back(n->ln_Type);
  return out;
}

TEST(Lists, EnqueueGoesBeforeLowerAndBehindEqualPriority) {
  List l;
  NewList(&l);
  struct {
    BYTE pri;
    UBYTE id;
  } in[] = {{0, 1}, {5, 2}, {0, 3}, {-3, 4}, {5, 5}, {-128, 6}, {127, 7}};
  Node nodes[7] = {};
  for (int i = 0; i < 7; ++i) {
    nodes[i].ln_Pri = in[i].pri;
    nodes[i].ln_Type = in[i].id;
    Enqueue(&l, &nodes[i]);
  }
  // 127 leads and -128 ends the list. Nodes 2 and 5 share priority 5 and keep their order of
  // arrival, as do 1 and 3 at priority 0.
  EXPECT_EQ(names(&l), (std::vector<int>{7, 2, 5, 1, 3, 4, 6}));
}

TEST(Lists, HeadTailInsertRemove) {
  List l;
  NewList(&l);
  EXPECT_TRUE(IsListEmpty(&l));
  EXPECT_EQ(RemHead(&l), nullptr);
  EXPECT_EQ(RemTail(&l), nullptr);
  Node a{}, b{}, c{}, d{};
  a.ln_Type = 1, b.ln_Type = 2, c.ln_Type = 3, d.ln_Type = 4;
  AddTail(&l, &b);
  AddHead(&l, &a);
  AddTail(&l, &d);
  // The last argument is the node to insert behind, so c lands between b and d.
  Insert(&l, &c, &b);
  EXPECT_EQ(names(&l), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(GetSucc(&d), nullptr);
  EXPECT_EQ(GetPred(&a), nullptr);
  Remove(&b);
  EXPECT_EQ(RemTail(&l), &d);
  EXPECT_EQ(RemHead(&l), &a);
  EXPECT_EQ(names(&l), (std::vector<int>{3}));
  MinList ml;
  NewList(&ml);
  MinNode m1{}, m2{};
  AddTail(&ml, &m1);
  AddHead(&ml, &m2);
  EXPECT_EQ(GetHead(&ml), &m2);
  EXPECT_EQ(GetTail(&ml), &m1);
}

TEST(Signals, AreStickyUntilWaitedFor) {
  Task *me = FindTask(nullptr);
  BYTE bit = AllocSignal(-1);
  ASSERT_GE(bit, 16);
  ULONG mask = 1UL << bit;
  // Both signals are sent before anything waits. Wait returns at once with the one it was asked
  // for and clears it; CTRL_D was not in the mask and stays pending.
  Signal(me, mask | SIGBREAKF_CTRL_D);
  EXPECT_EQ(Wait(mask | SIGBREAKF_CTRL_C), mask);
  EXPECT_EQ(SetSignal(0, 0) & (mask | SIGBREAKF_CTRL_D), SIGBREAKF_CTRL_D);
  // SetSignal returns the old signals and changes those in its second argument, so this call still
  // reports CTRL_D while clearing it. With 0, 0 it only reads.
  EXPECT_EQ(SetSignal(0, SIGBREAKF_CTRL_D) & SIGBREAKF_CTRL_D, SIGBREAKF_CTRL_D);
  EXPECT_EQ(SetSignal(0, 0) & SIGBREAKF_CTRL_D, 0u);
  FreeSignal(bit);
  // Asking for a given bit succeeds while it is free and yields -1 once it is taken.
  EXPECT_EQ(AllocSignal(bit), bit);
  EXPECT_EQ(AllocSignal(bit), -1);
  FreeSignal(bit);
}

TEST(Signals, WaitWakesForAnotherThread) {
  Task *main = FindTask(nullptr);
  std::atomic<Task *> worker{nullptr};
  std::thread t([&] {
    worker = FindTask(nullptr);
    Signal(main, SIGBREAKF_CTRL_E);
    EXPECT_EQ(Wait(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
  });
  // The worker stores its task before it signals, so the pointer is set by the time this returns.
  EXPECT_EQ(Wait(SIGBREAKF_CTRL_E), SIGBREAKF_CTRL_E);
  EXPECT_NE(worker.load(), main);
  Signal(worker, SIGBREAKF_CTRL_C);
  t.join();
  Signal(worker, SIGBREAKF_CTRL_C);  // ended task: dropped
}

// Wakes are counted under the mutex, so a wake that comes before block() is not lost: block() then
// finds the count above zero and returns at once.
struct CountingSource : host::WakeSource {
  std::mutex m;
  std::condition_variable cv;
  int wakes = 0, blocks = 0;
  void block() override {
    std::unique_lock g(m);
    ++blocks;
    cv.wait(g, [&] { return wakes > 0; });
    --wakes;
  }
  void wake() override {
    std::lock_guard g(m);
    ++wakes;
    cv.notify_all();
  }
};

TEST(Signals, WaitUsesTheTasksWakeSource) {
  CountingSource source;
  Task *main = FindTask(nullptr);
  host::SetWakeSource(main, &source);
  std::thread t([&] { Signal(main, SIGBREAKF_CTRL_F); });
  EXPECT_EQ(Wait(SIGBREAKF_CTRL_F), SIGBREAKF_CTRL_F);
  // The thread's Signal may still be calling into source, so it is joined before source is
  // detached and destroyed.
  t.join();
  host::SetWakeSource(main, nullptr);
}

TEST(Semaphores, AreRecursivePerTaskAndWakeAWaiter) {
  SignalSemaphore sem;
  InitSemaphore(&sem);
  ObtainSemaphore(&sem);
  EXPECT_TRUE(AttemptSemaphore(&sem));
  // One of the two holds is given back, so the main task still owns the semaphore when the thread
  // tries it.
  ReleaseSemaphore(&sem);
  std::atomic<int> stage{0};
  std::thread t([&] {
    EXPECT_FALSE(AttemptSemaphore(&sem));
    stage = 1;
    ObtainSemaphore(&sem);  // blocks until the main task lets go
    stage = 2;
    ReleaseSemaphore(&sem);
  });
  while (stage.load() < 1)
    std::this_thread::yield();
  EXPECT_EQ(stage.load(), 1);
  ReleaseSemaphore(&sem);
  t.join();
  EXPECT_EQ(stage.load(), 2);
  EXPECT_TRUE(AttemptSemaphore(&sem));
  ReleaseSemaphore(&sem);
}

TEST(Semaphores, ExcludeAcrossManyTasks) {
  SignalSemaphore sem;
  InitSemaphore(&sem);
  long counter = 0;  // guarded by sem alone
  std::vector<std::thread> tasks;
  for (int t = 0; t < 4; ++t)
    tasks.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        ObtainSemaphore(&sem);
        ObtainSemaphore(&sem);  // nested
        ++counter;
        ReleaseSemaphore(&sem);
        ReleaseSemaphore(&sem);
      }
    });
  for (auto &t : tasks)
    t.join();
  EXPECT_EQ(counter, 4000);
  EXPECT_EQ(sem.ss_Owner, nullptr);
}

TEST(Ports, MessagesTravelAndComeBack) {
  MsgPort *reply = CreateMsgPort();
  ASSERT_NE(reply, nullptr);
  std::atomic<MsgPort *> server{nullptr};
  std::thread t([&] {
    MsgPort *p = CreateMsgPort();
    p->mp_Node.ln_Name = const_cast<char *>("test.port");
    AddPort(p);
    // The pointer is published after AddPort, so the main task does not search before the name can
    // be found.
    server = p;
    // WaitPort returns the first message but leaves it queued; GetMsg is what takes it off.
    Message *m = WaitPort(p);
    EXPECT_EQ(GetMsg(p), m);
    ReplyMsg(m);
    RemPort(p);
    DeleteMsgPort(p);
  });
  while (!server.load())
    std::this_thread::yield();
  // No other task may remove the port between finding it and putting the message on it.
  Forbid();
  MsgPort *found = FindPort("test.port");
  Message msg{};
  msg.mn_ReplyPort = reply;
  if (found)
    PutMsg(found, &msg);
  Permit();
  ASSERT_EQ(found, server.load());
  EXPECT_EQ(WaitPort(reply), &msg);
  EXPECT_EQ(GetMsg(reply), &msg);
  EXPECT_EQ(msg.mn_Node.ln_Type, NT_REPLYMSG);
  t.join();
  EXPECT_EQ(FindPort("test.port"), nullptr);
  DeleteMsgPort(reply);
}

TEST(Memory, VecAndPools) {
  auto *v = static_cast<unsigned char *>(AllocVec(64, MEMF_CLEAR));
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(v[i], 0);
  FreeVec(v);
  FreeVec(nullptr);
  APTR pool = CreatePool(MEMF_SHARED | MEMF_CLEAR, 0x100000, 0x10000);
  void *a = AllocPooled(pool, 100);
  // 0x20000 bytes exceed the pool's threshold of 0x10000, while the first request lies far below
  // it.
  void *b = AllocPooled(pool, 0x20000);
  ASSERT_TRUE(a && b);
  FreePooled(pool, a, 100);
  int foreign;
  FreePooled(pool, &foreign, 4);  // not the pool's: left alone
  DeletePool(pool);               // frees b
}

}  // namespace
