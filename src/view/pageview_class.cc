// PageViewClass's life cycle and dispatcher: the attributes, showing and hiding (the
// handler goes in at Show; the pixels and the handler go 150 ms after Hide, through a pushed
// Flush that Show takes back) and the methods, each handled in its pageview_*.cc.
#include "view/pageview_class.h"

#include <cstdlib>
#include <new>

#include "view/input.h"
#include "view/pageview_data.h"

namespace {

using namespace pageview;

// The tags the render process sets: handled apart from the main process's machinery.
bool fromRenderProcess(Tag tag) {
  return tag == MUIA_PageView_Image || tag == MUIA_PageView_RequestEnded;
}

Data *instData(Class *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  // With FillArea off the toolkit does not clear the box before a draw; mDraw paints the
  // background itself, only where the pixel copy leaves gaps.
  obj = DoSuperNew(cl, obj, MUIA_FillArea, FALSE, TAG_MORE, msg->ops_AttrList);
  if (!obj)
    return 0;
  // The constructor has to run in the raw instance memory because Data holds atomics. It also
  // zeroes the rest, and other methods rely on that: no image, no handler node, no marks and no
  // pending Flush.
  Data *data = new (INST_DATA(cl, obj)) Data();
  // Must come before anything that locks the view, such as a draw, a size query or an image from
  // the render process.
  InitSemaphore(&data->sema);
  // A provisional box, so that mAskMinMax has a usable size until the layout sets the real one.
  data->layoutwidth = 128;
  data->layoutheight = 128;
  struct TagItem *tags = msg->ops_AttrList;
  data->page = static_cast<int32_t>(GetTagData(MUIA_PageView_Page, 0, tags));
  data->doc = reinterpret_cast<APTR>(GetTagData(MUIA_PageView_Document, 0, tags));
  data->mediawidth = static_cast<int32_t>(GetTagData(MUIA_PageView_MediaWidth, 0, tags));
  data->mediaheight = static_cast<int32_t>(GetTagData(MUIA_PageView_MediaHeight, 0, tags));
  data->information = static_cast<uint8_t>(GetTagData(MUIA_PageView_Information, 0, tags));
  data->ispreview = GetTagData(MUIA_PageView_IsPreview, 0, tags) != 0;
  data->rotation = static_cast<int32_t>(GetTagData(MUIA_PageView_Rotation, 0, tags));
  return reinterpret_cast<IPTR>(obj);
}

// Frees what the view owns while holding the semaphore, which the render process also takes to
// deliver pixels. The semaphore lies in the instance data, so it must be released before the
// superclass frees the object.
IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  ObtainSemaphore(&data->sema);
  releasePixels(data);
  // releasePixels frees only the pixel buffer and keeps its record, so the record is freed
  // separately.
  free(data->image);
  data->image = nullptr;
  freeInteraction(data);
  ReleaseSemaphore(&data->sema);
  // The node must be out of the window's handler list by now; the Flush in mCleanup takes it out.
  // For a view that was never shown the pointer is null and the delete does nothing.
  delete data->eh;
  return DoSuperMethodA(cl, obj, msg);
}

