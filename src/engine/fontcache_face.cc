// Face query: one font pattern from a FreeType face, its names decoded from the font's name
// table and its weight, width and slant from the OS/2 table or the style words.
#include "engine/fontcache.h"
#include "engine/fontcache_entries.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <fontconfig/fontconfig.h>
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include "host/dos.h"

using qfc::FcStrCmpIgnoreBlanksAndCase;

namespace {

using qfc::FcStringConst;
using qfc::FcStringContainsConst;

// Microsoft records are stored ahead of Apple Unicode and Macintosh ones; platforms not listed
// here come in one last round.
const int platform_order[] = {TT_PLATFORM_MICROSOFT, TT_PLATFORM_APPLE_UNICODE,
                              TT_PLATFORM_MACINTOSH};
// The order within a round fixes the order of the stored values: 18 before 4 for full names, and
// 22, 17, 2 for styles. Ids for which nameElement gives -1 are passed over.
const int nameid_order[] = {21, 16, 1, 18, 4, 22, 17, 2, 7, 8};

struct FcFtEncoding {
  int platform_id;
  int encoding_id;  // -1: any
  const char *fromcode;
};

// The first row that fits is taken. A row does not mean the text can be converted: transcodeName
// handles only UCS-2BE, UTF-16BE, ASCII, ISO-8859-1 and MACINTOSH, and turns the others down.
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

// Windows language ids (1041 Japanese, 1033 US English) on Macintosh Roman records; there the
// language tells how to read the bytes.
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

// The first entry found in the style wins, so a longer word must stand before the shorter one it
// contains: "Semi Bold" has to meet semibold (180) before bold (200). A leading < asks for a whole
// word.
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

// Serves UCS-2BE as well as UTF-16BE. On false, out may already hold the text before the bad unit,
// so the caller must throw it away.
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
      // Example: D835 DC00 gives 0x10000 + (0x35 << 10) + 0 = 0x1D400.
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
  // True when more than a third of the bytes are high: of 10 bytes, 4 high ones give 6 < 8 and
  // pass, 3 give 7 < 6 and do not.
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
  // transcodeName does not convert SJIS, so this drops the name rather than storing its bytes as
  // accented Roman letters.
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
  // Example for MACINTOSH: 0x41 stays U+0041, 0x8E takes entry 0x0E of the table and becomes
  // U+00E9, 0x7F is left out.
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

// Gives -1 for ids that are not stored from the name table. The family ids are among them:
// buildPattern takes the family from the face instead.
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

// Keeps one spelling of a name that several records repeat: with "DejaVu Sans" stored, "Dejavu
// sans" counts as held.
bool holdsText(fontpattern *pattern, int element, const char *s) {
  FOR_EACH(patternentry, e, &pattern->entries) {
    if (e->element == element && e->type == QFC_ETYPE_STRING && e->value.s &&
        FcStrCmpIgnoreBlanksAndCase(e->value.s, s) == 0)
      return true;
  }
  return false;
}

// Rounds 0 to 2 stand for the listed platforms and round 3 for all the rest, so a record falls in
// exactly one round.
bool platformInRound(FT_UShort platform, int round) {
  if (round < count(platform_order))
    return platform == platform_order[round];
  for (int p : platform_order)
    if (platform == p)
      return false;
  return true;
}

// Goes through the name table once per round and stored id. A record that cannot be read or
// converted, is blank or is already held is skipped; false comes only from a failed add.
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
  // The directory goes first, so a dot in it is not taken for the extension: /a.d/font gives font,
  // and /a/b.c.ttf gives b.c.
  const char *slash = strrchr(path, '/');
  std::string name = slash ? slash + 1 : path;
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Each bound is exclusive and the first one above the class wins: 400 < 450 gives 80, 700 < 750
// gives 200. Class 0 and classes from 1000 up give -1, which leaves the weight to the style words.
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

// The names must be added before the style words are searched, because the search reads the styles
// back from the pattern. On false the half-filled pattern is left for fcQueryFace to destroy.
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
    // FreeType gives version 0xffff when the font has no OS/2 table; the classes then say nothing,
    // and both values stay -1.
    if (os2->version != 0xffff) {
      weight = os2Weight(os2->usWeightClass);
      width = os2Width(os2->usWidthClass);
    }
  }
  // A value known from the OS/2 table is kept; otherwise the first style that names one decides.
  // The test is against -1 because 0 is a real weight, thin.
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
  // The style flags are the last resort: without an OS/2 table, "Condensed Oblique" gets width 75
  // and slant 110 above, but its weight, 200 or 100, here.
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

// The caller owns the pattern and still owns the face, which may be closed afterwards. NULL when
// the pattern cannot be allocated or filled.
fontpattern *fcQueryFace(FT_Face face, const char *path, int index) {
  fontpattern *pattern = fcPatternAlloc();
  if (pattern && !buildPattern(face, path, index, pattern)) {
    fcPatternDestroy(pattern);
    return nullptr;
  }
  return pattern;
}
