// Group.mui: an area holding children in tree order, which it sets up, sizes, places,
// shows and disposes of. A group owns its children.
#pragma once

#include "host/mui/area.h"

#define MUIA_Group_Horiz 0x8042536b     // I: children side by side (default: one below the other)
#define MUIA_Group_Child 0x804226e6     // I: a child; repeatable
#define MUIA_Group_Forward 0x80421422   // S: FALSE keeps this one set from the children; not stored
#define MUIA_Group_Columns 0x80470401   // I: children in rows of this many
#define MUIA_Group_Rows 0x80470402      // I: children in columns of this many
#define MUIA_Group_PageMode 0x80470403  // I: one child at a time, the active page
#define MUIA_Group_ActivePage 0x80470404  // ISG: page number from 0, or MUIV_Group_ActivePage_*
#define MUIA_Group_LayoutHook 0x80470405  // I: struct Hook *, called with MUI_LayoutMsg
#define MUIA_Group_SameSize 0x80470406    // I
#define MUIA_Group_SameWidth 0x80470407
#define MUIA_Group_SameHeight 0x80470408
#define MUIA_Group_Spacing 0x80470409  // I: both directions
#define MUIA_Group_HorizSpacing 0x8047040a
#define MUIA_Group_VertSpacing 0x8047040b
#define MUIA_Group_ChildList 0x8047040c   // G: struct MinList * of the children (NextObject)
#define MUIA_Group_ChildCount 0x8047040d  // G

#define MUIV_Group_ActivePage_First 0
#define MUIV_Group_ActivePage_Last -1
#define MUIV_Group_ActivePage_Prev -2
#define MUIV_Group_ActivePage_Next -3
#define MUIV_Group_ActivePage_Advance -4

#define MUIM_Group_InitChange 0x80470501
#define MUIM_Group_ExitChange 0x80470502
#define MUIM_Group_AddTail 0x80470503  // obj: appended (as OM_ADDMEMBER)
// nr: the child at that place (from 0), NULL when there is none
#define MUIM_Family_GetChild 0x80470504

struct MUIP_Group_AddTail {
  STACKED ULONG MethodID;
  STACKED Object *obj;
};
struct MUIP_Family_GetChild {
  STACKED ULONG MethodID;
  STACKED LONG nr;
};

#define MUIM_Group_ExitChange2 \
  0x8042e541  // flags: 1 places and redraws the children even unchanged

struct MUIP_Group_ExitChange2 {
  STACKED ULONG MethodID;
  STACKED ULONG flags;
};

// Layout hook messages
#define MUILM_MINMAX 1
#define MUILM_LAYOUT 2
#define MUILM_UNKNOWN -1

struct MUI_LayoutMsg {
  ULONG lm_Type;                // MUILM_MINMAX or MUILM_LAYOUT
  struct MinList *lm_Children;  // walk with NextObject from lm_Children->mlh_Head
  struct MUI_MinMax lm_MinMax;  // MINMAX: the group's inner sizes, to be filled in
  struct {
    LONG Width, Height;  // LAYOUT: the inner size; a virtual group takes back
    ULONG priv5, priv6;  // the virtual width and height in Width and Height
  } lm_Layout;
};

// Places a child from a layout hook, relative to the group's (virtual) inner origin.
// FALSE when the object cannot be placed.
BOOL MUI_Layout(Object *obj, LONG left, LONG top, LONG width, LONG height, ULONG flags);

// ---- Virtgroup.mui: a group larger than its place, shown through a movable view ----
#define MUIA_Virtgroup_Left 0x80470601    // ISG, notifies: view position in the virtual area
#define MUIA_Virtgroup_Top 0x80470602     // ISG, notifies
#define MUIA_Virtgroup_Width 0x80470603   // G: virtual size, never below the visible size
#define MUIA_Virtgroup_Height 0x80470604  // G

// ---- Scrollgroup.mui: a virtual group with scroll bars and wheel scrolling ----
#define MUIA_Scrollgroup_Contents 0x80470701   // I: the virtual group; owned by the scroll group
#define MUIA_Scrollgroup_FreeHoriz 0x80470702  // I: horizontal bar, default TRUE
#define MUIA_Scrollgroup_FreeVert 0x80470703   // I: vertical bar, default TRUE
#define MUIA_Scrollgroup_HorizBar 0x80470704   // G
#define MUIA_Scrollgroup_VertBar 0x80470705    // G

// Scroll bars: position, visible part and total. A user's drag or click sets MUIA_Prop_First
// on the bar (clamped to [0, entries - visible]), which notifies; a scroll group follows that.
#define MUIC_Scrollbar "Scrollbar.mui"
#define MUIA_Scrollbar_Horiz 0x80470801  // I
#define MUIA_Prop_First 0x80470802       // ISG, notifies
#define MUIA_Prop_Visible 0x80470803     // ISG
#define MUIA_Prop_Entries 0x80470804     // ISG

namespace host::mui {
IPTR GroupDispatcher(struct IClass *cl, Object *obj, Msg msg);
IPTR VirtgroupDispatcher(struct IClass *cl, Object *obj, Msg msg);
IPTR ScrollgroupDispatcher(struct IClass *cl, Object *obj, Msg msg);
IPTR ScrollbarDispatcher(struct IClass *cl, Object *obj, Msg msg);
}  // namespace host::mui
