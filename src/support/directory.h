// Directory scans into in-memory trees, recursive walks with a callback, path helpers and
// the minimal-list primitives they use. A directory record from directoryScan belongs to
// the caller until directoryFree; strings returned here are freed with free()
// (directoryFreeNodeName for node names).
#pragma once

#include "host/dos.h"

struct directory {
  struct MinList list;  // of directorynode
  char basename[];      // the scanned path as given
};

struct directorynode {
  struct MinNode n;
  int dir;                   // 1 for a directory (entry type > 0)
  struct directory *subdir;  // its scan, when recursive
  char name[];               // without path
};

enum DirectoryTraverseResult {
  DIRECTORY_TRAVERSE_OK = 0,
  DIRECTORY_TRAVERSE_CONTINUE = 1,
  DIRECTORY_TRAVERSE_ABORT = -1,
  DIRECTORY_TRAVERSE_ABORTDIR = -2,
  DIRECTORY_TRAVERSE_ERROR = -3,
};

#define DIRECTORY_RECURSIVE 1
#define DIRECTORY_SORTED 2

// Called for each file: its FileInfoBlock (nullptr in a sorted walk), its full path (the start
// path joined with the names by AddPart), 0, and the caller's data. Answers a result above.
typedef int (*DirectoryTraverseCallback)(struct FileInfoBlock *fib, const char *path, int reserved,
                                         void *userdata);

typedef int (*listcompare)(struct MinNode *a, struct MinNode *b);

struct MinList *newlist(struct MinList *list);
struct MinList *addhead(struct MinList *list, struct MinNode *node);
struct MinList *addtail(struct MinList *list, struct MinNode *node);
struct MinList *insert(struct MinList *list, struct MinNode *node, struct MinNode *pred);
struct MinNode *remhead(struct MinList *list);
struct MinNode *remtail(struct MinList *list);
struct MinNode *remnode(struct MinNode *node);
// Bottom-up merge sort on the list's own links; equal nodes may swap.
void mergesortlist(struct MinList *list, listcompare compare);
// Directories first, then names without regard to case.
int dirnodecompare(struct MinNode *a, struct MinNode *b);

struct directory *directoryScan(const char *path, unsigned flags);
void directoryFree(struct directory *d);
char *directoryGetNodeName(struct directory *d, struct directorynode *node);
void directoryFreeNodeName(char *name);
int directoryTraverse(const char *path, unsigned flags, DirectoryTraverseCallback callback,
                      void *userdata);
// The first node of d's own list named name (a final "/" ignored; only its file part compared).
struct directorynode *directoryFindNode(struct directory *d, const char *name);
char *directoryGetParentName(const char *path);
// Makes the directory part of path exist; 1 when it does afterwards, else 0.
int dirCreatePath(const char *path);
