// The document's text as the bridge hands it out: UTF-8 copies in malloc'd memory, and the
// empty lists its records go into.
#include "engine/poppler_handle.h"

#include <goo/GooString.h>
#include <goo/gmem.h>

#include <cstdlib>
#include <cstring>

using namespace pdfbridge;

// NUL, which would end the string, and what UTF-8 cannot carry become U+FFFD.
static void appendUtf8(std::string &out, Unicode u) {
  if (u == 0 || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
    u = 0xFFFD;
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

char *pdfbridge::copyString(const std::string &text) {
  auto *copy = static_cast<char *>(malloc(text.size() + 1));
  if (copy)
    memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

char *pdfbridge::utf8FromUnicode(const Unicode *text, int length) {
  std::string utf8;
  for (int i = 0; i < length; i++)
    appendUtf8(utf8, text[i]);
  return copyString(utf8);
}

char *pdfbridge::utf8FromTextString(const GooString *text) {
  Unicode *unicode = nullptr;
  int length = TextStringToUCS4(text->toStr(), &unicode);
  char *utf8 = utf8FromUnicode(unicode, length);
  gfree(unicode);
  return utf8;
}

MinList *pdfbridge::newMinList() {
  auto *list = static_cast<MinList *>(malloc(sizeof(MinList)));
  if (list)
    NewList(list);
  return list;
}
