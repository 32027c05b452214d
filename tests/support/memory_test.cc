// Start-up and the guarded pool: guards, double frees, sizes and the report line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/system.h"

namespace {

// Exercises start-up and the guarded pool by taking blocks, damaging or releasing them, then
// reading the words around them and the lines reported. The fixture starts the pool only when
// there is none, so the pool and its statistics carry over between tests, while reports starts
// empty in each. The debug sink captures the fixture, so TearDown has to replace it before the
// fixture is destroyed. The InitSystem tests do without the fixture: one takes the pool down
// first, the next brings everything up.
class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!memoryPool)
      MemoryInit();
    host::SetDebugSink([this](const std::string &line) { reports.push_back(line); });
  }
  void TearDown() override { host::SetDebugSink({}); }
  std::vector<std::string> reports;
};

uint32_t wordAt(const void *p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

TEST_F(Pool, BlockLayoutAndSilentRelease) {
  EXPECT_EQ(mmalloc(0), nullptr);
  mfree(nullptr);
  auto *p = static_cast<unsigned char *>(mmalloc(13));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(wordAt(p - 16), 0xDEADBEEFu);
  EXPECT_EQ(wordAt(p - 12), 13u);
  EXPECT_EQ(wordAt(p + 13), 0xDEADBEEFu);  // offset 29 of the allocation: unaligned
  std::memset(p, 0x55, 13);
  mfree(p);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Pool, OverrunIsReportedAndTheBlockKept) {
  auto *p = static_cast<unsigned char *>(mmalloc(8));
  ASSERT_NE(p, nullptr);
  // The tail guard starts right at p + 8 with its low byte first, so this zero turns 0xdeadbeef
  // into 0xdeadbe00 in the report.
  p[8] = 0;  // one byte past the caller's bytes
  mfree(p);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("[Memory]: Invalid memory header! ptr = 0x"), std::string::npos);
  EXPECT_NE(reports[0].find("size = 8 head = 0xdeadbeef, tail = 0xdeadbe00"), std::string::npos)
      << reports[0];
  p[8] = 0xEF;  // repaired: the block is still live and now releases
  mfree(p);
  EXPECT_EQ(reports.size(), 1u);
  // An absolute zero, so every block taken earlier in this process must have been released by now.
  EXPECT_EQ(memoryStats().inuse, 0u);
}

TEST_F(Pool, DamagedSizeWordIsNotTrusted) {
  auto *p = static_cast<unsigned char *>(mmalloc(16));
  int32_t huge = 0x7fffff00;
  std::memcpy(p - 12, &huge, 4);
  mfree(p);  // must not read at p + huge
  ASSERT_EQ(reports.size(), 1u);
  int32_t sixteen = 16;
  // The true size has to be back before the second mfree, which finds the tail guard through it.
  std::memcpy(p - 12, &sixteen, 4);
  mfree(p);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Pool, DoubleFreeIsReportedWithTheFreedMark) {
  void *p = mmalloc(32);
  mfree(p);
  mfree(p);
  ASSERT_EQ(reports.size(), 1u);
  // The size still reads 32 after the first release; only the head guard has changed.
  EXPECT_NE(reports[0].find("size = 32 head = 0xabadcafe"), std::string::npos) << reports[0];
  int local;
  mfree(&local);  // never ours: reported, not read
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(Pool, SizesAreCheckedAndCallocClears) {
  auto *z = static_cast<unsigned char *>(mcalloc(3, 5));
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(z[i], 0);
  EXPECT_EQ(wordAt(z - 12), 15u);
  mfree(z);
  // The product would wrap around size_t, so it has to be refused before multiplying.
  EXPECT_EQ(mcalloc(SIZE_MAX / 2, 4), nullptr);
  EXPECT_EQ(mmallocArray(65536, 65536), nullptr);  // beyond the 32-bit size word
  EXPECT_EQ(mmalloc(size_t(-1)), nullptr);         // a negative int passed in
  // This size fits a signed 32-bit word, but the 16 bytes in front and the 4-byte tail guard no
  // longer do.
  EXPECT_EQ(mmalloc(size_t(INT32_MAX)), nullptr);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Pool, StatisticsCountCallersBytes) {
  memoryResetPeak();
  MemoryStats before = memoryStats();
  void *a = mmalloc(100), *b = mmalloc(50);
  mfree(a);
  MemoryStats s = memoryStats();
  EXPECT_EQ(s.inuse, before.inuse + 50);
  // Both blocks were live together, 100 + 50; guards and headers are not counted, and releasing a
  // leaves the peak alone.
  EXPECT_EQ(s.peak, before.inuse + 150);
  EXPECT_EQ(s.allocations, before.allocations + 2);
  mfree(b);
}

TEST_F(Pool, TwoTasksShareThePool) {
  auto work = [] {
    for (int i = 0; i < 2000; ++i) {
      auto *p = static_cast<unsigned char *>(mmalloc(size_t(1 + i % 300)));
      ASSERT_NE(p, nullptr);
      // Writes the last byte of the block, right before the tail guard: for i = 299 the size is
      // 300 and the index 299.
      p[i % 300] = 1;
      mfree(p);
    }
  };
  MemoryStats before = memoryStats();
  std::thread render(work);
  work();
  render.join();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(memoryStats().inuse, before.inuse);
  EXPECT_EQ(memoryStats().allocations, before.allocations + 4000);
}

TEST(InitSystem, WithoutMuimasterOnlyTheFirstMessageAndNoPool) {
  MemoryExit();  // as at start: no pool yet
  host::SetLibraryMissing("muimaster.library", true);
  char arg0[] = "qiro";
  char *argv[] = {arg0, nullptr};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(InitSystem(1, argv));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open muimaster.library.\n");
  EXPECT_EQ(memoryPool, nullptr);
  EXPECT_EQ(mmalloc(10), nullptr);
  EXPECT_EQ(CyberGfxBase, nullptr);
  // The setting outlives this test, so it must be undone or the next InitSystem would fail too.
  host::SetLibraryMissing("muimaster.library", false);
}

TEST(InitSystem, OpensLibrariesTimerAndPool) {
  char arg0[] = "qiro", arg1[] = "NewApp";
  char *argv[] = {arg0, arg1, nullptr};
  testing::internal::CaptureStderr();
  ASSERT_TRUE(InitSystem(2, argv));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(MUIMasterBase, nullptr);
  EXPECT_NE(CyberGfxBase, nullptr);
  EXPECT_NE(memoryPool, nullptr);
  EXPECT_EQ(timer_initialized, 1);
  EXPECT_NE(TimerBase, nullptr);
  EXPECT_EQ(__argc, 2);
  __timerGStart();
  float ms = __timerGGet(1000.0);
  // Zero is accepted, because start and reading can fall on the same clock tick.
  EXPECT_GE(ms, 0.0f);
  __timerGlobalStart();
  EXPECT_GE(__timerGlobalGet(1.0), 0.0f);
  EXPECT_GT(__timerGetTime(), 0.0);
}

}  // namespace
