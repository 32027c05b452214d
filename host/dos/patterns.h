// AmigaDOS wildcard patterns, matched without regard to case:
//   ?  any one character       #x   any number of x (x one item)   %   the empty text
//   (a|b)  alternatives        ~x   anything that x does not match  '   takes the next character
//   literally [abc] [a-z] [~a-z]  one character of (or not of) a set
#pragma once

#include "host/exec/types.h"

// Compiles pat into buf (which needs 2 * strlen(pat) + 2 bytes): 1 when it holds wildcards,
// 0 when it is plain text, -1 when it is malformed or buf is too small.
LONG ParsePatternNoCase(CONST_STRPTR pat, STRPTR buf, LONG buflen);
LONG ParsePattern(CONST_STRPTR pat, STRPTR buf, LONG buflen);
BOOL MatchPatternNoCase(CONST_STRPTR pat, CONST_STRPTR str);
BOOL MatchPattern(CONST_STRPTR pat, CONST_STRPTR str);
