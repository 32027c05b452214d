// Directory walks and scans on a real tree: results, order, links back up, and paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/directory.h"

namespace fs = std::filesystem;

namespace {

// Every test gets its own fresh tree, cleared first in case an earlier run with the same process
// id left one behind.
class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qiro-dir-" + std::to_string(getpid()));
    fs::remove_all(root);
    // root: b, A, z/ (c, deep/ (d)), y/ (e)
    fs::create_directories(root / "z" / "deep");
    fs::create_directories(root / "y");
    for (auto f : {"b", "A", "z/c", "z/deep/d", "y/e"})
      std::ofstream(root / f) << f;
  }
  void TearDown() override { fs::remove_all(root); }

  struct Walk {
    std::vector<std::string> seen;
    // Left empty it matches no file name, so the walk runs to its end.
    std::string stopAt;  // the file name whose callback answers `answer`
    int answer = DIRECTORY_TRAVERSE_CONTINUE;
  };

  // The walk's user data is the Walk to fill. The name is noted before the answer is chosen, so
  // the file that stops a walk is in seen as well.
  static int record(FileInfoBlock *, const char *path, int, void *ud) {
    auto *w = static_cast<Walk *>(ud);
    std::string name = FilePart(path);
    w->seen.push_back(name);
    return name == w->stopAt ? w->answer : DIRECTORY_TRAVERSE_CONTINUE;
  }

  // An empty start means the root of the tree.
  int walk(Walk &w, unsigned flags, fs::path start = {}) {
    return directoryTraverse((start.empty() ? root : start).c_str(), flags, record, &w);
  }

  fs::path root;
};

TEST_F(Tree, FileAndMissingPaths) {
  // A start path that is a file counts as an empty walk: the result is OK and the callback isn't
  // called. Only a missing path is an error.
  Walk w;
  EXPECT_EQ(walk(w, DIRECTORY_RECURSIVE, root / "b"), DIRECTORY_TRAVERSE_OK);
  EXPECT_TRUE(w.seen.empty());
  EXPECT_EQ(walk(w, DIRECTORY_RECURSIVE, root / "missing"), DIRECTORY_TRAVERSE_ERROR);
}

TEST_F(Tree, UnsortedWalkResults) {
  struct Case {
    const char *stopAt;
    int answer, result;
    // Only an upper bound, since the order of an unsorted walk is up to the file system and "d"
    // may come early or late. For the same reason the full walk below is sorted before it is
    // compared.
    size_t seenAtMost;
  } cases[] = {
      {"", DIRECTORY_TRAVERSE_CONTINUE, DIRECTORY_TRAVERSE_OK, 5},
      {"d", DIRECTORY_TRAVERSE_ABORT, DIRECTORY_TRAVERSE_ABORT, 5},
      {"d", DIRECTORY_TRAVERSE_ABORTDIR, DIRECTORY_TRAVERSE_OK, 5},
      {"d", DIRECTORY_TRAVERSE_ERROR, DIRECTORY_TRAVERSE_ERROR, 5},
  };
  // ABORT and ERROR come back to the caller as they are, whereas ABORTDIR is used up inside the
  // walk and ends as OK.
  for (const Case &c : cases) {
    Walk w;
    w.stopAt = c.stopAt;
    w.answer = c.answer;
    EXPECT_EQ(walk(w, DIRECTORY_RECURSIVE), c.result) << c.stopAt << " " << c.answer;
    EXPECT_LE(w.seen.size(), c.seenAtMost);
  }
  Walk all;
  walk(all, DIRECTORY_RECURSIVE);
  std::sort(all.seen.begin(), all.seen.end());
  EXPECT_EQ(all.seen, (std::vector<std::string>{"A", "b", "c", "d", "e"}));
}

TEST_F(Tree, OkFromTheCallbackStopsTheWalk) {
  Walk w;
  w.answer = DIRECTORY_TRAVERSE_OK;
  // Which file comes first isn't known beforehand, so a walk of the root alone finds its name. A
  // count of one then holds only if the recursive walk also reports this file before those of the
  // subdirectories.
  Walk first;
  walk(first, 0);
  w.stopAt = first.seen.at(0);
  EXPECT_EQ(walk(w, DIRECTORY_RECURSIVE), DIRECTORY_TRAVERSE_OK);
  EXPECT_EQ(w.seen.size(), 1u);
}

TEST_F(Tree, AbortDirEndsOnlyThatDirectory) {
  Walk w;
  // "d" is the sole file of z/deep, so ending that directory may cost no other name; "c" in its
  // parent must still turn up.
  w.stopAt = "d";
  w.answer = DIRECTORY_TRAVERSE_ABORTDIR;
  EXPECT_EQ(walk(w, DIRECTORY_RECURSIVE), DIRECTORY_TRAVERSE_OK);
  for (auto f : {"A", "b", "c", "d", "e"})
    EXPECT_NE(std::find(w.seen.begin(), w.seen.end(), f), w.seen.end()) << f;
}

