// Listtree.mcc: a list of nodes that can hold nodes, each list node open or closed.
// The tree owns its nodes (and copies of their names); the user data stays the caller's.
#pragma once

#include "host/mui/area.h"

#define MUIC_Listtree "Listtree.mcc"

#define MUIA_Listtree_Active 0x80471a01       // ISG, notifies: the active node, 0 for none
#define MUIA_Listtree_DisplayHook 0x80471a02  // I: struct Hook *, called as (hook, char **columns, node)

#define MUIM_Listtree_Insert 0x80471a81    // name, user, list node, previous node, flags: the new node
#define MUIM_Listtree_Open 0x80471a82      // list node, node, flags
#define MUIM_Listtree_Close 0x80471a83     // list node, node, flags
#define MUIM_Listtree_GetEntry 0x80471a84  // node, position, flags: a child by position, or the parent

#define MUIV_Listtree_Active_Off 0
#define MUIV_Listtree_Insert_ListNode_Root ((APTR)0)
#define MUIV_Listtree_Insert_ListNode_Active ((APTR)-2)
#define MUIV_Listtree_Insert_PrevNode_Head ((APTR)0)
#define MUIV_Listtree_Insert_PrevNode_Tail ((APTR)-1)
#define MUIV_Listtree_Insert_PrevNode_Active ((APTR)-2)
#define MUIV_Listtree_Insert_PrevNode_Sorted ((APTR)-4)
#define MUIV_Listtree_GetEntry_ListNode_Root ((APTR)0)
#define MUIV_Listtree_GetEntry_Position_Parent -2
#define MUIV_Listtree_Open_TreeNode_Active ((APTR)-2)
#define MUIV_Listtree_Close_TreeNode_Active ((APTR)-2)

#define TNF_OPEN (1 << 0)
#define TNF_LIST (1 << 1)

struct MUI_Listtree_TreeNode {
  STRPTR tn_Name;  // the tree's copy
  UWORD tn_Flags;  // TNF_*
  APTR tn_User;
};

struct MUIP_Listtree_Insert {
  STACKED ULONG MethodID;
  STACKED CONST_STRPTR Name;
  STACKED APTR User;
  STACKED APTR ListNode;
  STACKED APTR PrevNode;
  STACKED ULONG Flags;
};
struct MUIP_Listtree_Open {
  STACKED ULONG MethodID;
  STACKED APTR ListNode;
  STACKED APTR TreeNode;
  STACKED ULONG Flags;
};
#define MUIP_Listtree_Close MUIP_Listtree_Open
struct MUIP_Listtree_GetEntry {
  STACKED ULONG MethodID;
  STACKED APTR Node;
  STACKED LONG Position;
  STACKED ULONG Flags;
};

namespace host::mui {
IPTR ListtreeDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG ListtreeDataSize;
}  // namespace host::mui
