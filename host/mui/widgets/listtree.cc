// Listtree.mcc: the tree's attributes and methods; the rows are drawn by its view child.
#include "host/mui/widgets/listtree.h"

#include "host/mui/widgets/listtreeview.h"

namespace host::mui {

namespace {

using Node = ListtreeModel::Node;

// Joins a node model, a view child and a scroll bar into one horizontal group. The methods change
// the model or the active node in the shared ListtreeState and then call ListtreeChanged. Nodes
// cross the interface as MUIS_Listtree_TreeNode pointers and are turned back with ToNode. The
// state must exist before the view is made and outlive it, which fixes the order in create and in
// OM_DISPOSE.
constexpr LONG kBarWidth = 14;  // as a scroll group's bars

struct Data {
  ListtreeState *state;  // owned; the view child points at it
};

ListtreeState *state(IClass *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj))->state;
}

IPTR create(IClass *cl, Object *obj, opSet *msg) {
  auto *s = new ListtreeState;
  s->view = NewListtreeView(s);
  s->bar = MUI_NewObject(MUIC_Scrollbar, MUIA_FixWidth, kBarWidth, TAG_DONE);
  // Until the group exists nobody else owns the two children, so if either is missing both are
  // disposed of here.
  if (!s->view || !s->bar) {
    DisposeObject(s->view);
    DisposeObject(s->bar);
    delete s;
    return 0;
  }
  Object *o = DoSuperNew(cl, obj, MUIA_Group_Horiz, TRUE, MUIA_Group_Spacing, 0, MUIA_Group_Child,
                         s->view, MUIA_Group_Child, s->bar, TAG_MORE, msg->ops_AttrList);
  if (!o) {  // the group has disposed of its children
    delete s;
    return 0;
  }
  static_cast<Data *>(INST_DATA(cl, o))->state = s;
  s->tree = o;
  s->displayHook =
      reinterpret_cast<Hook *>(GetTagData(MUIA_Listtree_DisplayHook, 0, msg->ops_AttrList));
  // When the bar's first row changes, the view is sent its scroll method with the new value in
  // place of MUIV_TriggerValue. The 2 counts the method and that one argument.
  DoMethod(s->bar, MUIM_Notify, MUIA_Prop_First, MUIV_EveryTime, s->view, 2,
           MUIM_ListtreeView_Scroll, MUIV_TriggerValue);
  return reinterpret_cast<IPTR>(o);
}

void setTags(ListtreeState *s, TagItem *tags) {
  TagItem *state = tags;
  while (TagItem *t = NextTagItem(&state)) {
    switch (t->ti_Tag) {
      case MUIA_Listtree_DisplayHook:
        s->displayHook = reinterpret_cast<Hook *>(t->ti_Data);
        ListtreeChanged(s);
        break;
      case MUIA_Listtree_Active:
        s->active = t->ti_Data ? ToNode(reinterpret_cast<APTR>(t->ti_Data)) : nullptr;
        // rowOf gives -1 for NULL and for a node hidden under a closed parent.
        ListtreeReveal(s, s->model.rowOf(s->active));
        ListtreeChanged(s);
        break;
    }
  }
}

Node *nodeOrRoot(APTR p) {
  return p ? ToNode(p) : nullptr;
}

IPTR insert(ListtreeState *s, MUIP_Listtree_Insert *m) {
  // The tail marker is -1 cast to a pointer, so it must be recognised before anything treats it as
  // a node. The head marker is 0 and simply becomes "after nothing".
  const bool atTail = reinterpret_cast<IPTR>(m->PrevNode) == MUIV_Listtree_Insert_PrevNode_Tail;
  Node *after = atTail ? nullptr : nodeOrRoot(m->PrevNode);
  Node *n =
      s->model.insert(m->Name, m->User, nodeOrRoot(m->ListNode), after, atTail, UWORD(m->Flags));
  ListtreeChanged(s);
  // Converted to the public base before it becomes an integer, because ToNode starts from that
  // base when the caller hands the node back.
  return reinterpret_cast<IPTR>(static_cast<MUIS_Listtree_TreeNode *>(n));
}

