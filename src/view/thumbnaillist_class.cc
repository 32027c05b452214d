// ThumbnailListClass: a framed group holding a scroll group around a continuous dynamic layout
// of previews at a fixed width. Their render requests reach the render object behind those of
// the document's own pages; a chosen preview is reported as the list's page.
#include "view/thumbnaillist_class.h"

#include "view/continuouslayout_class.h"
#include "view/documentlayout_class.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"

namespace {

// Behind every queued request of the document's own pages (priority 0).
const LONG thumbnailPriority = -1;

struct Data {
  APTR doc;
  Object *layoutgroup;
  Object *renderer;
  Object *grpDisplay;
};

Object *buildLayout(APTR doc) {
  return NewObject(getContinuousDynamicLayoutClass(), nullptr, MUIA_DocumentLayout_Document, doc,
                   MUIA_PageView_Information, 1, MUIA_PageView_IsPreview, TRUE,
                   MUIA_DocumentLayout_Scaling,
                   static_cast<ULONG>(THUMBNAIL_WIDTH) << 16 | SCALING_FIXEDWIDTH, TAG_DONE);
}

// The layout inside a scroll group in grpDisplay; false (nothing added) when either
// cannot be made.
bool showLayout(Data *data) {
  Object *layout = buildLayout(data->doc);
  if (!layout)
    return false;
  Object *scroll = MUI_NewObject(MUIC_Scrollgroup, MUIA_Scrollgroup_Contents, layout, TAG_DONE);
  if (!scroll) {
    MUI_DisposeObject(layout);
    return false;
  }
  DoMethod(data->grpDisplay, OM_ADDMEMBER, scroll);
  data->layoutgroup = layout;
  return true;
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  struct TagItem *tags = msg->ops_AttrList;
  Object *grpDisplay = MUI_NewObject(MUIC_Group, TAG_DONE);
  obj = DoSuperNew(
      cl, obj, MUIA_Group_Horiz, FALSE, MUIA_Frame, MUIV_Frame_InputList, MUIA_Group_Child,
      MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, grpDisplay, TAG_DONE),
      TAG_MORE, tags);
  if (!obj)
    return 0;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  data->renderer = reinterpret_cast<Object *>(GetTagData(MUIA_ThumbnailList_Renderer, 0, tags));
  data->doc = reinterpret_cast<APTR>(GetTagData(MUIA_ThumbnailList_Document, 0, tags));
  data->grpDisplay = grpDisplay;
  // A list without its grid would be an empty frame: fail as without a document.
  if (!data->doc || !showLayout(data)) {
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }
  DoMethod(data->layoutgroup, MUIM_Notify, MUIA_PageView_RenderRequest, MUIV_EveryTime, obj, 2,
           MUIM_DocumentView_EnqueueRender, MUIV_TriggerValue);
  DoMethod(data->layoutgroup, MUIM_Notify, MUIA_PageView_GotoPage, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_DocumentView_Page, MUIV_TriggerValue);
  return reinterpret_cast<IPTR>(obj);
}

IPTR mSet(Class *cl, Object *obj, struct opSet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  struct TagItem *tstate = msg->ops_AttrList, *tag;
  while ((tag = NextTagItem(&tstate))) {
    switch (tag->ti_Tag) {
      case MUIA_DocumentView_Page:
        // The report is for the document view's notification; the previews need not see it.
        SetAttrs(obj, MUIA_Group_Forward, FALSE, MUIA_OutlineView_Page, tag->ti_Data, TAG_DONE);
        SetAttrs(data->layoutgroup, MUIA_NoNotify, TRUE, MUIA_DocumentLayout_Page, tag->ti_Data,
                 TAG_DONE);
        break;
      // Set on the document view for its pages; the previews keep their width.
      case MUIA_DocumentLayout_Scaling:
      case MUIA_DocumentLayout_Zoom:
        tag->ti_Tag = TAG_IGNORE;
        break;
    }
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

IPTR mGet(Class *cl, Object *obj, struct opGet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  IPTR *store = msg->opg_Storage;
  switch (msg->opg_AttrID) {
    case MUIA_OutlineView_Page:
      return TRUE;
    case MUIA_DocumentLayout_Zoom:
      *store = xget(data->layoutgroup, MUIA_DocumentLayout_Zoom);
      return TRUE;
    case MUIA_DocumentView_Document:
      *store = reinterpret_cast<IPTR>(data->doc);
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

DISPATCHER(ThumbnailListDispatcher) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<struct opGet *>(msg));
    case MUIM_DocumentView_EnqueueRender:
      DoMethod(data->renderer, MUIM_Renderer_Enqueue,
               reinterpret_cast<struct MUIP_DocumentView_EnqueueRender *>(msg)->page,
               data->layoutgroup, thumbnailPriority);
      return 0;
    case MUIM_DocumentView_FindViewForPage:
      return DoMethod(data->layoutgroup, MUIM_DocumentLayout_FindViewForPage,
                      reinterpret_cast<struct MUIP_DocumentView_FindViewForPage *>(msg)->page);
    case MUIM_Cleanup:
      // Waits for a preview being rendered: the render process must not outlive the window.
      DoMethod(data->renderer, MUIM_Renderer_Remove, -1, data->layoutgroup);
      return DoSuperMethodA(cl, obj, msg);
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot thumbnailListClass("ThumbnailListClass", MUIC_Group, sizeof(Data),
                                              ThumbnailListDispatcher);

}  // namespace

ULONG create_ThumbnailListClass(void) {
  return thumbnailListClass.Create();
}
void delete_ThumbnailListClass(void) {
  thumbnailListClass.Delete();
}
Class *getThumbnailListClass(void) {
  return thumbnailListClass.Get();
}
struct MUI_CustomClass *getThumbnailListClassroot(void) {
  return thumbnailListClass.Custom();
}
