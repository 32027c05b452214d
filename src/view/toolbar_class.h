// The toolbar of a document view: zoom field and zoom menu, zoom in and out, rotation, the
// four layout modes, the drag mode and the side panel toggle. It owns no document state:
// it drives its document view (not owned) and is disposed with it as one of its children.
#pragma once

#include "host/mui.h"

#define MUIA_Toolbar_DocumentView 0x80006001

#define MUIM_Toolbar_Zoom 0x6101
#define MUIM_Toolbar_Layout 0x6102
#define MUIM_Toolbar_ZoomPopup 0x6103
#define MUIM_Toolbar_ToggleOutline 0x6104
#define MUIM_Toolbar_DragAction 0x6105

struct MUIP_Toolbar_Zoom {
  STACKED ULONG MethodID;
  STACKED LONG change;
};
struct MUIP_Toolbar_ZoomPopup {
  STACKED ULONG MethodID;
};
struct MUIP_Toolbar_Layout {
  STACKED ULONG MethodID;
  STACKED LONG layout;
};
struct MUIP_Toolbar_ToggleOutline {
  STACKED ULONG MethodID;
  STACKED LONG visible;
};
struct MUIP_Toolbar_DragAction {
  STACKED ULONG MethodID;
  STACKED LONG dragaction;
};

// Zoom choices: what the zoom field shows and what the zoom menu answers.
enum {
  MEN_ZOOM = 1,
  MEN_ZOOM_FITWIDTH = 2,
  MEN_ZOOM_FITPAGE = 3,
  MEN_ZOOM_PRESET0 = 4,  // preset i is MEN_ZOOM_PRESET0 + i
};

#define TOOLBAR_PRESETS 16

ULONG create_ToolbarClass(void);
void delete_ToolbarClass(void);
Class *getToolbarClass(void);
struct MUI_CustomClass *getToolbarClassroot(void);
