// Character set conversion between the platform's ISO-8859-1 texts and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace host {
std::string Latin1ToUtf8(std::string_view latin1);
// Characters outside ISO-8859-1 become '?'; malformed sequences are skipped byte by byte.
std::string Utf8ToLatin1(std::string_view utf8);
// Whether the bytes are well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view bytes);
}  // namespace host
