// The cache file "FCDTVER1": written whole beside its place and renamed over it, read back
// with every record checked against the file's size and the element types.
#include "engine/fontcache.h"
#include "engine/fontcache_entries.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/dos.h"

namespace {

const char fcMagic[8] = {'F', 'C', 'D', 'T', 'V', 'E', 'R', '1'};
const off_t fcMaxFileSize = 64 << 20;

// The value type each element must have in a file; anything else marks the file as damaged.
const int fcElementType[QFC_LAST_CRITERIA] = {
    QFC_ETYPE_STRING,  QFC_ETYPE_STRING,  QFC_ETYPE_STRING,  QFC_ETYPE_STRING,
    QFC_ETYPE_INTEGER, QFC_ETYPE_INTEGER, QFC_ETYPE_INTEGER, QFC_ETYPE_INTEGER,
    QFC_ETYPE_STRING,  QFC_ETYPE_INTEGER, QFC_ETYPE_INTEGER,
};

// Highest byte first whatever the machine: 258 becomes 00 00 01 02, and -1 becomes four FF bytes.
void writeint(std::string &out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(bytes, 4);
}

// The unread bytes. p must not pass end, or left() would wrap to a huge size, so each step forward
// is checked against it first.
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

// A record is four words, element, id, type and value. For a string the value is the length with
// its NUL, and the text follows: "Sans" writes 5 and then five bytes. readEntry depends on this
// order.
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

// Each pattern is its entry count and then its records. No total is written; parse reads on until
// the bytes end.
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

// write may take fewer bytes than offered, so the loop goes on from done; an interrupted call is
// repeated.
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
  // The suffix is copied with its NUL, since mkstemp needs a terminated buffer that it can change.
  temp.insert(temp.end(), suffix, suffix + sizeof(suffix));
  int fd = mkstemp(temp.data());
  if (fd < 0)
    return false;
  // The data must be on disk before the rename, or a crash could leave path naming an incomplete
  // file.
  bool ok = writeAll(fd, bytes) && fsync(fd) == 0;
  // close comes first in the expression so that it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.data(), path.c_str()) == 0)
    return true;
  // Only the temporary file goes; an older file at path is left as it was.
  unlink(temp.data());
  return false;
}

bool readFile(const std::string &path, std::vector<unsigned char> &bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  // Checked on the open descriptor, so the file measured is the file read, and the limit is
  // applied before memory is set aside.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= fcMaxFileSize;
  if (ok) {
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      // A read of 0 means the file ended before its measured size, which fails like an error.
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
    // Points into the file's bytes; entryNew duplicates the string, so the entry does not need
    // them after fcLoad returns.
    value.s = reinterpret_cast<char *>(const_cast<unsigned char *>(in.p));
    in.p += word;
    // One font file that is gone rejects the whole cache, for the NULL passes through readPattern
    // and parse to fcLoad.
    if (element == QFC_FILE && !isRegularFile(value.s))
      return nullptr;
  } else {
    value.i = word;
  }
  return entryNew(element, type, id, &value, 0);
}

fontpattern *readPattern(reader &in, int32_t count) {
  // Even an integer record takes 16 bytes, so with 160 left a count of 11 is refused before any
  // entry is made.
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
    // A count of 0 ends the reading; bytes after it are ignored.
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
