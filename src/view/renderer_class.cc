// RendererClass: the render queue (priority order, no duplicates, a re-render mark) and
// the render process that renders one request at a time and hands the pixels to the
// page view. The object owns the queue nodes (general heap) and the process object.
#include "view/renderer_class.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "view/documentlayout_class.h"
#include "view/pageview_class.h"
#include "engine/poppler.h"

namespace {

struct RenderingQueueNode {
  struct Node n;  // ln_Pri = priority + 32
  int32_t id;
  int32_t page;
  int32_t rerender;
  Object *grpLayout;
  APTR userdata;
  // The application of grpLayout, taken when the request is made: the render process pushes
  // its hand-over there and never reads the views' render info, which the main process clears.
  Object *app;
};

struct Data {
  int32_t currentid;
  Object *proc;
  int32_t aborted;
  struct List renderingqueue;
  struct SignalSemaphore listsema;
  std::atomic<int32_t> quitting;  // written by the main process, read by the render process
};

struct SignalSemaphore *processSemaphore(Data *data) {
  return reinterpret_cast<struct SignalSemaphore *>(data->proc);
}

RenderingQueueNode *head(Data *data) {
  struct Node *n = data->renderingqueue.lh_Head;
  return n->ln_Succ ? reinterpret_cast<RenderingQueueNode *>(n) : nullptr;
}

template <typename F>
void forEachNode(Data *data, F f) {
  struct Node *n = data->renderingqueue.lh_Head, *next;
  for (; (next = n->ln_Succ); n = next)
    f(reinterpret_cast<RenderingQueueNode *>(n));
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  obj = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg)));
  if (!obj)
    return 0;
  Data *data = new (INST_DATA(cl, obj)) Data();
  NewList(&data->renderingqueue);
  InitSemaphore(&data->listsema);
  data->currentid = 1;
  data->proc =
      MUI_NewObject(MUIC_Process, MUIA_Process_SourceClass, cl, MUIA_Process_SourceObject, obj,
                    MUIA_Process_Name, "[QIRO]: Rendering process", MUIA_Process_Priority, -1,
                    MUIA_Process_AutoLaunch, FALSE, MUIA_Process_StackSize, 1000000, TAG_DONE);
  DoMethod(data->proc, MUIM_Process_Launch);
  return reinterpret_cast<IPTR>(obj);
}

IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  data->quitting = 1;
  ObtainSemaphore(&data->listsema);
  if (data->proc)
    ObtainSemaphore(processSemaphore(data));
  forEachNode(data, [](RenderingQueueNode *node) {
    Remove(&node->n);
    free(node);
  });
  if (data->proc)
    ReleaseSemaphore(processSemaphore(data));
  ReleaseSemaphore(&data->listsema);
  MUI_DisposeObject(data->proc);
  return DoSuperMethodA(cl, obj, msg);
}

IPTR mEnqueue(Data *data, struct MUIP_Renderer_Enqueue *msg) {
  ObtainSemaphore(&data->listsema);
  bool queued = false;
  forEachNode(data, [&](RenderingQueueNode *node) {
    if (!queued && node->page == msg->pageIndex && node->grpLayout == msg->grpLayout) {
      node->rerender = 1;
      queued = true;
    }
  });
  if (queued) {
    ReleaseSemaphore(&data->listsema);
    return 0;
  }
  RenderingQueueNode *node =
      static_cast<RenderingQueueNode *>(calloc(1, sizeof(RenderingQueueNode)));
  if (node) {
    node->id = data->currentid++;
    node->n.ln_Pri = static_cast<BYTE>(msg->priority + 32);
    node->page = static_cast<int32_t>(msg->pageIndex);
    node->grpLayout = msg->grpLayout;
    node->app = reinterpret_cast<Object *>(xget(msg->grpLayout, MUIA_ApplicationObject));
    Enqueue(&data->renderingqueue, &node->n);
  }
  DoMethod(data->proc, MUIM_Process_Signal, SIGBREAKF_CTRL_D);
  ReleaseSemaphore(&data->listsema);
  return 0;
}

IPTR mRemove(Data *data, struct MUIP_Renderer_Remove *msg) {
  ObtainSemaphore(&data->listsema);
  bool waited = false;
  forEachNode(data, [&](RenderingQueueNode *node) {
    if (node->grpLayout != msg->grpLayout)
      return;
    if (!waited && data->proc) {
      ObtainSemaphore(processSemaphore(data));  // waits for a render in progress
      waited = true;
    }
    Remove(&node->n);
    free(node);
  });
  if (waited)
    ReleaseSemaphore(processSemaphore(data));
  ReleaseSemaphore(&data->listsema);
  return 0;
}

// num / den in single precision, rounded down rather than to the nearest float: the nearest
// can lie just above the true quotient, and a page side times it then rounds up to one pixel
// more than the view has.
float quotientDown(float num, float den) {
  float q = num / den;
  // The product of two floats is exact in double.
  if (std::isfinite(q) && q > 0.0f && static_cast<double>(q) * den > num)
    q = std::nextafter(q, 0.0f);
  return q;
}

enum class Rendered { yes, no, refused };

