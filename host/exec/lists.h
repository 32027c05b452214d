// Doubly linked lists with the platform's header layout: the header doubles as the
// head and tail sentinel nodes, so walks end at a node whose successor is NULL.
// Lists own nothing; callers own their nodes.
#pragma once

#include "host/exec/types.h"

struct Node {
  struct Node *ln_Succ;
  struct Node *ln_Pred;
  UBYTE ln_Type;
  BYTE ln_Pri;
  char *ln_Name;
};

struct MinNode {
  struct MinNode *mln_Succ;
  struct MinNode *mln_Pred;
};

struct List {
  struct Node *lh_Head;
  struct Node *lh_Tail;  // always NULL
  struct Node *lh_TailPred;
  UBYTE lh_Type;
  UBYTE l_pad;
};

struct MinList {
  struct MinNode *mlh_Head;
  struct MinNode *mlh_Tail;  // always NULL
  struct MinNode *mlh_TailPred;
};

// Node types
enum {
  NT_UNKNOWN = 0,
  NT_TASK = 1,
  NT_INTERRUPT = 2,
  NT_DEVICE = 3,
  NT_MSGPORT = 4,
  NT_MESSAGE = 5,
  NT_FREEMSG = 6,
  NT_REPLYMSG = 7,
  NT_RESOURCE = 8,
  NT_LIBRARY = 9,
  NT_MEMORY = 10,
  NT_SOFTINT = 11,
  NT_FONT = 12,
  NT_PROCESS = 13,
  NT_SEMAPHORE = 14,
  NT_SIGNALSEM = 15,
  NT_USER = 254,
};

void NewList(struct List *list);
void AddHead(struct List *list, struct Node *node);
void AddTail(struct List *list, struct Node *node);
// Inserts after pred; a NULL pred inserts at the head.
void Insert(struct List *list, struct Node *node, struct Node *pred);
void Remove(struct Node *node);
struct Node *RemHead(struct List *list);
struct Node *RemTail(struct List *list);
// Before the first node of lower priority, behind those of equal priority.
void Enqueue(struct List *list, struct Node *node);
// First node of that exact name after start (a list or a node), or NULL.
struct Node *FindName(struct List *start, CONST_STRPTR name);

struct Node *GetHead(struct List *list);
struct Node *GetTail(struct List *list);
struct Node *GetSucc(struct Node *node);
struct Node *GetPred(struct Node *node);

// The same calls on minimal lists (same layout as far as the links go).
void NewList(struct MinList *list);
void AddHead(struct MinList *list, struct MinNode *node);
void AddTail(struct MinList *list, struct MinNode *node);
void Insert(struct MinList *list, struct MinNode *node, struct MinNode *pred);
void Remove(struct MinNode *node);
struct MinNode *RemHead(struct MinList *list);
struct MinNode *RemTail(struct MinList *list);
struct MinNode *GetHead(struct MinList *list);
struct MinNode *GetTail(struct MinList *list);
struct MinNode *GetSucc(struct MinNode *node);
struct MinNode *GetPred(struct MinNode *node);

inline bool IsListEmpty(const struct List *l) {
  return l->lh_TailPred == (const struct Node *)&l->lh_Head;
}
inline bool IsMinListEmpty(const struct MinList *l) {
  return l->mlh_TailPred == (const struct MinNode *)&l->mlh_Head;
}
