/*
 * Readies the process for the tests: the support library first, then the headless display, then
 * the classes, whose creation must return -1.
 */
#include "tests/harness/classes.h"

#include "app/classes.h"
#include "host/display/headless/headless.h"
#include "support/system.h"

namespace harness {

void Classes::SetUp() {
  static char name[] = "qiro-tests";
  static char *argv[] = {name, nullptr};
  InitSystem(1, argv);
  qiro::display::HeadlessDisplay::get();
  ASSERT_EQ(createClasses(), -1);
}

void Classes::TearDown() {
  deleteClasses();
}

}  // namespace harness