TEST_F(Tree, WithoutRecursionSubdirectoriesAreNotEntered) {
  Walk w;
  EXPECT_EQ(walk(w, 0), DIRECTORY_TRAVERSE_OK);
  std::sort(w.seen.begin(), w.seen.end());
  EXPECT_EQ(w.seen, (std::vector<std::string>{"A", "b"}));
}

TEST_F(Tree, SortedWalkOrderAndResult) {
  Walk w;
  // Directories come before files and names are ordered without regard to case, at each level. So
  // y gives e, z gives first deep with d and then c, and the root's own files A and b close the
  // list. A completed sorted walk returns CONTINUE, where the unsorted one returns OK.
  EXPECT_EQ(walk(w, DIRECTORY_RECURSIVE | DIRECTORY_SORTED), DIRECTORY_TRAVERSE_CONTINUE);
  EXPECT_EQ(w.seen, (std::vector<std::string>{"e", "d", "c", "A", "b"}));
  Walk stop;
  stop.stopAt = "d";
  stop.answer = DIRECTORY_TRAVERSE_ABORTDIR;  // passed up as it is in this form
  EXPECT_EQ(walk(stop, DIRECTORY_RECURSIVE | DIRECTORY_SORTED), DIRECTORY_TRAVERSE_ABORTDIR);
}

TEST_F(Tree, LinksBackUpAreNotFollowed) {
  // Following this link would lead from z back to the root without end. It is not reported to the
  // callback either, which is why the count below is six and not seven.
  fs::create_directory_symlink(root, root / "z" / "loop");
  fs::create_symlink(root / "nowhere", root / "y" / "dangling");
  Walk w;
  EXPECT_EQ(walk(w, DIRECTORY_RECURSIVE), DIRECTORY_TRAVERSE_OK);
  EXPECT_EQ(w.seen.size(), 6u);  // five files and the dangling link, once each
  Walk sorted;
  EXPECT_EQ(walk(sorted, DIRECTORY_RECURSIVE | DIRECTORY_SORTED), DIRECTORY_TRAVERSE_CONTINUE);
  EXPECT_EQ(sorted.seen.size(), 6u);
  // The scan recurses by itself and needs the same guard; returning at all is the point here.
  directory *d = directoryScan(root.c_str(), DIRECTORY_RECURSIVE);
  ASSERT_NE(d, nullptr);
  directoryFree(d);
}

TEST_F(Tree, LongNamesDoNotOverflowOrRepeat) {
  // 255 bytes is the usual limit for one name, so the path built below it is far longer than the
  // name buffers of old code would hold.
  std::string longName(255, 'n');
  fs::create_directory(root / "y" / longName);
  std::ofstream(root / "y" / longName / "f") << "x";
  Walk w;
  EXPECT_EQ(walk(w, DIRECTORY_RECURSIVE), DIRECTORY_TRAVERSE_OK);
  EXPECT_EQ(std::count(w.seen.begin(), w.seen.end(), "f"), 1);
}

TEST_F(Tree, SortedScanAndFind) {
  directory *d = directoryScan(root.c_str(), DIRECTORY_SORTED);
  ASSERT_NE(d, nullptr);
  std::vector<std::string> names;
  // The cast from list node to directorynode works only while the MinNode is its first member.
  for (MinNode *n = GetHead(&d->list); n; n = GetSucc(n))
    names.push_back(reinterpret_cast<directorynode *>(n)->name);
  EXPECT_EQ(names, (std::vector<std::string>{"y", "z", "A", "b"}));
  EXPECT_STREQ(d->basename, root.c_str());
  // Only the last part of the query counts: the trailing slash is dropped, "Work:x/" is ignored
  // and case doesn't matter, so this finds "z".
  char query[] = "Work:x/Z/";
  directorynode *z = directoryFindNode(d, query);
  ASSERT_NE(z, nullptr);
  EXPECT_STREQ(z->name, "z");
  EXPECT_STREQ(query, "Work:x/Z/");               // left as it was
  EXPECT_EQ(directoryFindNode(d, "c"), nullptr);  // subdirectories are not searched
  // The name is a separate allocation with its own release function; z itself belongs to d.
  char *full = directoryGetNodeName(d, z);
  EXPECT_EQ(std::string(full), (root / "z").string());
  directoryFreeNodeName(full);
  directoryFree(d);
  d = directoryScan(root.c_str(), DIRECTORY_RECURSIVE | DIRECTORY_SORTED);
  // The earlier z went away with the first scan and has to be looked up again in the new one.
  z = directoryFindNode(d, "z");
  ASSERT_TRUE(z && z->subdir);
  EXPECT_STREQ(reinterpret_cast<directorynode *>(GetHead(&z->subdir->list))->name, "deep");
  directoryFree(d);
  EXPECT_EQ(directoryScan((root / "missing").c_str(), 0), nullptr);
}

