// The render object: one queue of render requests for the whole program and the render
// process that serves it. The object owns its queue nodes and its process object. Its methods
// are the main process's. The render process reaches a request's layout group and page view
// only through their query methods and the attributes they let it read or set, and the
// application (taken from the layout group at Enqueue) only through its push queue.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIM_Renderer_Enqueue QIRO_METHOD(kRenderer, 0x01)
#define MUIM_Renderer_Remove QIRO_METHOD(kRenderer, 0x02)

struct MUIP_Renderer_Enqueue {
  STACKED ULONG MethodID;
  SIPTR pageIndex;
  Object *grpLayout;
  SIPTR priority;
};
struct MUIP_Renderer_Remove {
  STACKED ULONG MethodID;
  SIPTR pageIndex;
  Object *grpLayout;
};

// The scale at which a page of pageWidth x pageHeight points (turned as it is shown) is
// rendered for a view box of boxWidth x boxHeight pixels: the smaller of the two ratios, in
// single precision and rounded down, so that the bridge's bitmap, whose sides go up to whole
// pixels, fits the box. Not finite or not above 0 when the box or the page is empty. Any thread.
float rendererPageScale(float boxWidth, float boxHeight, float pageWidth, float pageHeight);

// The abort check of every render: never aborts.
int documentviewCheckRenderAbort(APTR data);

ULONG create_RendererClass(void);
void delete_RendererClass(void);
Class *getRendererClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getRendererClassroot(void);
