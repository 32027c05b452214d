// Geometry, number, string and path helpers.
#include "support/functions.h"

#include <strings.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/dos.h"
#include "support/system.h"

// Collects stateless helpers for fitting sizes, clamping, matching patterns and building new path
// strings, plus a square root that reads this shared table. InitFSQRT must fill the table first;
// while it is nullptr, qiro_fsqrt returns 0. The string functions build their results with strdup
// so that callers can release them with free, and stccpy bounds the copies into fixed buffers.
// FindParam depends on the arguments ParamsInit has stored.
uint32_t *sqrt_tab = nullptr;

namespace {

// A float as a whole pixel count: truncated, at least 1, and never beyond int.
int pixels(float v) {
  if (!(v >= 1.0f))
    return 1;  // also NaN
  // INT_MAX as a float rounds up to 2147483648, so >= catches every value the cast below could not
  // hold.
  if (v >= static_cast<float>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(v);
}

// Keeps the top 20 of the 52 mantissa bits, without sign and exponent: the square root of 2 gives
// 0x6A09E.
uint32_t mantissaHigh(double v) {
  return static_cast<uint32_t>(std::bit_cast<uint64_t>(v) >> 32) & 0xFFFFF;
}

char *copyOf(const std::string &s) {
  return strdup(s.c_str());
}

}  // namespace

void scaleCoordsWithAspect(int srcw, int srch, int maxw, int maxh, int *outw, int *outh) {
  if (srcw <= 0 || srch <= 0) {  // no aspect to keep
    *outw = *outh = 1;
    return;
  }
  float sw = static_cast<float>(srcw), sh = static_cast<float>(srch), mw = static_cast<float>(maxw),
        mh = static_cast<float>(maxh);
  // Tries the full width first: 200x100 into 100x100 gives height 50, which fits. 100x200 gives
  // 200, so the height becomes 100 and the width 0.5 * 100 = 50.
  float h = mw * (sh / sw);
  if (h <= mh) {
    *outw = pixels(mw);
    *outh = pixels(h);
  } else {
    *outw = pixels((sw / sh) * mh);
    *outh = pixels(mh);
  }
}

// NaN fails both comparisons and becomes 1.0.
double fClamp(double x) {
  return x < 0.0 ? 0.0 : x <= 1.0 ? x : 1.0;
}

float frand(float max) {
  return static_cast<float>(std::rand()) * 4.656613e-10f * max;
}

void InitFSQRT(void) {
  std::printf("[FSQRT]: Initializing table...\n");
  sqrt_tab = static_cast<uint32_t *>(std::calloc(4, 1024));
  if (!sqrt_tab)
    return;
  // The lower half covers mantissas from 1 to 2 for even exponents, the upper half 2 to 4 for odd
  // ones. Entry 256 is the root of 1.5, entry 768 the root of 3.
  for (int i = 0; i < 512; ++i) {
    sqrt_tab[i] = mantissaHigh(std::sqrt(1.0 + i / 512.0));
    sqrt_tab[512 + i] = mantissaHigh(std::sqrt(2.0 + i / 256.0));
  }
}

double qiro_fsqrt(double x) {
  if (x == 0 || !sqrt_tab)
    return 0;
  uint64_t bits = std::bit_cast<uint64_t>(x);
  uint32_t hi = static_cast<uint32_t>(bits >> 32), lo = static_cast<uint32_t>(bits);
  int e = static_cast<int>((hi >> 20) & 0x7FF) - 1023;
  // The top nine mantissa bits pick the entry. For 9.0 = 1.125 * 2^3 that is 64 + 512 = 576, the
  // root of 2.25, which is 1.5; the halved exponent 1 makes it 3.0.
  uint32_t index = ((hi & 0xFFFFF) >> 11) + ((e & 1) ? 512 : 0);
  uint32_t rhi = static_cast<uint32_t>((e >> 1) + 1023) << 20 | sqrt_tab[index];
  // The low word is taken over from x; it weighs less than one step of the 20 table bits.
  return std::bit_cast<double>(static_cast<uint64_t>(rhi) << 32 | lo);
}

int strMatch(const char *string, const char *pattern) {
  if (!string || !pattern)
    return 0;
  // ParsePatternNoCase needs up to twice the pattern's length plus 2 bytes: 255 characters just
  // fit the stack buffer, 256 go to the heap.
  size_t size = 2 * (std::strlen(pattern) + 1);
  char stackBuffer[512];
  char *buffer = size <= sizeof stackBuffer ? stackBuffer : static_cast<char *>(std::malloc(size));
  if (!buffer)
    return 0;
  int result = 0;
  if (ParsePatternNoCase(pattern, buffer, static_cast<LONG>(size)) != -1)
    result = MatchPatternNoCase(buffer, string) ? 1 : 0;
  if (buffer != stackBuffer)
    std::free(buffer);
  return result;
}

int strIsDir(const char *path) {
  BPTR lock = path ? Lock(path, SHARED_LOCK) : 0;
  if (!lock)
    return 0;
  FileInfoBlock fib;
  int dir = Examine(lock, &fib) && fib.fib_DirEntryType > 0;
  UnLock(lock);
  return dir;
}

char *strPathOnly(const char *path) {
  if (!path)
    return nullptr;
  auto *pr = reinterpret_cast<Process *>(FindTask(nullptr));
  APTR window = pr->pr_WindowPtr;
  // The setting belongs to the whole process, so every path from here must reach the restore at
  // the end.
  pr->pr_WindowPtr = reinterpret_cast<APTR>(-1);  // no requesters while we look
  char *result = nullptr;
  const char *file = FilePart(path);
  if (strIsDir(path) || !file) {
    result = strduplicate(path);
  } else {
    int n = static_cast<int>(file - path);
    // Room for a full Linux path name, which is far longer than the platform's volume names.
    int size = n + 33 > 4096 ? n + 33 : 4096;
    if (char *buffer = static_cast<char *>(std::malloc(size))) {
      // Copies the n characters before the file part: for "docs/a.pdf" n is 5 and the buffer gets
      // "docs/".
      stccpy(buffer, path, n + 1);
      BPTR lock = Lock(buffer, SHARED_LOCK);
      if (lock && NameFromLock(lock, buffer, size))
        result = strduplicate(buffer);
      UnLock(lock);
      std::free(buffer);
    }
    // No lock or no full name: the directory text is returned as given.
    if (!result)
      result = copyOf(std::string(path, static_cast<size_t>(n)));
  }
  pr->pr_WindowPtr = window;
  return result;
}

char *strReplaceExt(const char *string, const char *find, const char *replacement) {
  if (!string || !find || !*find || !replacement)
    return nullptr;
  const char *last = nullptr;
  // Stepping by one character also finds overlapping matches: "aa" in "aaa" is last found at 1.
  for (const char *q = std::strstr(string, find); q; q = std::strstr(q + 1, find))
    last = q;
  if (!last)
    return strduplicate(string);
  return copyOf(std::string(string, static_cast<size_t>(last - string)) + replacement);
}

char *strSetExtension(const char *string, const char *extension) {
  if (!string || !extension)
    return nullptr;
  const char *dot = std::strrchr(string, '.');
  if (!dot)
    return strduplicate(string);
  return copyOf(std::string(string, static_cast<size_t>(dot - string)) + "." + extension);
}

char *strduplicate(const char *string) {
  return string ? strdup(string) : nullptr;
}

char *strReplace(char *oldString, const char *newString) {
  // Copied before the free, because both arguments may be the same text.
  char *copy = strduplicate(newString);
  std::free(oldString);
  return copy;
}

char *strFixPath(char *path) {
  if (!path)
    return nullptr;
  size_t len = std::strlen(path);
  if (len > 1) {
    if (path[len - 2] == '\r' && path[len - 1] == '\n')
      path[len - 2] = 0;
    else if (path[len - 1] == '\n')
      path[len - 1] = 0;
  }
  for (char *c = path; *c; ++c)
    if (*c == '\\')
      *c = '/';
  return path;
}

int FindParam(const char *name) {
  for (int i = 1; i < __argc && name; ++i)
    if (__argv[i] && strcasecmp(__argv[i], name) == 0)
      return 1;
  return 0;
}

// Writes at least the NUL, so dst needs one byte even for n = 0. "hello" with n = 4 gives "hel"
// and returns 4.
int stccpy(char *dst, const char *src, int n) {
  if (n < 1)
    n = 1;
  int i = 0;
  while (i < n - 1 && src[i]) {
    dst[i] = src[i];
    ++i;
  }
  dst[i] = 0;
  return i + 1;
}
