// The platform's basic types and values. Plain typedefs; nothing is owned here.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t BYTE;
typedef uint8_t UBYTE;
typedef int16_t WORD;
typedef uint16_t UWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t QUAD;
typedef uint64_t UQUAD;
typedef int16_t BOOL;
typedef void *APTR;
typedef const void *CONST_APTR;
typedef char *STRPTR;
typedef const char *CONST_STRPTR;
typedef uintptr_t IPTR;  // wide enough for a pointer: tag data, method results
typedef intptr_t SIPTR;
typedef intptr_t BPTR;  // DOS handles (files, locks); 0 is none
typedef char TEXT;
typedef float FLOAT;
typedef double DOUBLE;
typedef void VOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef ZERO
#define ZERO ((BPTR)0)
#endif
// A four-character identifier ('QIWO') as one word, first character highest.
#ifndef MAKE_ID
#define MAKE_ID(a, b, c, d) ((ULONG)(a) << 24 | (ULONG)(b) << 16 | (ULONG)(c) << 8 | (ULONG)(d))
#endif