IPTR remove(ListtreeState *s, MUIP_Listtree_Remove *m) {
  const bool all = reinterpret_cast<IPTR>(m->TreeNode) == MUIV_Listtree_Remove_TreeNode_All;
  Node *parent = nodeOrRoot(m->ListNode);
  Node *node = all ? nullptr : nodeOrRoot(m->TreeNode);
  if (!all && !node)
    return FALSE;
  // Removing all children of a node costs the active state only to nodes below it, not to the node
  // itself; at the root any active node is lost. Removing a single node counts that node too.
  const bool losesActive =
      s->active &&
      (all ? !parent || (s->active != parent && ListtreeModel::within(s->active, parent))
           : ListtreeModel::within(s->active, node));
  // Done while the nodes still exist. After the removal s->active would point at freed memory, and
  // anyone notified could still reach it.
  if (losesActive)
    ::set(s->tree, MUIA_Listtree_Active, MUIV_Listtree_Active_Off);
  if (all)
    s->model.removeChildren(parent);
  else
    s->model.remove(node);
  ListtreeChanged(s);
  return TRUE;
}

IPTR openClose(ListtreeState *s, MUIP_Listtree_Open *m, bool open) {
  if (!m->TreeNode)
    return FALSE;
  s->model.setOpen(ToNode(m->TreeNode), open);
  ListtreeChanged(s);
  return TRUE;
}

IPTR getEntry(ListtreeState *s, MUIP_Listtree_GetEntry *m) {
  Node *n = nullptr;
  // With A open over B, followed by C at the top level, position 1 is B among the visible rows but
  // C among the root's children.
  if (m->Flags & MUIV_Listtree_GetEntry_Flags_Visible) {
    const auto &rows = s->model.rows();
    if (m->Position < rows.size())
      n = rows[m->Position].node;
  } else if (m->Position == MUIV_Listtree_GetEntry_Position_Parent) {
    n = m->Node ? ToNode(m->Node)->parent : nullptr;
  } else {
    // Goes by the tree, not the rows, so children of a closed node are found too.
    const auto &v = s->model.children(nodeOrRoot(m->Node));
    if (m->Position < v.size())
      n = v[m->Position].get();
  }
  return reinterpret_cast<IPTR>(static_cast<MUIS_Listtree_TreeNode *>(n));
}

}  // namespace

const ULONG ListtreeDataSize = sizeof(Data);

IPTR ListtreeDispatcher(IClass *cl, Object *obj, Msg msg) {
  switch (msg->MethodID) {
    case OM_NEW:
      return create(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: {
      ListtreeState *s = state(cl, obj);
      // The superclass disposes of the children first, as the view still points at the state.
      IPTR r = DoSuperMethodA(cl, obj, msg);
      delete s;
      return r;
    }
    case OM_SET:
      // The tags then go on to the superclass unchanged, so setting the same active node again is
      // passed on as well.
      setTags(state(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList);
      break;
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      if (m->opg_AttrID != MUIA_Listtree_Active)
        break;
      *m->opg_Storage =
          reinterpret_cast<IPTR>(static_cast<MUIS_Listtree_TreeNode *>(state(cl, obj)->active));
      return TRUE;
    }
    case MUIM_Listtree_Insert:
      return insert(state(cl, obj), reinterpret_cast<MUIP_Listtree_Insert *>(msg));
    case MUIM_Listtree_Remove:
      return remove(state(cl, obj), reinterpret_cast<MUIP_Listtree_Remove *>(msg));
    case MUIM_Listtree_Open:
    case MUIM_Listtree_Close:
      return openClose(state(cl, obj), reinterpret_cast<MUIP_Listtree_Open *>(msg),
                       msg->MethodID == MUIM_Listtree_Open);
    case MUIM_Listtree_GetEntry:
      return getEntry(state(cl, obj), reinterpret_cast<MUIP_Listtree_GetEntry *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
