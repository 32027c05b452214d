// The nodes of a Listtree and the rows they show as: a node's children are shown below it
// while it is open. The model owns its nodes; user data stays the caller's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/mui/widgets/listtree.h"

namespace host::mui {

class ListtreeModel {
 public:
  struct Node : MUIS_Listtree_TreeNode {
    Node *parent = nullptr;  // NULL at the top level
    std::vector<std::unique_ptr<Node>> children;
    std::string name;
  };
  struct Row {
    Node *node;
    LONG depth;  // 0 at the top level
  };

  // parent NULL: the top level; after NULL: first. after not a child of parent: last.
  Node *insert(const char *name, APTR user, Node *parent, Node *after, bool atTail, UWORD flags);
  // Removes the node and what is below it.
  void remove(Node *node);
  void removeChildren(Node *parent);  // NULL: everything
  void setOpen(Node *node, bool open);

  const std::vector<std::unique_ptr<Node>> &children(Node *parent) const {
    return parent ? parent->children : top_;
  }
  const std::vector<Row> &rows() const;  // rebuilt after a change
  LONG rowOf(const Node *node) const;    // -1 when not shown
  // TRUE when node is inner or below it.
  static bool within(const Node *node, const Node *inner);

 private:
  std::vector<std::unique_ptr<Node>> &list(Node *parent) {
    return parent ? parent->children : top_;
  }
  void flatten(const std::vector<std::unique_ptr<Node>> &nodes, LONG depth) const;

  std::vector<std::unique_ptr<Node>> top_;
  mutable std::vector<Row> rows_;
  mutable bool dirty_ = false;
};

inline ListtreeModel::Node *ToNode(APTR p) {
  return static_cast<ListtreeModel::Node *>(static_cast<MUIS_Listtree_TreeNode *>(p));
}

}  // namespace host::mui
