// Listtree nodes and rows. Rows are rebuilt in one walk after a change, so many changes in
// a row cost one rebuild.
#include "host/mui/widgets/listtreemodel.h"

#include <algorithm>

namespace host::mui {

// Keeps the tree as nested vectors of owned nodes and derives the visible rows from it on demand.
// Changes only mark the rows dirty; the next rows() call walks the tree once and clears the mark.
// Until then the stored rows may still name removed nodes, so they must be read through rows(), as
// rowOf does. Nodes sit on the heap and keep their address when siblings come and go, so tn_Name,
// which points into the node's own string, stays valid.
ListtreeModel::Node *ListtreeModel::insert(const char *name, APTR user, Node *parent, Node *after,
                                           bool atTail, UWORD flags) {
  auto node = std::make_unique<Node>();
  node->name = name ? name : "";
  node->tn_Name = node->name.data();
  node->tn_Flags = flags & (TNF_LIST | TNF_OPEN);
  node->tn_User = user;
  node->parent = parent;
  if (parent)
    parent->tn_Flags |= TNF_LIST;  // a node with children can be opened
  auto &v = list(parent);
  auto at = v.end();
  if (!atTail) {
    at = v.begin();
    if (after) {
      auto it =
          std::find_if(v.begin(), v.end(), [after](const auto &n) { return n.get() == after; });
      at = it == v.end() ? v.end() : it + 1;
    }
  }
  Node *n = v.insert(at, std::move(node))->get();
  dirty_ = true;
  return n;
}

void ListtreeModel::remove(Node *node) {
  auto &v = list(node->parent);
  // Erasing the owning pointer frees the whole subtree; node must not be used afterwards.
  std::erase_if(v, [node](const auto &n) { return n.get() == node; });
  dirty_ = true;
}

void ListtreeModel::removeChildren(Node *parent) {
  list(parent).clear();
  dirty_ = true;
}

void ListtreeModel::setOpen(Node *node, bool open) {
  const UWORD flags = open ? node->tn_Flags | TNF_OPEN : node->tn_Flags & ~TNF_OPEN;
  // Opening an open node changes no flag and costs no rebuild.
  dirty_ |= flags != node->tn_Flags;
  node->tn_Flags = flags;
}

void ListtreeModel::flatten(const std::vector<std::unique_ptr<Node>> &nodes, LONG depth) const {
  for (const auto &n : nodes) {
    // Parents come before their children: A open over B, then C, gives A 0, B 1, C 0.
    rows_.push_back({n.get(), depth});
    if (n->tn_Flags & TNF_OPEN)
      flatten(n->children, depth + 1);
  }
}

const std::vector<ListtreeModel::Row> &ListtreeModel::rows() const {
  if (dirty_) {
    rows_.clear();
    flatten(top_, 0);
    dirty_ = false;
  }
  return rows_;
}

LONG ListtreeModel::rowOf(const Node *node) const {
  const auto &r = rows();
  auto it = std::find_if(r.begin(), r.end(), [node](const Row &row) { return row.node == node; });
  return it == r.end() ? -1 : LONG(it - r.begin());
}

bool ListtreeModel::within(const Node *node, const Node *inner) {
  for (; node; node = node->parent)
    if (node == inner)
      return true;
  return false;
}

}  // namespace host::mui
