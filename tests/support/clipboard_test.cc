// The clip bytes for texts of odd, even and no length, through the real clipboard device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/clipboard.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytes(const std::string &s) {
  return Bytes(s.begin(), s.end());
}

class Clip : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qiro-clips-" + std::to_string(getpid()));
    // Points the CLIPS: assign at a directory of this process, so the clip files land there and
    // not among the user's own.
    setenv("QIRO_ASSIGN_CLIPS", dir.c_str(), 1);
    host::SetClipboardSink([this](const std::string &text) { offered.push_back(text); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and must be gone before the fixture is.
    host::SetClipboardSink({});
    unsetenv("QIRO_ASSIGN_CLIPS");
    fs::remove_all(dir);
  }
  // The whole file of unit 0, or no bytes when it can't be opened.
  Bytes file() {
    std::ifstream in(dir / "0", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
  std::vector<std::string> offered;
};

TEST_F(Clip, TableOfTexts) {
  using namespace std::string_literals;
  // The clip is a FORM FTXT with the text twice, as CHRS and as UTF8. A chunk's length leaves out
  // its pad byte, but the FORM's length includes it: for "abc" 4 + (8 + 3 + 1) * 2 = 28 = 0x1c.
  // The s suffix keeps the zero bytes, which would otherwise end the string.
  struct Case {
    std::string text;
    std::string clip;
  } cases[] = {
      {"abc",
       "FORM\0\0\0\x1c"
       "FTXTCHRS\0\0\0\3abc\0UTF8\0\0\0\3abc\0"s},
      {"abcd",
       "FORM\0\0\0\x1c"
       "FTXTCHRS\0\0\0\4abcdUTF8\0\0\0\4abcd"s},
      {"",
       "FORM\0\0\0\x14"
       "FTXTCHRS\0\0\0\0UTF8\0\0\0\0"s},
      {"\xC3\xA9t\xC3\xA9",
       "FORM\0\0\0\x20"
       "FTXTCHRS\0\0\0\5\xC3\xA9t\xC3\xA9\0UTF8\0\0\0\5\xC3\xA9t\xC3\xA9\0"s},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(clipboard_write_text(c.text.c_str(), 0)) << c.text;
    EXPECT_EQ(host::ClipboardContents(PRIMARY_CLIP), bytes(c.clip)) << c.text;
    EXPECT_EQ(file(), bytes(c.clip)) << c.text;
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back(), c.text);
  }
  // The last text has five bytes: 8 for the FORM header and 32 for its contents.
  EXPECT_EQ(host::ClipboardContents(PRIMARY_CLIP).size(), 40u);
  EXPECT_EQ(offered.size(), 4u);
}

TEST_F(Clip, ReadBackThroughTheDevice) {
  ASSERT_TRUE(clipboard_write_text("hello", 0));
  IOClipReq io{};
  ASSERT_EQ(OpenDevice("clipboard.device", 0, reinterpret_cast<IORequest *>(&io), 0), 0);
  char buf[64];
  // The request asks for 64 bytes but the clip has 40, so io_Actual and not io_Length tells how
  // much of buf is valid.
  io.io_Command = CMD_READ;
  io.io_Data = buf;
  io.io_Length = sizeof buf;
  io.io_Offset = 0;
  DoIO(reinterpret_cast<IORequest *>(&io));
  EXPECT_EQ(io.io_Actual, 40u);
  EXPECT_EQ(host::ClipText(Bytes(buf, buf + io.io_Actual)), "hello");
  CloseDevice(reinterpret_cast<IORequest *>(&io));
}

TEST(ClipText, ChrsAloneIsReadAsLatin1) {
  using namespace std::string_literals;
  // Without a UTF8 chunk the text is converted, so E9 becomes C3 A9. A FORM of another type gives
  // an empty text.
  std::string clip =
      "FORM\0\0\0\x0e"
      "FTXTCHRS\0\0\0\2\xE9x"s;
  EXPECT_EQ(host::ClipText(bytes(clip)), "\xC3\xA9x");
  EXPECT_EQ(host::ClipText(bytes("FORM\0\0\0\x04ILBM"s)), "");
  EXPECT_EQ(host::ClipText(bytes("FORM\0\0\0\x40"
                                 "FTXTCHRS\xFF\xFF\xFF\xFF"s)),
            "");  // damaged length
}

}  // namespace