// Stores the tags it knows and passes the list on, unless every tag in it comes from the render
// process. A list with only MUIA_PageView_Image returns 0 here; the same tag together with
// MUIA_PageView_Page goes to the superclass.
IPTR mSet(Class *cl, Object *obj, struct opSet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  bool renderProcess = true;
  struct TagItem *tstate = msg->ops_AttrList, *tag;
  while ((tag = NextTagItem(&tstate))) {
    if (!fromRenderProcess(tag->ti_Tag))
      renderProcess = false;
    switch (tag->ti_Tag) {
      case MUIA_PageView_Page:
        data->page = static_cast<int32_t>(tag->ti_Data);
        break;
      case MUIA_PageView_Ready:
        data->ready = tag->ti_Data != 0;
        break;
      case MUIA_PageView_LayoutWidth:
        data->layoutwidth = static_cast<int32_t>(tag->ti_Data);
        // Makes the next draw ask for a new render even though there are pixels. The old copy
        // stays on screen until the new one arrives. Nothing is compared, so setting the same
        // width again also marks the view.
        data->invalid = 1;
        break;
      case MUIA_PageView_LayoutHeight:
        data->layoutheight = static_cast<int32_t>(tag->ti_Data);
        data->invalid = 1;
        break;
      case MUIA_PageView_Rotation:
        data->rotation = static_cast<int32_t>(tag->ti_Data);
        data->invalid = 1;
        break;
      case MUIA_PageView_Image:
        // Called without the semaphore held, since setImage takes it itself.
        setImage(data, reinterpret_cast<const pdfBitmap *>(tag->ti_Data));
        break;
      // Either way a later change of box or rotation still gets through, because mDraw asks for a
      // render when invalid is set, whatever requested says.
      case MUIA_PageView_RequestEnded:
        // A refused page stays requested, so that no draw asks for it again.
        if (tag->ti_Data == PAGEVIEW_REFUSED)
          data->refused = true;
        else
          data->requested = false;
        break;
      case MUIA_PageView_Quiet:
        data->quiet = tag->ti_Data != 0;
        break;
    }
  }
  // Nothing watches what the render process sets, so its sets stay out of the shared
  // notification machinery of the main process.
  if (renderProcess)
    return 0;
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

IPTR mGet(Class *cl, Object *obj, struct opGet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  IPTR *store = msg->opg_Storage;
  switch (msg->opg_AttrID) {
    case MUIA_PageView_ImageWidth:
    case MUIA_PageView_ImageHeight:
      // The render process can replace the copy at any moment, so the record is read under the
      // semaphore. A view that has no image record reports 0.
      ObtainSemaphore(&data->sema);
      *store = !data->image                                  ? 0
               : msg->opg_AttrID == MUIA_PageView_ImageWidth ? data->image->width
                                                             : data->image->height;
      ReleaseSemaphore(&data->sema);
      return TRUE;
    case MUIA_PageView_SelectionRegion:
      *store = reinterpret_cast<IPTR>(&data->region);
      return TRUE;
    case MUIA_PageView_Page:
      *store = data->page;
      return TRUE;
    case MUIA_PageView_RenderRequest:
    case MUIA_PageView_GotoPage:
      return TRUE;
    case MUIA_PageView_LayoutWidth:
      *store = data->layoutwidth;
      return TRUE;
    case MUIA_PageView_LayoutHeight:
      *store = data->layoutheight;
      return TRUE;
    case MUIA_PageView_MediaWidth:
      *store = data->mediawidth;
      return TRUE;
    case MUIA_PageView_MediaHeight:
      *store = data->mediaheight;
      return TRUE;
    case MUIA_PageView_Refused:
      *store = data->refused;
      return TRUE;
    case MUIA_PageView_AreaWidth:
      *store = _width(obj);
      return TRUE;
    // The page's share of the box, without the number line. With a font 16 high the line takes 16
    // + 2 = 18, so a box 820 high reports 802; when the number is not shown it reports all 820.
    case MUIA_PageView_AreaHeight:
      *store = _height(obj) - numberLine(obj, data);
      return TRUE;
    case MUIA_PageView_Rotation:
      *store = data->rotation;
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// Takes back the Flush that mHide pushed, if one is pending. The id is cleared here and in mFlush,
// so an id that was already used is not unpushed a second time.
void unpushFlush(Object *obj, Data *data) {
  if (!data->flushmethodid)
    return;
  DoMethod(_app(obj), MUIM_Application_UnpushMethod, 0, data->flushmethodid, 0);
  data->flushmethodid = 0;
}

// When the view returns before the 150 ms are over, the Flush is cancelled, the pixels are still
// there and ehadded is still set, so nothing is rendered or added again. After a Flush the handler
// goes back in and the next draw asks for pixels.
IPTR mShow(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  unpushFlush(obj, data);
  // One node serves all later shows. If memory runs out, the view is still shown but gets no mouse
  // input, and the next Show tries again.
  if (!data->eh)
    data->eh = new (std::nothrow) MUI_EventHandlerNode{};
  if (data->eh)
    viewAddHandler(cl, obj, data->eh, &data->ehadded, IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE);
  return DoSuperMethodA(cl, obj, msg);
}

// Frees nothing itself, so a view scrolled out and soon back in keeps its pixels. The id is kept
// for unpushFlush.
IPTR mHide(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  // 0x9601: one method word, pushed to run after 150 ms.
  data->flushmethodid = static_cast<ULONG>(
      DoMethod(_app(obj), MUIM_Application_PushMethod, obj, 0x9601, MUIM_PageView_Flush));
  return DoSuperMethodA(cl, obj, msg);
}

// The view is leaving its window, so the Flush cannot wait: a pending one is withdrawn and the
// work is done at once. This comes before the superclass call because removing the handler needs
// the window, which the object loses there.
IPTR mCleanup(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  unpushFlush(obj, data);
  DoMethod(obj, MUIM_PageView_Flush);
  return DoSuperMethodA(cl, obj, msg);
}

// Reached through the push queue after Hide or directly from mCleanup. It may run on a view that
// has no pixels or no handler.
IPTR mFlush(Class *cl, Object *obj) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  ObtainSemaphore(&data->sema);
  releasePixels(data);
  // Without this, a view whose request was still marked as waiting would stay blank when shown
  // again, since mDraw asks for missing pixels only while requested is false.
  data->requested = false;
  if (data->eh)
    host::mui::RemHandler(obj, data->eh, &data->ehadded);
  data->flushmethodid = 0;
  ReleaseSemaphore(&data->sema);
  return 0;
}

// The rectangle given is not needed: the whole view is redrawn.
IPTR mUpdate(Class *cl, Object *obj) {
  redrawWithPopups(obj, instData(cl, obj));
  return 0;
}

DISPATCHER(PageViewDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<struct opGet *>(msg));
    case MUIM_Setup:
      return DoSuperMethodA(cl, obj, msg) ? TRUE : FALSE;
    case MUIM_Cleanup:
      return mCleanup(cl, obj, msg);
    case MUIM_Show:
      return mShow(cl, obj, msg);
    case MUIM_Hide:
      return mHide(cl, obj, msg);
    case MUIM_AskMinMax:
      return mAskMinMax(cl, obj, reinterpret_cast<struct MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return mDraw(cl, obj, reinterpret_cast<struct MUIP_Draw *>(msg));
    // Answered here so that the superclass paints no background under the page; drawImage fills
    // the gaps around it.
    case MUIM_Backfill:
      return 0;
    case MUIM_PageView_Update:
      return mUpdate(cl, obj);
    case MUIM_PageView_Flush:
      return mFlush(cl, obj);
    // Arrives only while the handler node is in the window, that is from Show until the Flush.
    case MUIM_HandleEvent:
      return mHandleEvent(cl, obj, reinterpret_cast<struct MUIP_HandleEvent *>(msg));
    case MUIM_PageView_AddMarker:
      return mAddMarker(instData(cl, obj), reinterpret_cast<struct MUIP_PageView_AddMarker *>(msg));
    case MUIM_PageView_RemoveMarker:
      return mRemoveMarker(instData(cl, obj));
    case MUIM_PageView_AddAnnotation:
      return mAddAnnotation(instData(cl, obj),
                            reinterpret_cast<struct MUIP_PageView_AddAnnotation *>(msg));
    case MUIM_PageView_RemoveAnnotation:
      return mRemoveAnnotation(instData(cl, obj),
                               reinterpret_cast<struct MUIP_PageView_RemoveAnnotation *>(msg));
    case MUIM_PageView_ClearSelection:
      return mClearSelection(obj, instData(cl, obj));
    case MUIM_PageView_GetSelection:
      return mGetSelection(instData(cl, obj),
                           reinterpret_cast<struct MUIP_PageView_GetSelection *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

// sizeof(Data) reserves the instance memory in which mNew constructs Data. The class has to be
// created before the first view is made and deleted after the last one is gone.
host::mui::CustomClassSlot pageViewClass("PageViewClass", MUIC_Area, sizeof(Data),
                                         PageViewDispatcher);

}  // namespace

ULONG create_PageViewClass(void) {
  return pageViewClass.Create();
}
void delete_PageViewClass(void) {
  pageViewClass.Delete();
}
Class *getPageViewClass(void) {
  return pageViewClass.Get();
}
struct MUI_CustomClass *getPageViewClassroot(void) {
  return pageViewClass.Custom();
}
