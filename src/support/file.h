// Path and pattern helpers over DOS. Strings returned are new and freed with free().
#pragma once

// 1 when string matches the AmigaDOS pattern without regard to case, else 0 (also for a
// malformed pattern or nullptr arguments).
int strMatch(const char *string, const char *pattern);
// 1 when path names a directory (or a link to one).
int strIsDir(const char *path);
// The directory part of path, expanded to its full name where the file system can.
char *strPathOnly(const char *path);
// Cuts a final "\r\n" or "\n" (strings longer than one character) and turns "\" into "/".
char *strFixPath(char *path);
