// Directory scans and walks over DOS locks. Walks remember the directories they are inside
// (device and inode), so a link back up the tree is not entered again.
#include <strings.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/directory.h"
#include "support/functions.h"

namespace {

// Reads directories either into trees of nodes held in memory or through a callback for each file,
// and works out parent names and missing directories from paths. scan and both walks build a chain
// of Visit records on the call stack, and enter checks a directory against that chain before its
// entries are read. The unsorted walk reports entries in the order ExNext gives them, while
// walkSorted scans and sorts one level at a time and frees it before returning.
constexpr size_t kNameMax = 256;  // a Linux name and its NUL
constexpr size_t kPathBuffer = 1024;

// One directory being scanned or walked, linked to the one that contains it.
struct Visit {
  // An inode number is unique only within its device, so the two are compared together.
  unsigned long long device, inode;
  const Visit *outer;
};

// Identifies the locked directory; FALSE when it is one of the directories we are inside.
bool enter(BPTR lock, const Visit *outer, Visit *self) {
  self->outer = outer;
  if (!host::LockFileId(lock, &self->device, &self->inode))
    return true;
  // The chain holds the enclosing directories, not all visited ones: two sibling links to one
  // directory are both entered, a link to an ancestor is not.
  for (const Visit *v = outer; v; v = v->outer)
    if (v->device == self->device && v->inode == self->inode)
      return false;
  return true;
}

// The cast holds because n is the first member of directorynode; this also lets directoryFree pass
// the list node itself to free.
directorynode *nodeOf(MinNode *n) {
  return reinterpret_cast<directorynode *>(n);
}

struct FibDeleter {
  void operator()(FileInfoBlock *fib) const { FreeDosObject(DOS_FIB, fib); }
};
using Fib = std::unique_ptr<FileInfoBlock, FibDeleter>;
Fib newFib() {
  return Fib(static_cast<FileInfoBlock *>(AllocDosObject(DOS_FIB, nullptr)));
}

directory *scan(const char *path, unsigned flags, const Visit *outer) {
  BPTR lock = Lock(path, SHARED_LOCK);
  auto *d = lock ? static_cast<directory *>(
                       std::malloc(offsetof(directory, basename) + std::strlen(path) + 1))
                 : nullptr;
  Fib fib = d ? newFib() : nullptr;
  // Each step above is skipped when the one before it failed, so this one test covers the lock,
  // the record and the FileInfoBlock.
  if (!fib) {
    std::free(d);
    UnLock(lock);
    return nullptr;
  }
  newlist(&d->list);
  std::strcpy(d->basename, path);
  Visit self;
  // A plain file or a link back up skips the loop and yields an empty record, not nullptr.
  if (Examine(lock, fib.get()) && fib->fib_DirEntryType > 0 && enter(lock, outer, &self)) {
    while (ExNext(lock, fib.get())) {
      size_t len = std::strlen(fib->fib_FileName);
      auto *node =
          static_cast<directorynode *>(std::malloc(offsetof(directorynode, name) + len + 1));
      // Without memory for a node the entry is left out and the scan goes on.
      if (!node)
        continue;
      std::memcpy(node->name, fib->fib_FileName, len + 1);
      node->dir = fib->fib_DirEntryType > 0;
      node->subdir = nullptr;
      if (node->dir && (flags & DIRECTORY_RECURSIVE)) {
        // Joining needs just the basename and the node's name, so it works before the node is in
        // the list. If it fails, or the inner scan does, subdir stays nullptr.
        if (char *full = directoryGetNodeName(d, node)) {
          node->subdir = scan(full, flags, &self);
          directoryFreeNodeName(full);
        }
      }
      addtail(&d->list, &node->n);
    }
  }
  UnLock(lock);
  if (flags & DIRECTORY_SORTED)
    mergesortlist(&d->list, dirnodecompare);
  return d;
}

int walkSorted(const char *path, unsigned flags, DirectoryTraverseCallback cb, void *ud,
               const Visit *outer);

int walk(const char *path, unsigned flags, DirectoryTraverseCallback cb, void *ud,
         const Visit *outer) {
  if (flags & DIRECTORY_SORTED)
    return walkSorted(path, flags, cb, ud, outer);
  BPTR lock = Lock(path, SHARED_LOCK);
  // Room for the path, a slash and the longest name with its NUL: "docs" gives 4 + 1 + 256 = 261.
  size_t size = std::strlen(path) + 1 + kNameMax;
  char *buffer = lock ? static_cast<char *>(std::malloc(size)) : nullptr;
  Fib fib = buffer ? newFib() : nullptr;
  if (!fib) {
    std::free(buffer);
    UnLock(lock);
    return DIRECTORY_TRAVERSE_ERROR;
  }
  int r = DIRECTORY_TRAVERSE_OK;
  Visit self;
  if (Examine(lock, fib.get()) && fib->fib_DirEntryType > 0 && enter(lock, outer, &self)) {
    while (ExNext(lock, fib.get())) {
      // AddPart extends the buffer in place, so the bare path is restored for each entry.
      std::strcpy(buffer, path);
      if (!AddPart(buffer, fib->fib_FileName, static_cast<ULONG>(size)))
        continue;  // never walk the parent again
      if (fib->fib_DirEntryType <= 0)
        r = cb(fib.get(), buffer, 0, ud);
      else if (flags & DIRECTORY_RECURSIVE)
        r = walk(buffer, flags, cb, ud, &self);
      else
        continue;
      // OK from a subdirectory means that level is finished, so this level goes on. OK from a
      // file's callback is left alone and ends the loop below, but just for the directory holding
      // that file.
      if (r == DIRECTORY_TRAVERSE_OK && fib->fib_DirEntryType > 0)
        r = DIRECTORY_TRAVERSE_CONTINUE;
      if (r != DIRECTORY_TRAVERSE_CONTINUE)
        break;
    }
  }
  std::free(buffer);
  UnLock(lock);
  // ABORTDIR has done its work once this level stops, so the caller sees OK and carries on; ABORT
  // and ERROR pass up and end the whole walk.
  if (r == DIRECTORY_TRAVERSE_CONTINUE || r == DIRECTORY_TRAVERSE_ABORTDIR)
    return DIRECTORY_TRAVERSE_OK;
  return r;
}

int walkSorted(const char *path, unsigned flags, DirectoryTraverseCallback cb, void *ud,
               const Visit *outer) {
  BPTR lock = Lock(path, SHARED_LOCK);
  Visit self;
  bool fresh = lock && enter(lock, outer, &self);
  UnLock(lock);
  if (!lock)
    return DIRECTORY_TRAVERSE_ERROR;
  if (!fresh)
    return DIRECTORY_TRAVERSE_CONTINUE;  // a link back up: nothing new below
  // scan gets outer, not &self: it calls enter itself and would take this directory for its own
  // ancestor and return an empty list. The recursive flag is left out because the loop below
  // descends by itself.
  directory *d = scan(path, DIRECTORY_SORTED, outer);
  if (!d)
    return DIRECTORY_TRAVERSE_ERROR;
  int r = DIRECTORY_TRAVERSE_CONTINUE;
  for (MinNode *n = GetHead(&d->list); n && r == DIRECTORY_TRAVERSE_CONTINUE; n = GetSucc(n)) {
    directorynode *node = nodeOf(n);
    if (node->dir && !(flags & DIRECTORY_RECURSIVE))
      continue;
    char *full = directoryGetNodeName(d, node);
    if (!full) {
      r = DIRECTORY_TRAVERSE_ERROR;
      break;
    }
    // Any result but CONTINUE, from a file or a subdirectory, ends the loop and is returned
    // unchanged after the scan is freed.
    r = node->dir ? walkSorted(full, flags, cb, ud, &self) : cb(nullptr, full, 0, ud);
    directoryFreeNodeName(full);
  }
  directoryFree(d);
  return r;
}

}  // namespace

