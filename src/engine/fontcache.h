// The font cache: a small font database of typed font patterns, built by scanning the font
// directories with FreeType, kept in the file format "FCDTVER1" between runs and queried
// with a weighted match by the PDF library's system-font lookup.
//
// Ownership: a cache owns its patterns, a pattern its entries, a string entry its text.
// A query pattern belongs to the caller (fcPatternDestroy); a cache is freed with fcDestroy.
// Patterns handed out by fcMatch still belong to the cache.
//
// Element names carry the prefix QFC_ because fontconfig's header, which arrives through
// cairo's and poppler's, defines FC_FAMILY, FC_FILE ... as macros.
#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "host/exec.h"

enum fcelement {
  QFC_FAMILY = 0,
  QFC_FULLNAME = 1,
  QFC_STYLE = 2,
  QFC_FILE = 3,
  QFC_INDEX = 4,
  QFC_WEIGHT = 5,
  QFC_WIDTH = 6,
  QFC_SLANT = 7,
  QFC_LANG = 8,
  QFC_SPACING = 9,
  QFC_SERIF = 10,
  QFC_LAST_CRITERIA = 11
};

enum fcetype { QFC_ETYPE_STRING = 1, QFC_ETYPE_INTEGER = 2, QFC_ETYPE_POINTER = 3 };

// Match priority of each element, indexed by element.
extern const int fcelementpriority[QFC_LAST_CRITERIA];

union patternvalue {
  int32_t i;
  char *s;  // owned by the entry when its type is string
  void *p;
};

struct patternentry {
  MinNode n;
  int32_t element;
  int32_t type;
  int32_t id;         // occurrence of this element within its pattern, from 0
  int32_t excluding;  // in a query: counts against a cached pattern that has it
  patternvalue value;
};

struct fontpattern {
  MinNode n;
  MinList entries;  // newest entry first
};

struct fontcache {
  int32_t valid;
  MinList entries;  // of fontpattern, in the order found or read
};

// Patterns and elements.
fontpattern *fcPatternAlloc();
void fcPatternDestroy(fontpattern *pattern);
int fcAddPattern(fontcache *cache, fontpattern *pattern);
int fcPatternAddEntry(fontpattern *pattern, int element, int type, const patternvalue *value,
                      int excluding);
int fcPatternAddString(fontpattern *pattern, int element, const char *s);
int fcPatternAddInteger(fontpattern *pattern, int element, int i);
int fcPatternAddExcludingInteger(fontpattern *pattern, int element, int i);
patternentry *fcPatternGetEntry(fontpattern *pattern, int element, int id);
int fcPatternGetInteger(fontpattern *pattern, int element, int id);
char *fcPatternGetString(fontpattern *pattern, int element, int id);

// The best cached pattern for query, or NULL; matched (QFC_LAST_CRITERIA ints, may be NULL)
// receives which elements of the chosen pattern the query's own entries matched.
fontpattern *fcMatch(fontcache *cache, fontpattern *query, int *matched);

fontcache *fcCacheAlloc();
void fcDestroy(fontcache *cache);

// Calls fn(pattern) for each pattern of the cache, in the cache's order.
template <typename F>
void fcForEachPattern(fontcache *cache, F fn) {
  for (MinNode *node = cache->entries.mlh_Head; node->mln_Succ; node = node->mln_Succ)
    fn(reinterpret_cast<fontpattern *>(node));
}

// Scan: every .ttf and .pfb file below the NULL-terminated directories, one pattern each.
fontcache *fcCreate(const char **dirs);
fontpattern *fcQueryFace(FT_Face face, const char *path, int index);

// The cache file. fcSave returns 1 only when the whole file was written and put in place;
// fcLoad returns NULL for a missing, foreign or damaged file.
int fcSave(fontcache *cache, const char *path);
fontcache *fcLoad(const char *path);

// Text helpers of the matcher and the scan, after fontconfig's string functions.
namespace qfc {

struct FcStringConst {
  const char *name;  // a leading "<" asks for the rest as a whole word
  int value;
};

int FcStrCmpIgnoreBlanksAndCase(const char *s1, const char *s2);
int FcStringContainsConst(const char *s, const FcStringConst *c, int nc);

}  // namespace qfc
