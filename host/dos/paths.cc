// Path text helpers.
#include "host/dos/paths.h"

#include <cstring>
#include <string>

namespace {

// Joins and splits path text in the caller's buffers, without looking at the file system. AddPart
// builds the result in a string and copies it back when it fits; PathPart starts from FilePart,
// and SplitName walks a path one component per call. A colon marks a volume only before the first
// slash: "Work:a/b" has one, "a/b:c" has none.
bool hasVolume(const char *p) {
  const char *colon = std::strchr(p, ':');
  const char *slash = std::strchr(p, '/');
  return colon && (!slash || colon < slash);
}

// Removes the last component of dir (AmigaDOS "/" on a volume path); FALSE at the volume root.
bool dropLast(std::string &dir) {
  size_t volEnd = dir.find(':');
  size_t start = volEnd == std::string::npos ? 0 : volEnd + 1;
  if (dir.size() <= start)
    return false;
  size_t slash = dir.find_last_of('/');
  // "Work:a/b" becomes "Work:a", and that becomes "Work:"; the colon is never cut off.
  dir.resize(slash == std::string::npos || slash < start ? start : slash);
  return true;
}

}  // namespace

BOOL AddPart(STRPTR dirname, CONST_STRPTR filename, ULONG size) {
  if (!dirname || !filename)
    return FALSE;
  std::string dir = dirname, file = filename;
  if (hasVolume(filename) || (filename[0] == '/' && !hasVolume(dirname))) {
    dir = file;
  } else {
    // Each leading slash climbs one level: "Work:a/b" with "//c" loses "b" and "a", giving
    // "Work:c".
    size_t i = 0;
    if (hasVolume(dirname))
      for (; i < file.size() && file[i] == '/'; ++i)
        if (!dropLast(dir))
          break;
    file.erase(0, i);
    if (!file.empty()) {
      // An empty directory counts as ending in a colon, so no slash is put before the name, which
      // would make it absolute.
      char last = dir.empty() ? ':' : dir.back();
      if (last != ':' && last != '/')
        dir += '/';
      dir += file;
    }
  }
  if (dir.size() + 1 > size)
    return FALSE;
  std::memcpy(dirname, dir.c_str(), dir.size() + 1);
  return TRUE;
}

STRPTR FilePart(CONST_STRPTR path) {
  if (!path)
    return nullptr;
  const char *p = path;
  for (const char *c = path; *c; ++c)
    if (*c == '/' || *c == ':')
      p = c + 1;
  return const_cast<STRPTR>(p);
}

STRPTR PathPart(CONST_STRPTR path) {
  if (!path)
    return nullptr;
  const char *file = FilePart(path);
  const char *end = file;
  // Step back over the separating slash, but keep a volume's colon and the Linux root.
  if (end > path && end[-1] == '/' && end - 1 > path && end[-2] != ':' && end[-2] != '/')
    --end;
  return const_cast<STRPTR>(end);
}

LONG SplitName(CONST_STRPTR name, ULONG separator, STRPTR buf, LONG oldpos, LONG size) {
  if (size <= 0)
    return -1;
  const char *p = name + oldpos;
  LONG n = 0;
  while (*p && static_cast<unsigned char>(*p) != separator) {
    // A component too long for buf is cut, but the scan goes on to the separator. For "a/b" the
    // first call returns 2, and the call from 2 returns -1.
    if (n < size - 1)
      buf[n++] = *p;
    ++p;
  }
  buf[n] = 0;
  return *p ? LONG(p - name) + 1 : -1;
}
