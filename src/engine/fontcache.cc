// The font cache: patterns and matching, the text helpers after fontconfig's string functions,
// the font directory scan through FreeType and the cache file "FCDTVER1".
//
// Ownership: see fontcache.h. Everything here allocates with malloc/strdup and frees with free;
// FreeType faces and the library handle live only inside one fcCreate call.
#include "engine/fontcache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include "engine/fontcache_casefold.h"
#include "host/dos.h"
#include "host/exec.h"
#include "support/directory.h"
#include "support/file.h"

const int fcelementpriority[QFC_LAST_CRITERIA] = {99, 98, 97, 100, 0, 96, 95, 94, 92, 90, 89};

// Walks a list of records that begin with their node.
#define FOR_EACH(type, var, list)                                               \
  for (type *var = reinterpret_cast<type *>((list)->mlh_Head); var->n.mln_Succ; \
       var = reinterpret_cast<type *>(var->n.mln_Succ))

// ---------------------------------------------------------------------------------------------
// Text helpers

namespace qfc {

namespace {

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
  if (slen <= 0)
    return r;
  const FcCaseFold *fold = findFold(ucs4);
  if (!fold)
    return r;
  int dlen;
  switch (fold->method) {
    case FC_CASE_FOLD_EVEN_ODD:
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

bool FcStrCaseWalkerPending(FcCaseWalker *w, unsigned char *r) {
  if (w->read) {
    if ((*r = *w->read++))
      return true;
    w->read = nullptr;
  }
  return false;
}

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
    if (!c1 || c1 != c2)
      return !c2;
  }
}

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

using qfc::FcStrCmpIgnoreBlanksAndCase;

// ---------------------------------------------------------------------------------------------
// Patterns

fontpattern *fcPatternAlloc() {
  auto *pattern = static_cast<fontpattern *>(calloc(1, sizeof(fontpattern)));
  if (pattern)
    NewList(&pattern->entries);
  return pattern;
}

static void entryFree(patternentry *entry) {
  if (entry->type == QFC_ETYPE_STRING)
    free(entry->value.s);
  free(entry);
}

void fcPatternDestroy(fontpattern *pattern) {
  if (!pattern)
    return;
  MinNode *node = pattern->entries.mlh_Head;
  while (node->mln_Succ) {
    MinNode *next = node->mln_Succ;
    entryFree(reinterpret_cast<patternentry *>(node));
    node = next;
  }
  free(pattern);
}

int fcAddPattern(fontcache *cache, fontpattern *pattern) {
  if (!cache || !pattern)
    return 0;
  AddTail(&cache->entries, &pattern->n);
  return 1;
}

// A new entry with the value copied in (a string duplicated); NULL when memory runs out.
static patternentry *entryNew(int element, int type, int id, const patternvalue *value,
                              int excluding) {
  auto *entry = static_cast<patternentry *>(calloc(1, sizeof(patternentry)));
  if (!entry)
    return nullptr;
  entry->element = element;
  entry->type = type;
  entry->id = id;
  entry->excluding = excluding;
  entry->value = *value;
  if (type == QFC_ETYPE_STRING && value->s) {
    entry->value.s = strdup(value->s);
    if (!entry->value.s) {
      free(entry);
      return nullptr;
    }
  }
  return entry;
}

int fcPatternAddEntry(fontpattern *pattern, int element, int type, const patternvalue *value,
                      int excluding) {
  if (!pattern || !value)
    return 0;
  int id = 0;
  FOR_EACH(patternentry, e, &pattern->entries) {
    if (e->element == element) {
      id = e->id + 1;
      break;
    }
  }
  patternentry *entry = entryNew(element, type, id, value, excluding);
  if (!entry)
    return 0;
  AddHead(&pattern->entries, &entry->n);
  return 1;
}

int fcPatternAddString(fontpattern *pattern, int element, const char *s) {
  patternvalue v{};
  v.s = const_cast<char *>(s);  // copied by the add
  return fcPatternAddEntry(pattern, element, QFC_ETYPE_STRING, &v, 0);
}

int fcPatternAddInteger(fontpattern *pattern, int element, int i) {
  patternvalue v{};
  v.i = i;
  return fcPatternAddEntry(pattern, element, QFC_ETYPE_INTEGER, &v, 0);
}

int fcPatternAddExcludingInteger(fontpattern *pattern, int element, int i) {
  patternvalue v{};
  v.i = i;
  return fcPatternAddEntry(pattern, element, QFC_ETYPE_INTEGER, &v, 1);
}

patternentry *fcPatternGetEntry(fontpattern *pattern, int element, int id) {
  if (!pattern)
    return nullptr;
  FOR_EACH(patternentry, e, &pattern->entries) {
    if (e->element == element && e->id == id)
      return e;
  }
  return nullptr;
}

int fcPatternGetInteger(fontpattern *pattern, int element, int id) {
  patternentry *e = fcPatternGetEntry(pattern, element, id);
  if (!e)
    return 0;
  if (e->type != QFC_ETYPE_INTEGER) {
    kprintf("***ERROR*** Getting element %d as integer!\n", element);
    return static_cast<int>(
        reinterpret_cast<uintptr_t>(e->value.p));  // the stored word, cut to an int
  }
  return e->value.i;
}

// An entry of another type holds no text: it gives NULL, never its word as a pointer.
char *fcPatternGetString(fontpattern *pattern, int element, int id) {
  patternentry *e = fcPatternGetEntry(pattern, element, id);
  if (!e)
    return nullptr;
  if (e->type != QFC_ETYPE_STRING) {
    kprintf("***ERROR*** Getting element %d as string!\n", element);
    return nullptr;
  }
  return e->value.s;
}

// Whether cached entry e equals query entry q; entries of different types never do.
static bool entryEquals(const patternentry *e, const patternentry *q) {
  if (e->type != q->type)
    return false;
  switch (e->type) {
    case QFC_ETYPE_STRING:
      if (!e->value.s || !q->value.s)
        return false;
      if (e->element == QFC_FILE)
        return strcasecmp(FilePart(e->value.s), q->value.s) == 0;
      return FcStrCmpIgnoreBlanksAndCase(e->value.s, q->value.s) == 0;
    case QFC_ETYPE_INTEGER:
      return e->value.i == q->value.i;
    default:
      return false;
  }
}

static bool validElement(int element) {
  return element >= 0 && element < QFC_LAST_CRITERIA;
}

fontpattern *fcMatch(fontcache *cache, fontpattern *query, int *matched) {
  int bestScore = 0;
  fontpattern *best = nullptr;
  if (!cache || !query)
    return nullptr;
  FOR_EACH(fontpattern, pattern, &cache->entries) {
    int score = 0;
    int flags[QFC_LAST_CRITERIA] = {};
    FOR_EACH(patternentry, q, &query->entries) {
      if (!validElement(q->element))
        continue;
      FOR_EACH(patternentry, e, &pattern->entries) {
        if (e->element != q->element || !entryEquals(e, q))
          continue;
        if (q->excluding) {
          score -= fcelementpriority[q->element];
        } else {
          score += fcelementpriority[q->element];
          if (score < 0)
            score = 1;
          flags[q->element] = 1;
        }
        break;
      }
    }
    if (score > bestScore) {
      bestScore = score;
      best = pattern;
      if (matched)
        memcpy(matched, flags, sizeof(flags));
    }
  }
  return best;
}

fontcache *fcCacheAlloc() {
  auto *cache = static_cast<fontcache *>(calloc(1, sizeof(fontcache)));
  if (cache)
    NewList(&cache->entries);
  return cache;
}

void fcDestroy(fontcache *cache) {
  if (!cache)
    return;
  MinNode *node = cache->entries.mlh_Head;
  while (node->mln_Succ) {
    MinNode *next = node->mln_Succ;
    fcPatternDestroy(reinterpret_cast<fontpattern *>(node));
    node = next;
  }
  free(cache);
}

// ---------------------------------------------------------------------------------------------
// Face query

namespace {

using qfc::FcStringConst;
using qfc::FcStringContainsConst;

const int platform_order[] = {TT_PLATFORM_MICROSOFT, TT_PLATFORM_APPLE_UNICODE,
                              TT_PLATFORM_MACINTOSH};
const int nameid_order[] = {21, 16, 1, 18, 4, 22, 17, 2, 7, 8};

struct FcFtEncoding {
  int platform_id;
  int encoding_id;  // -1: any
  const char *fromcode;
};

const FcFtEncoding fcFtEncoding[] = {
    {0, -1, "UCS-2BE"},   {1, 0, "MACINTOSH"}, {1, 1, "SJIS"},  {3, 1, "UTF-16BE"},
    {3, 2, "SJIS-WIN"},   {3, 3, "GB2312"},    {3, 4, "BIG-5"}, {3, 5, "Wansung"},
    {3, 6, "Johab"},      {3, 10, "UCS-2BE"},  {2, 0, "ASCII"}, {2, 1, "UCS-2BE"},
    {2, 2, "ISO-8859-1"},
};

struct FcMacRomanFake {
  int language_id;
  const char *fromcode;
};

const FcMacRomanFake fcMacRomanFake[] = {{1041, "SJIS-WIN"}, {1033, "ASCII"}};

// The Apple Roman character set from 0x80 up, as Apple publishes it (0x20-0x7E are ASCII).
const uint16_t appleRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

const FcStringConst weightConsts[] = {
    {"thin", 0},         {"extralight", 40},  {"ultralight", 40}, {"light", 50},
    {"book", 75},        {"regular", 80},     {"normal", 80},     {"medium", 100},
    {"demibold", 180},   {"demi", 180},       {"semibold", 180},  {"extrabold", 205},
    {"superbold", 205},  {"ultrabold", 205},  {"bold", 200},      {"ultrablack", 215},
    {"superblack", 215}, {"extrablack", 215}, {"<ultra", 205},    {"black", 210},
    {"heavy", 210},
};

const FcStringConst widthConsts[] = {
    {"ultracondensed", 50}, {"extracondensed", 63}, {"semicondensed", 87},  {"condensed", 75},
    {"normal", 100},        {"semiexpanded", 113},  {"extraexpanded", 150}, {"ultraexpanded", 200},
    {"expanded", 125},      {"extended", 125},
};

const FcStringConst slantConsts[] = {{"italic", 100}, {"kursiv", 100}, {"oblique", 110}};

template <typename T, size_t N>
constexpr int count(const T (&)[N]) {
  return int(N);
}

void appendUtf8(std::string &out, uint32_t ucs4) {
  FcChar8 utf8[FC_UTF8_MAX_LEN];
  int len = FcUcs4ToUtf8(ucs4, utf8);
  out.append(reinterpret_cast<const char *>(utf8), len);
}

bool decodeUtf16BE(const FT_SfntName &name, std::string &out) {
  if (name.string_len % 2)
    return false;
  for (FT_UInt i = 0; i < name.string_len; i += 2) {
    uint32_t unit = (name.string[i] << 8) | name.string[i + 1];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 3 >= name.string_len)
        return false;
      uint32_t low = (name.string[i + 2] << 8) | name.string[i + 3];
      if (low < 0xDC00 || low > 0xDFFF)
        return false;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    appendUtf8(out, unit);
  }
  return true;
}

// Japanese names set the high bit in many bytes.
bool looksLikeSJIS(const FT_SfntName &name) {
  FT_UInt high = 0;
  for (FT_UInt i = 0; i < name.string_len; i++)
    high += (name.string[i] & 0x80) != 0;
  return name.string_len - high < 2 * high;
}

const char *sourceEncoding(const FT_SfntName &name) {
  const char *fromcode = nullptr;
  for (const FcFtEncoding &row : fcFtEncoding) {
    if (row.platform_id == name.platform_id &&
        (row.encoding_id == -1 || row.encoding_id == name.encoding_id)) {
      fromcode = row.fromcode;
      break;
    }
  }
  if (!fromcode || strcmp(fromcode, "MACINTOSH") != 0)
    return fromcode;
  if (name.language_id == TT_MAC_LANGID_ENGLISH && looksLikeSJIS(name))
    return "SJIS";
  if (name.language_id >= 0x100) {
    for (const FcMacRomanFake &row : fcMacRomanFake)
      if (row.language_id == name.language_id)
        return row.fromcode;
    return nullptr;
  }
  return fromcode;
}

// The name record as UTF-8; false when its encoding is not one we convert.
bool transcodeName(const FT_SfntName &name, std::string &out) {
  const char *fromcode = sourceEncoding(name);
  if (!fromcode)
    return false;
  if (!strcmp(fromcode, "UCS-2BE") || !strcmp(fromcode, "UTF-16BE"))
    return decodeUtf16BE(name, out);
  bool latin = !strcmp(fromcode, "ASCII") || !strcmp(fromcode, "ISO-8859-1");
  bool mac = !strcmp(fromcode, "MACINTOSH");
  if (!latin && !mac)
    return false;
  for (FT_UInt i = 0; i < name.string_len; i++) {
    FT_Byte c = name.string[i];
    if (latin || (c >= 0x20 && c < 0x7F))
      appendUtf8(out, c);
    else if (c >= 0x80)
      appendUtf8(out, appleRomanHigh[c - 0x80]);
    // Apple Roman has no control characters: they are dropped.
  }
  return true;
}

int nameElement(FT_UShort nameid) {
  switch (nameid) {
    case 4:
    case 18:
      return QFC_FULLNAME;
    case 2:
    case 17:
    case 22:
      return QFC_STYLE;
    default:
      return -1;
  }
}

bool isBlank(const char *s) {
  return FcStrCmpIgnoreBlanksAndCase(s, "") == 0;
}

bool holdsText(fontpattern *pattern, int element, const char *s) {
  FOR_EACH(patternentry, e, &pattern->entries) {
    if (e->element == element && e->type == QFC_ETYPE_STRING && e->value.s &&
        FcStrCmpIgnoreBlanksAndCase(e->value.s, s) == 0)
      return true;
  }
  return false;
}

bool platformInRound(FT_UShort platform, int round) {
  if (round < count(platform_order))
    return platform == platform_order[round];
  for (int p : platform_order)
    if (platform == p)
      return false;
  return true;
}

bool addNames(FT_Face face, fontpattern *pattern) {
  FT_UInt nnames = FT_Get_Sfnt_Name_Count(face);
  for (int round = 0; round <= count(platform_order); round++) {
    for (int nameid : nameid_order) {
      int element = nameElement(nameid);
      for (FT_UInt i = 0; i < nnames && element >= 0; i++) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameid ||
            !platformInRound(name.platform_id, round))
          continue;
        std::string utf8;
        if (!transcodeName(name, utf8) || isBlank(utf8.c_str()) ||
            holdsText(pattern, element, utf8.c_str()))
          continue;
        if (!fcPatternAddString(pattern, element, utf8.c_str()))
          return false;
      }
    }
  }
  return true;
}

