// The program's start as far as the tests need it: the support library started, the
// headless display chosen and the program's classes made before the first test, deleted
// after the last. Register it once per test program with AddGlobalTestEnvironment.
#pragma once

#include <gtest/gtest.h>

namespace harness {

class Classes : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace harness
