// What the program copies through the clipboard device reaches the desktop clipboard.
#include "host/display/headless/headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/clipboard.h"

// Writes Latin letters beyond ASCII through the program's clipboard call and expects the same
// UTF-8 bytes on the headless display's clipboard, with CLIPS: pointed at a directory of its own.
TEST(DesktopClipboard, CopiedTextArrivesAsUtf8) {
  auto &d = qiro::display::HeadlessDisplay::get();
  const auto dir =
      std::filesystem::temp_directory_path() / ("qiro-display-clips-" + std::to_string(getpid()));
  setenv("QIRO_ASSIGN_CLIPS", dir.c_str(), 1);
  // The display object is shared, so text from an earlier test could otherwise satisfy the check
  // below.
  d.setClipboardText("");
  ASSERT_TRUE(
      clipboard_write_text("Gr\xC3\xBC\xC3\x9F"
                           "e",
                           0));
  EXPECT_EQ(d.clipboardText(),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  unsetenv("QIRO_ASSIGN_CLIPS");
  std::filesystem::remove_all(dir);
}