// The file name without directory and extension.
std::string baseName(const char *path) {
  const char *slash = strrchr(path, '/');
  std::string name = slash ? slash + 1 : path;
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

int os2Weight(int weightClass) {
  static const struct {
    int below, weight;
  } map[] = {
      {150, 0},   {250, 40},  {350, 50},  {450, 80},  {550, 100},
      {650, 180}, {750, 200}, {850, 205}, {925, 210}, {1000, 215},
  };
  if (weightClass == 0)
    return -1;
  for (const auto &row : map)
    if (weightClass < row.below)
      return row.weight;
  return -1;
}

int os2Width(int widthClass) {
  static const int map[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};
  return widthClass >= 1 && widthClass <= 9 ? map[widthClass - 1] : -1;
}

bool buildPattern(FT_Face face, const char *path, int index, fontpattern *pattern) {
  auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (!addNames(face, pattern))
    return false;
  if (face->family_name && !isBlank(face->family_name) &&
      !fcPatternAddString(pattern, QFC_FAMILY, face->family_name))
    return false;
  if (face->style_name && !isBlank(face->style_name) &&
      !fcPatternAddString(pattern, QFC_STYLE, face->style_name))
    return false;
  if (!face->family_name && !fcPatternAddString(pattern, QFC_FAMILY, baseName(path).c_str()))
    return false;
  if (!fcPatternAddString(pattern, QFC_FILE, path) ||
      !fcPatternAddInteger(pattern, QFC_INDEX, index))
    return false;

  int weight = -1, width = -1, slant = -1;
  if (os2) {
    int familyClass = (os2->sFamilyClass >> 8) & 0xff;
    if (familyClass >= 1 && familyClass <= 5 && !fcPatternAddInteger(pattern, QFC_SERIF, 1))
      return false;
    if (os2->version != 0xffff) {
      weight = os2Weight(os2->usWeightClass);
      width = os2Width(os2->usWidthClass);
    }
  }
  for (int id = 0;; id++) {
    const char *style = fcPatternGetString(pattern, QFC_STYLE, id);
    if (!style)
      break;
    if (weight == -1)
      weight = FcStringContainsConst(style, weightConsts, count(weightConsts));
    if (width == -1)
      width = FcStringContainsConst(style, widthConsts, count(widthConsts));
    if (slant == -1)
      slant = FcStringContainsConst(style, slantConsts, count(slantConsts));
  }
  if (slant == -1)
    slant = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 100 : 0;
  if (weight == -1)
    weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 200 : 100;
  if (width == -1)
    width = 100;
  return fcPatternAddInteger(pattern, QFC_SLANT, slant) &&
         fcPatternAddInteger(pattern, QFC_WEIGHT, weight) &&
         fcPatternAddInteger(pattern, QFC_WIDTH, width);
}

}  // namespace

