// Path text helpers with AmigaDOS rules: "Vol:" is a volume part, "/" separates
// components, a leading "/" after a volume path is the parent. Linux absolute paths
// ("/usr/x") are understood as well. Nothing is allocated.
#pragma once

#include "host/exec/types.h"

// Joins file to dir in place (inserting "/" where needed); a file with a volume part, or an
// absolute Linux path, replaces dir. FALSE, dir unchanged, when the result needs more than size
// bytes.
BOOL AddPart(STRPTR dirname, CONST_STRPTR filename, ULONG size);
// The text after the last "/" or ":".
STRPTR FilePart(CONST_STRPTR path);
// Where the directory part ends: cutting the text there leaves the directory.
STRPTR PathPart(CONST_STRPTR path);
// Copies the component at oldpos up to separator into buf (at most size - 1 bytes);
// returns the position after the separator, or -1 when the component was the last.
LONG SplitName(CONST_STRPTR name, ULONG separator, STRPTR buf, LONG oldpos, LONG size);