TEST(ListPrimitives, ReturnTheirListAndUnlinkInOrder) {
  // The list after each step: b; a b; a b d; c a b d; c b d; then c, d and b are taken off until
  // it is empty. Removing from an empty list gives null, at either end.
  MinList l;
  MinNode a, b, c, d;
  EXPECT_EQ(newlist(&l), &l);
  EXPECT_EQ(remhead(&l), nullptr);
  EXPECT_EQ(remtail(&l), nullptr);
  EXPECT_EQ(addtail(&l, &b), &l);
  EXPECT_EQ(addhead(&l, &a), &l);
  EXPECT_EQ(insert(&l, &d, &b), &l);       // after b
  EXPECT_EQ(insert(&l, &c, nullptr), &l);  // no predecessor: at the head
  EXPECT_EQ(remnode(&a), &a);              // c, b, d left
  EXPECT_EQ(remhead(&l), &c);
  EXPECT_EQ(remtail(&l), &d);
  EXPECT_EQ(remhead(&l), &b);
  EXPECT_EQ(remhead(&l), nullptr);
}

TEST(MergeSort, EqualNodesSwapAndOrderHolds) {
  directorynode *nodes[2];
  MinList l;
  NewList(&l);
  for (auto *&n : nodes) {
    // The name is stored behind the struct, so the allocation adds two bytes, enough for one
    // letter and its terminator.
    n = static_cast<directorynode *>(std::malloc(sizeof(directorynode) + 2));
    n->dir = 0;
    std::strcpy(n->name, "x");
    AddTail(&l, &n->n);
  }
  mergesortlist(&l, dirnodecompare);
  // The sort is not stable: two nodes that compare equal come out in reverse order.
  EXPECT_EQ(GetHead(&l), &nodes[1]->n);
  EXPECT_EQ(GetTail(&l), &nodes[0]->n);
  for (auto *n : nodes)
    std::free(n);
  // A longer list comes out ordered with its links intact both ways.
  std::vector<std::string> words = {"k", "b", "Q", "a", "z", "m", "c", "c", "X", "d", "e"};
  std::vector<directorynode *> many;
  // The two nodes just freed are still linked in l, so it must be emptied before it is used again.
  NewList(&l);
  for (auto &w : words) {
    auto *n = static_cast<directorynode *>(std::malloc(sizeof(directorynode) + 2));
    // Only "m" is marked as a directory, which puts it ahead of "a". The two "c" entries cover
    // equal names within a longer list.
    n->dir = w == "m";
    std::strcpy(n->name, w.c_str());
    AddTail(&l, &n->n);
    many.push_back(n);
  }
  mergesortlist(&l, dirnodecompare);
  // Forward and backward links are followed separately, because a merge could repair one direction
  // and leave the other broken.
  std::vector<std::string> forward, backward;
  for (MinNode *n = GetHead(&l); n; n = GetSucc(n))
    forward.push_back(reinterpret_cast<directorynode *>(n)->name);
  for (MinNode *n = GetTail(&l); n; n = GetPred(n))
    backward.insert(backward.begin(), reinterpret_cast<directorynode *>(n)->name);
  EXPECT_EQ(forward,
            (std::vector<std::string>{"m", "a", "b", "c", "c", "d", "e", "k", "Q", "X", "z"}));
  EXPECT_EQ(backward, forward);
  for (auto *n : many)
    std::free(n);
}

TEST_F(Tree, ParentNameAndCreatePath) {
  // The result is allocated and belongs to the caller, who releases it with free.
  char *parent = directoryGetParentName((root / "z" / "deep").c_str());
  EXPECT_EQ(std::string(parent), (root / "z").string());
  std::free(parent);
  parent = directoryGetParentName("Work:a/b/c/");  // not there: taken from the text
  EXPECT_STREQ(parent, "Work:a/b");
  std::free(parent);
  // With nothing above the path there is no parent, and the result is null.
  EXPECT_EQ(directoryGetParentName("/"), nullptr);
  EXPECT_EQ(directoryGetParentName(""), nullptr);

  // Everything before the last slash is created as directories; the last part is taken for a file
  // name and left alone.
  EXPECT_EQ(dirCreatePath((root / "n1" / "n2" / "file").c_str()), 1);
  EXPECT_TRUE(fs::is_directory(root / "n1" / "n2"));
  EXPECT_FALSE(fs::exists(root / "n1" / "n2" / "file"));
  // "b" is a regular file, so no directory can be made below it and the call reports 0.
  EXPECT_EQ(dirCreatePath((root / "b" / "under-a-file" / "x").c_str()), 0);
  // A name without a slash needs no directory, which counts as success.
  EXPECT_EQ(dirCreatePath("plainfile"), 1);
}

}  // namespace