fontpattern *fcQueryFace(FT_Face face, const char *path, int index) {
  fontpattern *pattern = fcPatternAlloc();
  if (pattern && !buildPattern(face, path, index, pattern)) {
    fcPatternDestroy(pattern);
    return nullptr;
  }
  return pattern;
}

// ---------------------------------------------------------------------------------------------
// Directory scan

namespace {

struct scancontext {
  FT_Library library;
  fontcache *cache;
};

int callback(struct FileInfoBlock *, const char *path, int, void *userdata) {
  auto *scan = static_cast<scancontext *>(userdata);
  if (!strMatch(path, "#?.(ttf|pfb)"))
    return DIRECTORY_TRAVERSE_CONTINUE;
  // The walk names files as DOS paths; FreeType and poppler need the Linux path.
  std::string file = host::ResolvePath(path);
  FT_Face face;
  if (FT_New_Face(scan->library, file.c_str(), 0, &face) != 0)
    return DIRECTORY_TRAVERSE_CONTINUE;
  fontpattern *pattern = fcQueryFace(face, file.c_str(), 0);
  FT_Done_Face(face);
  fcAddPattern(scan->cache, pattern);
  return DIRECTORY_TRAVERSE_CONTINUE;
}

bool canLock(const char *dir) {
  BPTR lock = Lock(dir, SHARED_LOCK);
  if (!lock)
    return false;
  UnLock(lock);
  return true;
}

}  // namespace

