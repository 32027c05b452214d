// Libraries and interfaces. Everything is built in, so opening only hands out a record;
// a test can make a library missing to exercise the callers' failure paths.
#pragma once

#include "host/exec/lists.h"

struct Library {
  struct Node lib_Node;
  UWORD lib_Version;
  UWORD lib_Revision;
};

struct Interface {
  struct Library *LibBase;
};

// Every library name opens (at version 53) unless made missing.
struct Library *OpenLibrary(CONST_STRPTR name, ULONG version);
void CloseLibrary(struct Library *library);
struct Interface *GetInterface(struct Library *library, CONST_STRPTR name, ULONG version,
                               const struct TagItem *tags);
void DropInterface(struct Interface *interface);

namespace host {
void SetLibraryMissing(const char *name, bool missing);
}
