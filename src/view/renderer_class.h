// The render object: one queue of render requests for the whole program and the render
// process that serves it. The object owns its queue nodes and its process object.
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

// The abort check of every render: never aborts.
int documentviewCheckRenderAbort(APTR data);

ULONG create_RendererClass(void);
void delete_RendererClass(void);
Class *getRendererClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getRendererClassroot(void);
