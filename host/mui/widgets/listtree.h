// Listtree.mcc: a scrollable list of tree nodes that open and close. The tree owns its nodes
// (and their name copies); the user data they carry stays the caller's. A Group subclass: its
// children are the list itself and a scroll bar.
#pragma once

#include "host/mui/group.h"

#define MUIC_Listtree "Listtree.mcc"

// A node as the caller sees it. Valid from its insertion until it or the tree is removed.
struct MUIS_Listtree_TreeNode {
  STRPTR tn_Name;  // the tree's copy of the name
  UWORD tn_Flags;  // TNF_*
  APTR tn_User;    // the caller's user data
};

#define TNF_OPEN (1 << 0)  // the node's children are shown
#define TNF_LIST (1 << 1)  // the node can hold children and be opened

// The display hook is called for every row drawn as CallHookPkt(hook, array, node): array is a
// STRPTR array of the row's column texts (one column) to fill in; array[-1] holds the row's
// position (a pointer-wide word, 0 first) and array[-9] the row's background word (0: plain;
// any other value shows the row on the alternate list background). Texts are UTF-8, or
// ISO-8859-1 when they are not valid UTF-8, and must stay valid until the hook is called again.
// Without a hook a row shows the node's name.
#define MUIA_Listtree_DisplayHook 0x80472101  // IS: struct Hook *
// The active node, NULL for none; notifies. A click on a row makes it active (again).
#define MUIA_Listtree_Active 0x80472102  // ISG

// name, user, listnode, prevnode, flags: a new node under listnode
// (MUIV_Listtree_Insert_ListNode_Root or a node) after prevnode
// (MUIV_Listtree_Insert_PrevNode_Head/_Tail or a child of listnode); flags TNF_LIST and TNF_OPEN.
// Answers the node.
#define MUIM_Listtree_Insert 0x80472111
// listnode, node, flags: removes node (MUIV_Listtree_Remove_TreeNode_All: every child of
// listnode) with its children. Removing the active node makes no node active.
#define MUIM_Listtree_Remove 0x80472112
#define MUIM_Listtree_Open 0x80472113   // listnode, node, flags: shows node's children
#define MUIM_Listtree_Close 0x80472114  // listnode, node, flags: hides them
// node, position, flags: the child at position (0 first) of node
// (MUIV_Listtree_GetEntry_ListNode_Root for the top level), or node's parent for
// MUIV_Listtree_GetEntry_Position_Parent. With MUIV_Listtree_GetEntry_Flags_Visible, the
// position-th shown row of the whole tree (node is ignored). NULL when there is none.
#define MUIM_Listtree_GetEntry 0x80472115

#define MUIV_Listtree_Insert_ListNode_Root 0
#define MUIV_Listtree_Insert_PrevNode_Head 0
#define MUIV_Listtree_Insert_PrevNode_Tail ((IPTR)-1)
#define MUIV_Listtree_Remove_ListNode_Root 0
#define MUIV_Listtree_Remove_TreeNode_All ((IPTR)-1)
#define MUIV_Listtree_Open_ListNode_Root 0
#define MUIV_Listtree_Close_ListNode_Root 0
#define MUIV_Listtree_GetEntry_ListNode_Root 0
#define MUIV_Listtree_GetEntry_Position_Parent ((IPTR)-1)
#define MUIV_Listtree_GetEntry_Flags_Visible (1 << 0)
#define MUIV_Listtree_Active_Off 0

struct MUIP_Listtree_Insert {
  STACKED ULONG MethodID;
  STACKED CONST_STRPTR Name;
  STACKED APTR User;
  STACKED APTR ListNode;
  STACKED APTR PrevNode;
  STACKED ULONG Flags;
};
struct MUIP_Listtree_Remove {  // also Open and Close
  STACKED ULONG MethodID;
  STACKED APTR ListNode;
  STACKED APTR TreeNode;
  STACKED ULONG Flags;
};
#define MUIP_Listtree_Open MUIP_Listtree_Remove
#define MUIP_Listtree_Close MUIP_Listtree_Remove
struct MUIP_Listtree_GetEntry {
  STACKED ULONG MethodID;
  STACKED APTR Node;
  STACKED IPTR Position;
  STACKED ULONG Flags;
};

#define ListtreeObject MUI_NewObject(MUIC_Listtree

namespace host::mui {
IPTR ListtreeDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG ListtreeDataSize;
}  // namespace host::mui
