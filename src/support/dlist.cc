// The directory module's list primitives (over exec's) and its allocation-free merge sort.
#include "support/directory.h"

MinList *newlist(MinList *l) {
  NewList(l);
  return l;
}
MinList *addhead(MinList *l, MinNode *n) {
  AddHead(l, n);
  return l;
}
MinList *addtail(MinList *l, MinNode *n) {
  AddTail(l, n);
  return l;
}
MinList *insert(MinList *l, MinNode *n, MinNode *pred) {
  Insert(l, n, pred);
  return l;
}
MinNode *remhead(MinList *l) {
  return RemHead(l);
}
MinNode *remtail(MinList *l) {
  return RemTail(l);
}
MinNode *remnode(MinNode *n) {
  Remove(n);
  return n;
}

namespace {

// Runs are null-terminated chains on mln_Succ; a run's first node keeps the next run's
// first node in mln_Pred until the links are repaired at the end.
MinNode *merge(MinNode *a, MinNode *b, listcompare compare) {
  MinNode *head = nullptr, **tail = &head;
  while (a && b) {
    MinNode *&from = compare(a, b) < 0 ? a : b;  // ties go to the later run
    *tail = from;
    tail = &from->mln_Succ;
    from = from->mln_Succ;
  }
  *tail = a ? a : b;
  return head;
}

}  // namespace

void mergesortlist(MinList *list, listcompare compare) {
  MinNode *first = GetHead(list);
  if (!first || !GetSucc(first))
    return;
  list->mlh_TailPred->mln_Succ = nullptr;  // detach: null-terminated chain

  // First pass: pairs of neighbours, swapped unless the first goes strictly before.
  MinNode *runs = nullptr, **nextRun = &runs;
  for (MinNode *n = first; n;) {
    MinNode *a = n, *b = n->mln_Succ;
    n = b ? b->mln_Succ : nullptr;
    MinNode *run = a;
    if (b && compare(a, b) >= 0) {
      b->mln_Succ = a;
      a->mln_Succ = nullptr;
      run = b;
    } else if (b) {
      b->mln_Succ = nullptr;
    } else {
      a->mln_Succ = nullptr;
    }
    run->mln_Pred = nullptr;
    *nextRun = run;
    nextRun = &run->mln_Pred;
  }

  // Merge passes until one run is left.
  while (runs->mln_Pred) {
    MinNode *merged = nullptr, **out = &merged;
    for (MinNode *r = runs; r;) {
      MinNode *second = r->mln_Pred;
      MinNode *after = second ? second->mln_Pred : nullptr;
      MinNode *run = second ? merge(r, second, compare) : r;
      run->mln_Pred = nullptr;
      *out = run;
      out = &run->mln_Pred;
      r = after;
    }
    runs = merged;
  }

  // Hang the run back into the header and repair the predecessor links.
  MinNode *pred = reinterpret_cast<MinNode *>(&list->mlh_Head);
  list->mlh_Head = runs;
  for (MinNode *n = runs; n; n = n->mln_Succ) {
    n->mln_Pred = pred;
    pred = n;
  }
  pred->mln_Succ = reinterpret_cast<MinNode *>(&list->mlh_Tail);
  list->mlh_TailPred = pred;
}