// A walk that fails gives NULL; the cache gathered so far is freed.
fontcache *fcCreate(const char **dirs) {
  fontcache *cache = fcCacheAlloc();
  if (!cache)
    return nullptr;
  scancontext scan{nullptr, cache};
  if (FT_Init_FreeType(&scan.library) != 0)
    return cache;
  for (; *dirs; dirs++) {
    if (!canLock(*dirs))
      continue;
    if (directoryTraverse(*dirs, 1, callback, &scan) != DIRECTORY_TRAVERSE_OK) {
      fcDestroy(cache);
      cache = nullptr;
      break;
    }
  }
  FT_Done_FreeType(scan.library);
  return cache;
}

// ---------------------------------------------------------------------------------------------
// Cache file

namespace {

const char fcMagic[8] = {'F', 'C', 'D', 'T', 'V', 'E', 'R', '1'};
const off_t fcMaxFileSize = 64 << 20;

// The value type each element must have in a file; anything else marks the file as damaged.
const int fcElementType[QFC_LAST_CRITERIA] = {
    QFC_ETYPE_STRING,  QFC_ETYPE_STRING,  QFC_ETYPE_STRING,  QFC_ETYPE_STRING,
    QFC_ETYPE_INTEGER, QFC_ETYPE_INTEGER, QFC_ETYPE_INTEGER, QFC_ETYPE_INTEGER,
    QFC_ETYPE_STRING,  QFC_ETYPE_INTEGER, QFC_ETYPE_INTEGER,
};

void writeint(std::string &out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(bytes, 4);
}

struct reader {
  const unsigned char *p;
  const unsigned char *end;
  size_t left() const { return size_t(end - p); }
};

bool readint(reader &in, int32_t *value) {
  if (in.left() < 4)
    return false;
  *value = static_cast<int32_t>((uint32_t(in.p[0]) << 24) | (uint32_t(in.p[1]) << 16) |
                                (uint32_t(in.p[2]) << 8) | in.p[3]);
  in.p += 4;
  return true;
}

void writeEntry(std::string &out, const patternentry *e) {
  writeint(out, e->element);
  writeint(out, e->id);
  writeint(out, e->type);
  if (e->type == QFC_ETYPE_STRING) {
    const char *s = e->value.s ? e->value.s : "";
    size_t length = strlen(s) + 1;
    writeint(out, int32_t(length));
    out.append(s, length);
  } else {
    writeint(out, e->value.i);
  }
}

std::string serialize(fontcache *cache) {
  std::string out(fcMagic, sizeof(fcMagic));
  FOR_EACH(fontpattern, pattern, &cache->entries) {
    int32_t n = 0;
    FOR_EACH(patternentry, e, &pattern->entries) n++;
    writeint(out, n);
    FOR_EACH(patternentry, e, &pattern->entries) writeEntry(out, e);
  }
  return out;
}

bool writeAll(int fd, const std::string &bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += size_t(n);
  }
  return true;
}

