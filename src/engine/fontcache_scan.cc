// The font directory scan: a pattern for every .ttf and .pfb file below the font directories.
// FreeType's library handle and faces live only inside one fcCreate call.
#include "engine/fontcache.h"

#include <string>

#include "host/dos.h"
#include "support/directory.h"
#include "support/file.h"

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
