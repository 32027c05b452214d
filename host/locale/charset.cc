// ISO-8859-1 code points are the first 256 of Unicode: each high byte becomes two bytes, and back.
#include "host/locale/charset.h"

#include <cstdint>

namespace host {

// Converts between one-byte Latin-1 text and UTF-8, and tests bytes for UTF-8 form. The two
// decoding functions read a sequence's length from its lead byte, then check that the following
// bytes have the form 10xxxxxx.
std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size() * 2);
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += char(c);
    } else {
      // 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
      // second.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = bytes[i];
    const size_t len = c < 0x80             ? 1
                       : (c & 0xE0) == 0xC0 ? 2
                       : (c & 0xF0) == 0xE0 ? 3
                       : (c & 0xF8) == 0xF0 ? 4
                                            : 0;
    // Catches a stray continuation byte and a sequence cut off by the end, before its bytes are
    // read.
    if (!len || i + len > bytes.size())
      return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
        return false;
    i += len;
  }
  return true;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    int len = c < 0x80             ? 1
              : (c & 0xE0) == 0xC0 ? 2
              : (c & 0xF0) == 0xE0 ? 3
              : (c & 0xF8) == 0xF0 ? 4
                                   : 0;
    bool ok = len > 0 && i + len <= utf8.size();
    // The mask strips the length bits: 0xC3 leaves 3, and a following 0xA9 makes it 0xE9.
    uint32_t cp = len == 1 ? c : len ? c & (0x7F >> len) : 0;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char d = utf8[i + k];
      ok = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      ++i;
      continue;
    }
    out += cp < 0x100 ? char(cp) : '?';
    i += len;
  }
  return out;
}

}  // namespace host
