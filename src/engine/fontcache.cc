// Font patterns, their typed entries and the weighted match over a cache of them.
//
// Everything here allocates with malloc/strdup and frees with free.
#include "engine/fontcache.h"
#include "engine/fontcache_entries.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "host/dos.h"
#include "host/exec.h"

using qfc::FcStrCmpIgnoreBlanksAndCase;

// Weights add up in fcMatch, so two lesser elements outweigh a greater one: weight and slant give
// 96 + 94 = 190 against 99 for the family. An index match adds 0 and cannot get a pattern chosen
// by itself.
const int fcelementpriority[QFC_LAST_CRITERIA] = {99, 98, 97, 100, 0, 96, 95, 94, 92, 90, 89};

fontpattern *fcPatternAlloc() {
  auto *pattern = static_cast<fontpattern *>(calloc(1, sizeof(fontpattern)));
  // Zeroed memory is not yet an empty exec list: the head must point at the tail sentinel before a
  // walk or AddHead may touch it.
  if (pattern)
    NewList(&pattern->entries);
  return pattern;
}

// Only string entries own their value; a pointer entry's target is left alone. The entry is not
// unlinked, so its list must be going away too.
static void entryFree(patternentry *entry) {
  if (entry->type == QFC_ETYPE_STRING)
    free(entry->value.s);
  free(entry);
}

// Does not take the pattern out of a cache's list, so it suits only patterns never added, or a
// cache that is itself being torn down.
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

// On 1 the cache owns the pattern; on 0 it stays with the caller. Adding at the tail matters
// because fcMatch settles ties by list order.
int fcAddPattern(fontcache *cache, fontpattern *pattern) {
  if (!cache || !pattern)
    return 0;
  AddTail(&cache->entries, &pattern->n);
  return 1;
}

// The text is duplicated, so the caller keeps its own string. A NULL string is stored as NULL and
// is not a failure.
patternentry *entryNew(int element, int type, int id, const patternvalue *value, int excluding) {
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
  // New entries go in at the head, so the first one found has the highest id: after "Courier" with
  // id 0, "Times" gets id 1.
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

// A missing entry gives 0, which callers cannot tell from a stored 0.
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
  // The text still belongs to the entry and lasts only as long as the pattern.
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
      // The cached path is cut to its last part but the query's is not, so a query must give a
      // bare file name to match.
      if (e->element == QFC_FILE)
        return strcasecmp(FilePart(e->value.s), q->value.s) == 0;
      return FcStrCmpIgnoreBlanksAndCase(e->value.s, q->value.s) == 0;
    case QFC_ETYPE_INTEGER:
      return e->value.i == q->value.i;
    default:
      return false;
  }
}

// Returns NULL when no pattern scores above 0, and then leaves matched untouched.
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
          // Query entries are walked newest first, so exclusions added late count early. Spacing
          // and serif give -90 - 89 = -179; a family match lifts that to -80, which becomes 1 and
          // keeps the pattern eligible.
          if (score < 0)
            score = 1;
          flags[q->element] = 1;
        }
        // One query entry counts once, however many equal entries the pattern holds.
        break;
      }
    }
    // Strictly greater, so the earlier of two equal patterns wins.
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

// Also ends the life of every pattern fcMatch returned from this cache and of their strings.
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
