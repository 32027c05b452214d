// The font cache's text helpers after fontconfig's string functions: a case-folding walk over
// UTF-8, comparisons that ignore case and blanks, and the search for style words.
#include "engine/fontcache.h"

#include <cstdint>
#include <cstring>

#include <fontconfig/fontconfig.h>

#include "engine/fontcache_casefold.h"

namespace qfc {

namespace {

// Hands out folded text a byte at a time. A folded character of several bytes is put in utf8, and
// read walks through it before src goes on.
struct FcCaseWalker {
  const unsigned char *read;  // pending folded bytes, or NULL
  const unsigned char *src;
  unsigned char utf8[7];
};

void FcStrCaseWalkerInit(const char *s, FcCaseWalker *w) {
  w->src = reinterpret_cast<const unsigned char *>(s);
  w->read = nullptr;
}

// Decodes one UTF-8 sequence of at most 6 bytes; its length, or 0 when it is not valid.
int utf8Decode(const unsigned char *s, uint32_t *ucs4) {
  unsigned char c = s[0];
  int extra;
  uint32_t result;
  if (!(c & 0x80)) {
    *ucs4 = c;
    return 1;
  }
  if (!(c & 0x40))
    return 0;
  // The number of leading 1 bits gives the length: C3 89 keeps 3 from the first byte, then (3 <<
  // 6) | 9 = 0xC9, and 2 is returned.
  if (!(c & 0x20)) {
    result = c & 0x1f;
    extra = 1;
  } else if (!(c & 0x10)) {
    result = c & 0x0f;
    extra = 2;
  } else if (!(c & 0x08)) {
    result = c & 0x07;
    extra = 3;
  } else if (!(c & 0x04)) {
    result = c & 0x03;
    extra = 4;
  } else if (!(c & 0x02)) {
    result = c & 0x01;
    extra = 5;
  } else
    return 0;
  for (int i = 1; i <= extra; i++) {
    if ((s[i] & 0xc0) != 0x80)  // also stops at the terminating NUL
      return 0;
    result = (result << 6) | (s[i] & 0x3f);
  }
  *ucs4 = result;
  return extra + 1;
}

// Binary search, so the table must be sorted by upper without overlaps. Under the full method
// count is a byte length, not a range, so such an entry covers one character.
const FcCaseFold *findFold(uint32_t ucs4) {
  if (ucs4 < FC_MIN_FOLD_CHAR || ucs4 > FC_MAX_FOLD_CHAR)
    return nullptr;
  int min = 0, max = FC_NUM_CASE_FOLD - 1;
  while (min <= max) {
    int mid = (min + max) / 2;
    const FcCaseFold &fold = fcCaseFold[mid];
    uint32_t low = fold.upper;
    uint32_t high = low + (fold.method == FC_CASE_FOLD_FULL ? 1 : fold.count);
    if (high <= ucs4)
      min = mid + 1;
    else if (ucs4 < low)
      max = mid - 1;
    else
      return &fold;
  }
  return nullptr;
}

// r is the lead byte just read from w->src - 1.
unsigned char FcStrCaseWalkerLong(FcCaseWalker *w, unsigned char r) {
  uint32_t ucs4;
  int slen = utf8Decode(w->src - 1, &ucs4);
  // A broken sequence passes unchanged: only the lead byte is used up, and the bytes after it come
  // out singly.
  if (slen <= 0)
    return r;
  const FcCaseFold *fold = findFold(ucs4);
  if (!fold)
    return r;
  int dlen;
  switch (fold->method) {
    case FC_CASE_FOLD_EVEN_ODD:
      // Capitals and small letters alternate in such a range, so only characters with the parity
      // of upper are folded: with upper 0x100, 0x100 changes and 0x101 stays.
      if ((ucs4 & 1) != (fold->upper & 1))
        return r;
      [[fallthrough]];
    case FC_CASE_FOLD_RANGE:
      dlen = FcUcs4ToUtf8(ucs4 + fold->offset, w->utf8);
      break;
    case FC_CASE_FOLD_FULL:
    default:
      dlen = fold->count;
      memcpy(w->utf8, fcCaseFoldChars + fold->offset, dlen);
      break;
  }
  w->src += slen - 1;
  w->utf8[dlen] = '\0';
  w->read = w->utf8;
  return *w->read++;
}

unsigned char FcStrCaseWalkerFold(FcCaseWalker *w, unsigned char r) {
  if ((r & 0xc0) == 0xc0)
    return FcStrCaseWalkerLong(w, r);
  if (r >= 'A' && r <= 'Z')
    r = r - 'A' + 'a';
  return r;
}

// The NUL in utf8 ends the folded bytes, not the text, so it is not handed out; the caller goes on
// from src.
bool FcStrCaseWalkerPending(FcCaseWalker *w, unsigned char *r) {
  if (w->read) {
    if ((*r = *w->read++))
      return true;
    w->read = nullptr;
  }
  return false;
}

// Gives 0 at the end of the text. The walker has then stepped past the NUL and must not be asked
// again.
unsigned char FcStrCaseWalkerNext(FcCaseWalker *w) {
  unsigned char r;
  if (FcStrCaseWalkerPending(w, &r))
    return r;
  return FcStrCaseWalkerFold(w, *w->src++);
}

unsigned char FcStrCaseWalkerNextIgnoreBlanks(FcCaseWalker *w) {
  unsigned char r;
  if (FcStrCaseWalkerPending(w, &r))
    return r;
  do
    r = *w->src++;
  while (r == ' ');
  return FcStrCaseWalkerFold(w, r);
}

// Whether s1 begins with s2, folded; with blanks ignored on both sides when asked.
bool FcStrIsAt(const char *s1, const char *s2, bool ignoreBlanks) {
  FcCaseWalker w1, w2;
  FcStrCaseWalkerInit(s1, &w1);
  FcStrCaseWalkerInit(s2, &w2);
  for (;;) {
    unsigned char c1 =
        ignoreBlanks ? FcStrCaseWalkerNextIgnoreBlanks(&w1) : FcStrCaseWalkerNext(&w1);
    unsigned char c2 =
        ignoreBlanks ? FcStrCaseWalkerNextIgnoreBlanks(&w2) : FcStrCaseWalkerNext(&w2);
    // It is a hit only if s2 has run out when the walk stops: "Bold Italic" against "bold" stops
    // at the blank with c2 at 0.
    if (!c1 || c1 != c2)
      return !c2;
  }
}

// True for ASCII other than letters and digits, blank included. DEL and bytes from 0x80 up count
// as part of a word.
bool FcCharIsPunct(unsigned char c) {
  if (c < '0')
    return true;
  if (c <= '9')
    return false;
  if (c < 'A')
    return true;
  if (c <= 'Z')
    return false;
  if (c < 'a')
    return true;
  if (c <= 'z')
    return false;
  return c <= '~';
}

// A hit must begin at the start or after punctuation, and end at the end or before punctuation:
// ultra is found in "Ultra Condensed", not in "Ultracondensed".
bool FcStrContainsWord(const char *s1, const char *s2) {
  bool wordStart = true;
  size_t s1len = strlen(s1), s2len = strlen(s2);
  for (; s1len >= s2len; s1++, s1len--) {
    if (wordStart && FcStrIsAt(s1, s2, false) &&
        (s1len == s2len || FcCharIsPunct(static_cast<unsigned char>(s1[s2len]))))
      return true;
    wordStart = FcCharIsPunct(static_cast<unsigned char>(*s1));
  }
  return false;
}

// Every byte is tried as a start and word bounds are not asked for, so bold is found in "Semibold"
// and extralight in "Extra Light".
bool FcStrContainsIgnoreBlanksAndCase(const char *s1, const char *s2) {
  for (; *s1; s1++)
    if (FcStrIsAt(s1, s2, true))
      return true;
  return false;
}

}  // namespace

int FcStrCmpIgnoreBlanksAndCase(const char *s1, const char *s2) {
  if (s1 == s2)
    return 0;
  FcCaseWalker w1, w2;
  FcStrCaseWalkerInit(s1, &w1);
  FcStrCaseWalkerInit(s2, &w2);
  unsigned char c1, c2;
  do {
    c1 = FcStrCaseWalkerNextIgnoreBlanks(&w1);
    c2 = FcStrCaseWalkerNextIgnoreBlanks(&w2);
  } while (c1 && c1 == c2);
  return int(c1) - int(c2);
}

// The table's order decides, not the position in s; + 1 steps over the < mark. -1 means that no
// entry was found.
int FcStringContainsConst(const char *s, const FcStringConst *c, int nc) {
  for (int i = 0; i < nc; i++) {
    bool hit = c[i].name[0] == '<' ? FcStrContainsWord(s, c[i].name + 1)
                                   : FcStrContainsIgnoreBlanksAndCase(s, c[i].name);
    if (hit)
      return c[i].value;
  }
  return -1;
}

}  // namespace qfc
