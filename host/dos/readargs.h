// Command-line parsing with AmigaDOS templates: "NAME=ALIAS/A/K/S/N/M/F/T,...".
// The results live in the RDArgs until FreeArgs.
#pragma once

#include <string>
#include <vector>

#include "host/exec/types.h"

struct CSource {
  STRPTR CS_Buffer;
  LONG CS_Length;
  LONG CS_CurChr;
};

struct RDArgs {
  struct CSource RDA_Source;  // a line to parse; when CS_Buffer is NULL, the program's arguments
  IPTR RDA_DAList;
  STRPTR RDA_Buffer;
  LONG RDA_BufSiz;
  STRPTR RDA_ExtHelp;
  LONG RDA_Flags;
};

#define RDAF_STDIN 1
#define RDAF_NOALLOC 2
#define RDAF_NOPROMPT 4

// Fills one slot of array per template item that was given: a string, DOSTRUE for /S,
// a LONG* for /N, a NULL-ended STRPTR* for /M. Slots of items not given keep their value.
// NULL on failure with IoErr set (ERROR_BAD_TEMPLATE, ERROR_REQUIRED_ARG_MISSING,
// ERROR_KEY_NEEDS_ARG, ERROR_TOO_MANY_ARGS, ERROR_BAD_NUMBER, ERROR_UNMATCHED_QUOTES).
struct RDArgs *ReadArgs(CONST_STRPTR argTemplate, IPTR *array, struct RDArgs *args);
void FreeArgs(struct RDArgs *args);

namespace host {
// The program's own arguments (argv[1] on) for ReadArgs without a source line.
void SetProgramArguments(int argc, char **argv);
// Splits a command line as ReadArgs does (blanks, quotes, escapes); FALSE for an unmatched quote.
bool SplitArguments(const char *line, std::vector<std::string> *out);
// Whether the value of the keyword key in a command line is written in quotes (KEY="..." or
// KEY "..."); FALSE when it is not, or not given.
bool ArgumentQuoted(const char *line, const char *key);
// Storage for AllocDosObject(DOS_RDARGS) and FreeDosObject.
struct RDArgs *NewRDArgs();
void DeleteRDArgs(struct RDArgs *args);
}  // namespace host