// Renders the request's page at the size its view has from the layout and hands the
// bitmap over. Refused: the page cannot be rendered at that size, however often it is asked.
// Runs in the render process holding the process semaphore.
Rendered renderRequest(Data *data, const RenderingQueueNode &req, Object *view) {
  Object *layout = req.grpLayout;
  if (!DoMethod(layout, MUIM_DocumentLayout_IsPageVisible, req.page))
    return Rendered::no;
  APTR doc = reinterpret_cast<APTR>(xget(layout, MUIA_DocumentLayout_Document));
  if (!doc)
    return Rendered::no;
  float h = pdfGetPageMediaHeight(doc, req.page);
  float w = pdfGetPageMediaWidth(doc, req.page);
  LONG rotation = static_cast<LONG>(xget(view, MUIA_PageView_Rotation));
  if (rotation == 1 || rotation == 3) {
    float t = w;
    w = h;
    h = t;
  }
  float lh = static_cast<float>(static_cast<LONG>(xget(view, MUIA_PageView_LayoutHeight)));
  float lw = static_cast<float>(static_cast<LONG>(xget(view, MUIA_PageView_LayoutWidth)));
  float scale = rendererPageScale(lw, lh, w, h);
  // A zero media size or an empty layout box gives no usable scale.
  if (!std::isfinite(scale) || scale <= 0.0f)
    return Rendered::refused;
  if (pdfDisplayPageSlice(doc, req.page, scale, rotation * 90, 0, 0, 0, -1, -1, -1, -1,
                          documentviewCheckRenderAbort, req.userdata) != 1)
    return data->aborted ? Rendered::no : Rendered::refused;
  if (data->aborted)
    return Rendered::no;
  pdfBitmap bm;
  pdfGetBitmap(doc, &bm);
  SetAttrs(view, MUIA_PageView_Image, nullptr, TAG_DONE);
  SetAttrs(view, MUIA_PageView_Image, &bm, TAG_DONE);
  DoMethod(req.app, MUIM_Application_PushMethod, view, 3, MUIM_NoNotifySet, MUIA_PageView_Ready, 1);
  DoMethod(req.app, MUIM_Application_PushMethod, layout, 1, MUIM_DocumentLayout_Refresh);
  return Rendered::yes;
}

// One request: pages below 1 are dropped unseen; a view whose request ends without pixels
// is told, so that it asks again when it is drawn, or not at all when its page was refused.
void serveRequest(Data *data, const RenderingQueueNode &req) {
  if (req.page <= 0)
    return;
  Object *view = reinterpret_cast<Object *>(
      DoMethod(req.grpLayout, MUIM_DocumentLayout_FindViewForPage, req.page));
  if (!view)
    return;
  Rendered rendered = renderRequest(data, req, view);
  if (rendered == Rendered::no)
    SetAttrs(view, MUIA_PageView_RequestEnded, TRUE, TAG_DONE);
  if (rendered != Rendered::refused)
    return;
  SetAttrs(view, MUIA_PageView_RequestEnded, PAGEVIEW_REFUSED, TAG_DONE);
  // The main process learns of it as of pixels, by a refresh of the layout.
  DoMethod(req.app, MUIM_Application_PushMethod, req.grpLayout, 1, MUIM_DocumentLayout_Refresh);
}

// After a pass: the request leaves the queue, or goes back once when it was asked
// for again meanwhile. Called with listsema held.
void finishRequest(Data *data, const RenderingQueueNode &req) {
  RenderingQueueNode *found = nullptr;
  forEachNode(data, [&](RenderingQueueNode *node) {
    if (node->id == req.id)
      found = node;
  });
  if (!found)
    return;  // withdrawn during the render
  Remove(&found->n);
  if (found->rerender && !data->quitting) {
    found->rerender = 0;
    Enqueue(&data->renderingqueue, &found->n);
  } else {
    free(found);
  }
}

IPTR mProcess(Data *data, struct MUIP_Process_Process *msg) {
  while (!*msg->kill) {
    ObtainSemaphore(&data->listsema);
    RenderingQueueNode *first = head(data);
    // The working copy lives on the stack: no allocation can fail here.
    RenderingQueueNode req{};
    if (first) {
      data->aborted = 0;
      req = *first;
    }
    ObtainSemaphore(processSemaphore(data));
    ReleaseSemaphore(&data->listsema);
    if (first)
      serveRequest(data, req);
    ReleaseSemaphore(processSemaphore(data));

    ObtainSemaphore(&data->listsema);
    if (first)
      finishRequest(data, req);
    bool empty = head(data) == nullptr;
    ReleaseSemaphore(&data->listsema);
    if (empty)
      Wait(SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_D);
  }
  return 0;
}

DISPATCHER(RendererDispatcher) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case MUIM_Renderer_Enqueue:
      return mEnqueue(data, reinterpret_cast<struct MUIP_Renderer_Enqueue *>(msg));
    case MUIM_Renderer_Remove:
      return mRemove(data, reinterpret_cast<struct MUIP_Renderer_Remove *>(msg));
    case MUIM_Process_Process:
      return mProcess(data, reinterpret_cast<struct MUIP_Process_Process *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot rendererClass("RendererClass", MUIC_Notify, sizeof(Data),
                                         RendererDispatcher);

}  // namespace

float rendererPageScale(float boxWidth, float boxHeight, float pageWidth, float pageHeight) {
  return fminf(quotientDown(boxWidth, pageWidth), quotientDown(boxHeight, pageHeight));
}

int documentviewCheckRenderAbort(APTR) {
  return 0;
}

ULONG create_RendererClass(void) {
  return rendererClass.Create();
}
void delete_RendererClass(void) {
  rendererClass.Delete();
}
Class *getRendererClass(void) {
  return rendererClass.Get();
}
struct MUI_CustomClass *getRendererClassroot(void) {
  return rendererClass.Custom();
}
