// OutlineViewClass: a Listtree filled from the bridge's outline lists at creation. Each tree
// node carries its outline item as user data; choosing one sets MUIA_OutlineView_Page to the
// item's page. The tree's nodes go before the items they show.
#include "view/outlineview_class.h"

#include "host/mui/widgets/listtree.h"
#include "engine/poppler.h"

namespace {

// The handle is kept next to the list because pdfFreeOutlines needs both at disposal.
struct Data {
  void *doc;
  MinList *outlineitems;  // nullptr when the view was made without a document
};

// Shows the item's title; odd rows get the alternate background.
IPTR displayEntry(struct Hook *, APTR object, APTR message) {
  STRPTR *array = static_cast<STRPTR *>(object);
  auto *node = static_cast<struct MUIS_Listtree_TreeNode *>(message);
  // The list class can call the hook without an entry, as for a title row. There is no item to
  // read then, so the column gets an empty string.
  if (!node) {
    array[0] = const_cast<STRPTR>("");
    return 0;
  }
  const char *title = outlineGetTitle(static_cast<OutlineItemNode *>(node->tn_User));
  array[0] = const_cast<STRPTR>(title ? title : "---");
  // The list class keeps the row number in the slot before the column array: row 3 gives 3 & 1 = 1
  // and takes the alternate look, row 2 gives 0 and does not.
  if (reinterpret_cast<IPTR *>(array)[-1] & 1)
    array[-9] = reinterpret_cast<STRPTR>(10);
  return 0;
}

struct Hook displayHook = {{}, displayEntry, nullptr, nullptr};

// Inserts one level of items under parent and calls itself for each item with children, so the
// recursion goes as deep as the outline is nested. A null list adds nothing.
void fill(Object *obj, MinList *items, APTR parent) {
  if (!items)
    return;
  // The list ends at its tail sentinel, the node without a successor. In an empty list the head is
  // that sentinel, so the body never runs.
  for (MinNode *n = items->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
    auto *item = reinterpret_cast<OutlineItemNode *>(n);
    bool children = outlineHasChildren(item);
    // The item goes in as user data, and displayEntry takes the title from there, so the name
    // given here is not shown. Inserting at the tail keeps the outline's order, and TNF_LIST lets
    // a node take children.
    APTR node = reinterpret_cast<APTR>(DoMethod(obj, MUIM_Listtree_Insert, "foo", item, parent,
                                                MUIV_Listtree_Insert_PrevNode_Tail,
                                                children ? TNF_LIST : 0));
    // When the insertion failed there is no parent node for the children, so that branch is left
    // out and the rest goes on.
    if (children && node)
      fill(obj, outlineGetChildren(item), node);
  }
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  obj = DoSuperNew(cl, obj, MUIA_Listtree_DisplayHook, &displayHook, MUIA_Frame,
                   MUIV_Frame_InputList, TAG_MORE, msg->ops_AttrList);
  if (!obj)
    return 0;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  data->doc = reinterpret_cast<void *>(GetTagData(MUIA_OutlineView_Document, 0, msg->ops_AttrList));
  if (data->doc) {
    data->outlineitems = pdfGetOutlines(data->doc);
    if (data->outlineitems)
      fill(obj, data->outlineitems, reinterpret_cast<APTR>(MUIV_Listtree_Insert_ListNode_Root));
  }
  // Set up after the filling, so the insertions above cannot trigger it. MUIV_TriggerValue is
  // replaced by the newly active tree node.
  DoMethod(obj, MUIM_Notify, MUIA_Listtree_Active, MUIV_EveryTime, obj, 2,
           MUIM_OutlineView_NewEntrySelected, MUIV_TriggerValue);
  return reinterpret_cast<IPTR>(obj);
}

// The handle and the list are copied to locals first, because the instance data is gone once the
// superclass has disposed of the object.
IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  void *doc = data->doc;
  MinList *items = data->outlineitems;
  IPTR rc = DoSuperMethodA(cl, obj, msg);  // the nodes go before the items they show
  pdfFreeOutlines(doc, items);
  return rc;
}

IPTR mGet(Class *cl, Object *obj, struct opGet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  switch (msg->opg_AttrID) {
    case MUIA_OutlineView_Page:
      return TRUE;
    case MUIA_OutlineView_IsEmpty:
      *msg->opg_Storage = !data->outlineitems || IsMinListEmpty(data->outlineitems);
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

IPTR mNewEntrySelected(Object *obj, struct MUIP_OutlineView_NewEntrySelected *msg) {
  auto *node = static_cast<struct MUIS_Listtree_TreeNode *>(msg->entry);
  // The active entry can also become none, which arrives here as a null node.
  if (!node)
    return 0;
  int page = outlineGetPage(static_cast<OutlineItemNode *>(node->tn_User));
  // Only positive pages are reported: an item giving 12 sets the attribute to 12, one giving 0
  // changes nothing. The class keeps no copy of the page; the set passes to the superclass, whose
  // notification carries it to the watchers.
  if (page > 0)
    SetAttrs(obj, MUIA_OutlineView_Page, page, TAG_DONE);
  return 0;
}

DISPATCHER(OutlineViewDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<struct opGet *>(msg));
    case MUIM_OutlineView_NewEntrySelected:
      return mNewEntrySelected(obj,
                               reinterpret_cast<struct MUIP_OutlineView_NewEntrySelected *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot outlineViewClass("OutlineViewClass", MUIC_Listtree, sizeof(Data),
                                            OutlineViewDispatcher);

}  // namespace

ULONG create_OutlineViewClass(void) {
  return outlineViewClass.Create();
}
void delete_OutlineViewClass(void) {
  outlineViewClass.Delete();
}
Class *getOutlineViewClass(void) {
  return outlineViewClass.Get();
}
struct MUI_CustomClass *getOutlineViewClassroot(void) {
  return outlineViewClass.Custom();
}
