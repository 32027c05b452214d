// Test helpers: a probe class that logs the methods it gets, over the shared headless screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display/headless/headless.h"
#include "host/mui.h"
#include "tests/harness/screen.h"

namespace toolkit_test {

// Every probe appends "<name>:<method>" here.
std::vector<std::string> &Log();
void ClearLog();
// Entries of the log that start with prefix, in order.
std::vector<std::string> LogOf(const std::string &prefix);

struct ProbeData {
  const char *name;
  LONG width, height;  // asked minimum size
  ULONG eat;           // HandleEvent answer
};
#define PROBE_Name 0x8f000001
#define PROBE_Width 0x8f000002
#define PROBE_Height 0x8f000003
#define PROBE_Eat 0x8f000004
#define PROBE_Value 0x8f000005  // set and notified, stored nowhere

MUI_CustomClass *ProbeClass();
Object *Probe(const char *name, LONG w = 20, LONG h = 10);

inline bool Shown(Object *o) {
  return (_flags(o) & MADF_SHOWN) != 0;
}

using harness::Screen;

}  // namespace toolkit_test