// Names that differ in case alone, such as "README" and "readme", compare as equal.
int dirnodecompare(MinNode *a, MinNode *b) {
  directorynode *x = nodeOf(a), *y = nodeOf(b);
  if (x->dir != y->dir)
    return x->dir ? -1 : 1;
  return strcasecmp(x->name, y->name);
}

directory *directoryScan(const char *path, unsigned flags) {
  return path ? scan(path, flags, nullptr) : nullptr;
}

void directoryFree(directory *d) {
  if (!d)
    return;
  while (MinNode *n = remtail(&d->list)) {
    // The node holds the pointer to its subtree, so the subtree goes first; files have a nullptr
    // subdir, which directoryFree accepts.
    directoryFree(nodeOf(n)->subdir);
    std::free(n);
  }
  std::free(d);
}

char *directoryGetNodeName(directory *d, directorynode *node) {
  if (!d || !node)
    return nullptr;
  // The 2 is for a slash and the NUL: "usr" and "lib" need 3 + 3 + 2 = 8 bytes.
  size_t size = std::strlen(d->basename) + std::strlen(node->name) + 2;
  auto *name = static_cast<char *>(std::malloc(size));
  if (!name)
    return nullptr;
  std::strcpy(name, d->basename);
  if (!AddPart(name, node->name, static_cast<ULONG>(size))) {
    std::free(name);
    return nullptr;
  }
  return name;
}