// Writes a temporary file beside path and renames it over path: a reader never sees half a
// file, and a link planted at path is replaced, never followed.
bool replaceFile(const std::string &path, const std::string &bytes) {
  std::vector<char> temp(path.begin(), path.end());
  const char suffix[] = ".XXXXXX";
  temp.insert(temp.end(), suffix, suffix + sizeof(suffix));
  int fd = mkstemp(temp.data());
  if (fd < 0)
    return false;
  bool ok = writeAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.data(), path.c_str()) == 0)
    return true;
  unlink(temp.data());
  return false;
}

bool readFile(const std::string &path, std::vector<unsigned char> &bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= fcMaxFileSize;
  if (ok) {
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      ok = n > 0;
      done += ok ? size_t(n) : 0;
    }
  }
  close(fd);
  return ok;
}

bool isRegularFile(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// One entry record of a pattern of count entries; NULL when the record is damaged.
patternentry *readEntry(reader &in, int32_t count) {
  int32_t element, id, type, word;
  if (!readint(in, &element) || !readint(in, &id) || !readint(in, &type) || !readint(in, &word))
    return nullptr;
  if (!validElement(element) || type != fcElementType[element] || id < 0 || id >= count)
    return nullptr;
  patternvalue value{};
  if (type == QFC_ETYPE_STRING) {
    // The text must fit the file and hold its NUL as its last byte, and only there.
    if (word < 1 || size_t(word) > in.left() || memchr(in.p, '\0', size_t(word)) != in.p + word - 1)
      return nullptr;
    value.s = reinterpret_cast<char *>(const_cast<unsigned char *>(in.p));
    in.p += word;
    if (element == QFC_FILE && !isRegularFile(value.s))
      return nullptr;
  } else {
    value.i = word;
  }
  return entryNew(element, type, id, &value, 0);
}

fontpattern *readPattern(reader &in, int32_t count) {
  if (count < 0 || size_t(count) > in.left() / 16)
    return nullptr;
  fontpattern *pattern = fcPatternAlloc();
  for (int32_t i = 0; pattern && i < count; i++) {
    patternentry *entry = readEntry(in, count);
    if (!entry) {
      fcPatternDestroy(pattern);
      return nullptr;
    }
    AddTail(&pattern->entries, &entry->n);
  }
  return pattern;
}

fontcache *parse(reader in) {
  if (in.left() < sizeof(fcMagic) || memcmp(in.p, fcMagic, sizeof(fcMagic)) != 0)
    return nullptr;
  in.p += sizeof(fcMagic);
  fontcache *cache = fcCacheAlloc();
  int32_t count;
  while (cache && in.left() > 0) {
    if (!readint(in, &count)) {
      fcDestroy(cache);
      return nullptr;
    }
    if (count == 0)
      break;
    fontpattern *pattern = readPattern(in, count);
    if (!pattern) {
      fcDestroy(cache);
      return nullptr;
    }
    fcAddPattern(cache, pattern);
  }
  return cache;
}

}  // namespace

int fcSave(fontcache *cache, const char *path) {
  if (!cache || !path)
    return 0;
  return replaceFile(host::ResolvePath(path), serialize(cache)) ? 1 : 0;
}

fontcache *fcLoad(const char *path) {
  std::vector<unsigned char> bytes;
  if (!path || !readFile(host::ResolvePath(path), bytes))
    return nullptr;
  return parse(reader{bytes.data(), bytes.data() + bytes.size()});
}
