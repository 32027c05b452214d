// The toolbar of a document view: zoom field and zoom menu, zoom in and out, rotation, the
// four layout modes, the drag mode and the side panel toggle. It owns no document state:
// it drives its document view (not owned) and is disposed with it as one of its children.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIA_Toolbar_DocumentView QIRO_ATTR(kToolbar, 0x01)

#define MUIM_Toolbar_Zoom QIRO_METHOD(kToolbar, 0x01)
#define MUIM_Toolbar_Layout QIRO_METHOD(kToolbar, 0x02)
#define MUIM_Toolbar_ZoomPopup QIRO_METHOD(kToolbar, 0x03)
#define MUIM_Toolbar_ToggleOutline QIRO_METHOD(kToolbar, 0x04)
#define MUIM_Toolbar_DragAction QIRO_METHOD(kToolbar, 0x05)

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
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getToolbarClassroot(void);
