// List primitives. One template serves full and minimal lists: both keep their links
// in the same places.
#include "host/exec/lists.h"

#include <cstring>

namespace {

template <class N, class L>
struct Links;

template <>
struct Links<Node, List> {
  static Node *&head(List *l) { return l->lh_Head; }
  static Node *&tailPred(List *l) { return l->lh_TailPred; }
  static Node *&succ(Node *n) { return n->ln_Succ; }
  static Node *&pred(Node *n) { return n->ln_Pred; }
  // Seen as a node, the header has lh_Head as successor and lh_Tail as predecessor, so this
  // sentinel's predecessor is NULL. Only those two links may be used through it.
  static Node *headSentinel(List *l) { return reinterpret_cast<Node *>(&l->lh_Head); }
  // Starts one field later: lh_Tail is the successor, hence NULL, and lh_TailPred the predecessor.
  // Both sentinels share lh_Tail, so nothing may write to it after init.
  static Node *tailSentinel(List *l) { return reinterpret_cast<Node *>(&l->lh_Tail); }
  static void init(List *l) {
    l->lh_Head = tailSentinel(l);
    l->lh_Tail = nullptr;
    l->lh_TailPred = headSentinel(l);
  }
};

template <>
struct Links<MinNode, MinList> {
  static MinNode *&head(MinList *l) { return l->mlh_Head; }
  static MinNode *&tailPred(MinList *l) { return l->mlh_TailPred; }
  static MinNode *&succ(MinNode *n) { return n->mln_Succ; }
  static MinNode *&pred(MinNode *n) { return n->mln_Pred; }
  static MinNode *headSentinel(MinList *l) { return reinterpret_cast<MinNode *>(&l->mlh_Head); }
  static MinNode *tailSentinel(MinList *l) { return reinterpret_cast<MinNode *>(&l->mlh_Tail); }
  static void init(MinList *l) {
    l->mlh_Head = tailSentinel(l);
    l->mlh_Tail = nullptr;
    l->mlh_TailPred = headSentinel(l);
  }
};

// Needs no empty-list case, because the sentinels take the writes. On an empty list, after is the
// head sentinel and next the tail sentinel, so the last two stores set lh_TailPred and lh_Head to
// node. next is read first, since the final store overwrites that link.
template <class N, class L>
void linkAfter(N *node, N *after) {
  using K = Links<N, L>;
  N *next = K::succ(after);
  K::succ(node) = next;
  K::pred(node) = after;
  K::pred(next) = node;
  K::succ(after) = node;
}

template <class N, class L>
void addHead(L *l, N *n) {
  linkAfter<N, L>(n, Links<N, L>::headSentinel(l));
}

template <class N, class L>
void addTail(L *l, N *n) {
  // On an empty list tailPred is the head sentinel, so the node becomes both first and last.
  linkAfter<N, L>(n, Links<N, L>::tailPred(l));
}

template <class N, class L>
void insert(L *l, N *n, N *pred) {
  linkAfter<N, L>(n, pred ? pred : Links<N, L>::headSentinel(l));
}

// Joins the two neighbours without needing the list. The node must be linked at the time; its own
// links keep their old values afterwards.
template <class N, class L>
void unlink(N *n) {
  using K = Links<N, L>;
  K::pred(K::succ(n)) = K::pred(n);
  K::succ(K::pred(n)) = K::succ(n);
}

template <class N, class L>
N *first(L *l) {
  N *n = Links<N, L>::head(l);
  // On an empty list n is the tail sentinel, whose successor is NULL; a linked node has a non-NULL
  // one.
  return Links<N, L>::succ(n) ? n : nullptr;
}

template <class N, class L>
N *last(L *l) {
  N *n = Links<N, L>::tailPred(l);
  // The mirror case: on an empty list n is the head sentinel, whose predecessor is NULL.
  return Links<N, L>::pred(n) ? n : nullptr;
}

template <class N, class L>
N *remHead(L *l) {
  N *n = first<N, L>(l);
  if (n)
    unlink<N, L>(n);
  return n;
}

template <class N, class L>
N *remTail(L *l) {
  N *n = last<N, L>(l);
  if (n)
    unlink<N, L>(n);
  return n;
}

// A node's neighbour, or NULL when that neighbour is a sentinel.
template <class N, class L>
N *succOf(N *n) {
  N *s = Links<N, L>::succ(n);
  return s && Links<N, L>::succ(s) ? s : nullptr;
}

template <class N, class L>
N *predOf(N *n) {
  N *p = Links<N, L>::pred(n);
  return p && Links<N, L>::pred(p) ? p : nullptr;
}

}  // namespace

void NewList(List *l) {
  Links<Node, List>::init(l);
  l->lh_Type = 0;
  l->l_pad = 0;
}
void AddHead(List *l, Node *n) {
  addHead<Node, List>(l, n);
}
void AddTail(List *l, Node *n) {
  addTail<Node, List>(l, n);
}
void Insert(List *l, Node *n, Node *pred) {
  insert<Node, List>(l, n, pred);
}
void Remove(Node *n) {
  unlink<Node, List>(n);
}
Node *RemHead(List *l) {
  return remHead<Node, List>(l);
}
Node *RemTail(List *l) {
  return remTail<Node, List>(l);
}
Node *GetHead(List *l) {
  return first<Node, List>(l);
}
Node *GetTail(List *l) {
  return last<Node, List>(l);
}
Node *GetSucc(Node *n) {
  return succOf<Node, List>(n);
}
Node *GetPred(Node *n) {
  return predOf<Node, List>(n);
}

void Enqueue(List *l, Node *n) {
  Node *at = l->lh_Head;
  // The ln_Succ test must come first, as the tail sentinel has no ln_Pri of its own. With
  // priorities 5, 3, 0, a new 3 passes 5 and 3, stops at 0 and goes in before it.
  while (at->ln_Succ && at->ln_Pri >= n->ln_Pri)
    at = at->ln_Succ;
  linkAfter<Node, List>(n, at->ln_Pred);
}

// Passing a match back in as start continues with the next node of that name, since start itself
// is not compared. A NULL name matches nothing.
Node *FindName(List *start, CONST_STRPTR name) {
  // Works from a list header or from a node: both begin with the successor link.
  for (Node *n = reinterpret_cast<Node *>(start)->ln_Succ; n && n->ln_Succ; n = n->ln_Succ)
    if (n->ln_Name && name && std::strcmp(n->ln_Name, name) == 0)
      return n;
  return nullptr;
}

void NewList(MinList *l) {
  Links<MinNode, MinList>::init(l);
}
void AddHead(MinList *l, MinNode *n) {
  addHead<MinNode, MinList>(l, n);
}
void AddTail(MinList *l, MinNode *n) {
  addTail<MinNode, MinList>(l, n);
}
void Insert(MinList *l, MinNode *n, MinNode *pred) {
  insert<MinNode, MinList>(l, n, pred);
}
void Remove(MinNode *n) {
  unlink<MinNode, MinList>(n);
}
MinNode *RemHead(MinList *l) {
  return remHead<MinNode, MinList>(l);
}
MinNode *RemTail(MinList *l) {
  return remTail<MinNode, MinList>(l);
}
MinNode *GetHead(MinList *l) {
  return first<MinNode, MinList>(l);
}
MinNode *GetTail(MinList *l) {
  return last<MinNode, MinList>(l);
}
MinNode *GetSucc(MinNode *n) {
  return succOf<MinNode, MinList>(n);
}
MinNode *GetPred(MinNode *n) {
  return predOf<MinNode, MinList>(n);
}
