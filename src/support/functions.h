// Small helpers of the support library: geometry, numbers, strings and paths.
// Strings returned are new allocations freed with free(); arguments are left as they are
// (except by strFixPath and strReplace, which say so).
#pragma once

#include <cstdint>

#include "support/file.h"

extern uint32_t *sqrt_tab;

// Fits srcw x srch into maxw x maxh keeping the aspect; each result at least 1.
void scaleCoordsWithAspect(int srcw, int srch, int maxw, int maxh, int *outw, int *outh);
double fClamp(double x);
float frand(float max);
void InitFSQRT(void);
// A table square root for positive x after InitFSQRT (prefixed: the C library has an fsqrt).
double qiro_fsqrt(double x);

// Everything from the last occurrence of find is replaced by replacement; a copy when find
// does not occur; nullptr for an empty find or when memory runs out.
char *strReplaceExt(const char *string, const char *find, const char *replacement);
// The text up to its last "." with "." and extension after it; an unchanged copy without ".".
char *strSetExtension(const char *string, const char *extension);
char *strduplicate(const char *string);
// A copy of newString; oldString is freed (it may be nullptr or the same text).
char *strReplace(char *oldString, const char *newString);
// 1 when one of the program's arguments after the first equals name without regard to case.
int FindParam(const char *name);

// Copies at most n - 1 characters and a NUL (n below 1 counts as 1); returns the bytes
// written including the NUL.
int stccpy(char *dst, const char *src, int n);