void directoryFreeNodeName(char *name) {
  std::free(name);
}

int directoryTraverse(const char *path, unsigned flags, DirectoryTraverseCallback callback,
                      void *userdata) {
  if (!path || !callback)
    return DIRECTORY_TRAVERSE_ERROR;
  return walk(path, flags, callback, userdata, nullptr);
}

directorynode *directoryFindNode(directory *d, const char *name) {
  if (!d || !name || !*name)
    return nullptr;
  char *want = strdup(name);  // the caller's text is left as it is
  if (!want)
    return nullptr;
  size_t len = std::strlen(want);
  // len is at least 1, since an empty name was refused above. "work/docs/" becomes "work/docs",
  // whose file part is "docs".
  if (want[len - 1] == '/')
    want[len - 1] = 0;
  // When nothing follows the last separator, the whole text is compared instead.
  const char *file = *FilePart(want) ? FilePart(want) : want;
  directorynode *found = nullptr;
  for (MinNode *n = GetHead(&d->list); n && !found; n = GetSucc(n))
    if (strcasecmp(nodeOf(n)->name, file) == 0)
      found = nodeOf(n);
  std::free(want);
  return found;
}

char *directoryGetParentName(const char *path) {
  if (!path || !*path)
    return nullptr;
  char buffer[kPathBuffer];
  stccpy(buffer, path, sizeof buffer);
  if (BPTR lock = Lock(buffer, SHARED_LOCK)) {
    // A root has no parent, and then the result is nullptr.
    BPTR parent = ParentDir(lock);
    bool named = parent && NameFromLock(parent, buffer, sizeof buffer);
    UnLock(parent);
    UnLock(lock);
    return named ? strdup(buffer) : nullptr;
  }
  // The path can't be locked, so the parent is cut from the text: "docs/new/" gives "docs", and a
  // bare "new" gives an empty string.
  size_t len = std::strlen(buffer);
  if (len && buffer[len - 1] == '/')
    buffer[len - 1] = 0;
  *PathPart(buffer) = 0;
  return strdup(buffer);
}

int dirCreatePath(const char *path) {
  if (!path)
    return 0;
  char dir[kPathBuffer];
  // stccpy returns fewer bytes than the path needs when it had to cut: 1024 characters need 1025
  // bytes but give 1024, and the path is refused.
  if (stccpy(dir, path, sizeof dir) < static_cast<int>(std::strlen(path) + 1))
    return 0;
  *PathPart(dir) = 0;
  if (!*dir)
    return 1;  // no directory part: the current directory
  auto isDir = [](const char *p) {
    BPTR lock = Lock(p, SHARED_LOCK);
    FileInfoBlock fib;
    bool ok = lock && Examine(lock, &fib) && fib.fib_DirEntryType > 0;
    UnLock(lock);
    return ok;
  };
  if (isDir(dir))
    return 1;
  char made[kPathBuffer] = "", part[kNameMax];
  // SplitName returns where the next component starts, or -1 at the last. "a/b/c.txt" gives 2, 4,
  // then -1, so "a" and "a/b" are made.
  LONG pos = 0;
  if (path[0] == '/') {  // a Linux absolute path keeps its root
    std::strcpy(made, "/");
    pos = 1;
  }
  // Every component but the last (the file name) is made in turn; ones that exist fail harmlessly.
  while ((pos = SplitName(path, '/', part, pos, sizeof part)) >= 0) {
    if (!AddPart(made, part, sizeof made))
      return 0;
    // CreateDir returns a lock on the new directory, which must be released or the directory stays
    // in use.
    UnLock(CreateDir(made));
  }
  // Failures in the loop were ignored, so this check decides the result.
  return isDir(dir) ? 1 : 0;
}
