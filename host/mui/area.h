// Area.mui: an object with a place in a window: geometry, sizes, frame and background,
// the set-up/show/draw life cycle and input. The geometry is read from any thread.
#pragma once

#include <atomic>

#include "host/mui/notify.h"

struct RastPort;
struct TextFont;
struct Region;

// ---- attributes ----
#define MUIA_Width 0x80470201  // G: outer size and position, window coordinates
#define MUIA_Height 0x80470202
#define MUIA_LeftEdge 0x80470203
#define MUIA_TopEdge 0x80470204
#define MUIA_RightEdge 0x80470205
#define MUIA_BottomEdge 0x80470206
#define MUIA_ShowMe 0x80429ba8          // ISG, default TRUE
#define MUIA_FillArea 0x804294a3        // IS, default TRUE: clear to the background before Draw
#define MUIA_CustomBackfill 0x80470207  // I: background fills go through MUIM_Backfill
#define MUIA_Frame 0x8042ac64           // I: MUIV_Frame_*
#define MUIA_Weight 0x80470208          // IS: both directions, default 100
#define MUIA_HorizWeight 0x80470209     // ISG
#define MUIA_VertWeight 0x8047020a      // ISG
#define MUIA_Selected 0x8047020b        // ISG
#define MUIA_Pressed 0x8047020c  // G, notifies: TRUE on press, FALSE on release inside (RelVerify)
#define MUIA_InputMode 0x8047020d    // I: MUIV_InputMode_*
#define MUIA_ShortHelp 0x8047020e    // ISG: bubble help text, kept not shown
#define MUIA_CycleChain 0x8047020f   // ISG
#define MUIA_Background 0x80470210   // IS: MUII_* spec
#define MUIA_Disabled 0x80470211     // ISG
#define MUIA_FixWidth 0x80470213     // I
#define MUIA_FixHeight 0x80470214    // I
#define MUIA_FixWidthTxt 0x80470215  // I: fixed width of this text in the object's font
#define MUIA_InnerLeft 0x80470216    // I: spacing inside the frame
#define MUIA_InnerRight 0x80470217
#define MUIA_InnerTop 0x80470218
#define MUIA_InnerBottom 0x80470219
#define MUIA_ControlChar 0x8047021a  // I: typing this character (any case) presses the object
// G, notifies: a RelVerify button counts up when it is pressed and then repeatedly while it
// is held down with the pointer over it (first after MUIV_Timer_Delay ms, then every
// MUIV_Timer_Interval ms of the display's clock).
#define MUIA_Timer 0x80426435
#define MUIV_Timer_Delay 400
#define MUIV_Timer_Interval 80

#define MUIV_Frame_None 0
#define MUIV_Frame_Button 1
#define MUIV_Frame_ImageButton 2
#define MUIV_Frame_Text 3
#define MUIV_Frame_String 4
#define MUIV_Frame_ReadList 5
#define MUIV_Frame_InputList 6
#define MUIV_Frame_Prop 7
#define MUIV_Frame_Gauge 8
#define MUIV_Frame_Group 9
#define MUIV_Frame_PopUp 10
#define MUIV_Frame_Virtual 11
#define MUIV_Frame_Slider 12
#define MUIV_Frame_Register 21  // round a page group with titles; drawn as a group's frame

#define MUIV_InputMode_None 0
#define MUIV_InputMode_RelVerify 1
#define MUIV_InputMode_Immediate 2
#define MUIV_InputMode_Toggle 3

// Background and image specs
#define MUII_WindowBack 0
#define MUII_RequesterBack 1
#define MUII_ButtonBack 2
#define MUII_ListBack 3
#define MUII_TextBack 4
#define MUII_PropBack 5
#define MUII_PopupBack 6
#define MUII_SelectedBack 7
#define MUII_ListCursor 8
#define MUII_ListSelect 9
#define MUII_ListSelCur 10
#define MUII_ArrowUp 11
#define MUII_ArrowDown 12
#define MUII_ArrowLeft 13
#define MUII_ArrowRight 14
#define MUII_CheckMark 15
#define MUII_RadioButton 16
#define MUII_Cycle 17
#define MUII_PopUp 18
#define MUII_PopFile 19
#define MUII_PopDrawer 20
#define MUII_PropKnob 21
#define MUII_Drawer 22
#define MUII_HardDisk 23
#define MUII_Disk 24
#define MUII_Chip 25
#define MUII_Volume 26
#define MUII_RegisterBack 27
#define MUII_Network 28
#define MUII_Assign 29
#define MUII_TapePlay 30
#define MUII_TapePlayBack 31
#define MUII_TapePause 32
#define MUII_TapeStop 33
#define MUII_TapeRecord 34
#define MUII_GroupBack 35
#define MUII_SliderBack 36
#define MUII_SliderKnob 37
#define MUII_TapeUp 38
#define MUII_TapeDown 39
#define MUII_PageBack 40
#define MUII_ReadListBack 41
#define MUII_BACKGROUND 128
#define MUII_SHADOW 129
#define MUII_SHINE 130
#define MUII_FILL 131
#define MUII_SHADOWBACK 132
#define MUII_SHADOWFILL 133
#define MUII_SHADOWSHINE 134
#define MUII_FILLBACK 135
#define MUII_FILLSHINE 136
#define MUII_SHINEBACK 137
#define MUII_FILLBACK2 138
#define MUII_HSHINEBACK 139
#define MUII_HSHADOWBACK 140
#define MUII_HSHINESHINE 141
#define MUII_HSHADOWSHADOW 142
#define MUII_MARKSHINE 143
#define MUII_MARKHALFSHINE 144
#define MUII_MARKBACKGROUND 145

// ---- methods ----
#define MUIM_AskMinMax 0x80470301  // MinMaxInfo: add the content's sizes after the superclass
#define MUIM_Setup 0x80470302      // RenderInfo: _win/_app/_rp valid from here; FALSE refuses
#define MUIM_Cleanup 0x8042d985
#define MUIM_Show 0x80470303  // geometry is final here
#define MUIM_Hide 0x80470304
#define MUIM_Draw 0x80470305         // flags
#define MUIM_HandleEvent 0x80470306  // imsg, muikey: 0 or MUI_EventHandlerRC_Eat
#define MUIM_GoActive 0x80470307     // the window made the object active (keyboard focus)
#define MUIM_GoInactive 0x80470308
#define MUIM_Backfill 0x80428d73        // left, top, right, bottom (inclusive), xoffset, yoffset
#define MUIM_DrawBackground 0x804238ca  // left, top, width, height, xoffset, yoffset, flags
#define MUIM_Layout 0x8042845b          // left, top, width, height (window coordinates), flags
#define MUIM_TextDim \
  0x80422ad7                  // text, len, preparse, flags: width in the low 16 bits, height above
#define MUIM_Text 0x8042ee70  // left, top, width, height, text, len, preparse, flags

// Drag and drop. A drag that ends over an object asks it and then its ancestors, in window
// coordinates; when no object takes it, the application gets the drop in screen coordinates.
#define MUIM_DragQuery 0x80420261  // obj: MUIV_DragQuery_Accept, or _Refuse (the default)
#define MUIM_DragDrop 0x8042c555   // obj, x, y
#define MUIV_DragQuery_Refuse 0
#define MUIV_DragQuery_Accept 1

struct MUIP_DragQuery {
  STACKED ULONG MethodID;
  STACKED Object *obj;
};
struct MUIP_DragDrop {
  STACKED ULONG MethodID;
  STACKED Object *obj;
  STACKED LONG x, y;
};

#define MADF_DRAWUPDATE (1 << 1)
#define MADF_DRAWOBJECT (1 << 2)
#define MADF_DRAWALL (MADF_DRAWUPDATE | MADF_DRAWOBJECT)

#define MUI_MAXMAX 10000

// Sizes of an object: LONG throughout, kept 0 <= min <= def <= max.
struct MUI_MinMax {
  LONG MinWidth, MinHeight;
  LONG MaxWidth, MaxHeight;
  LONG DefWidth, DefHeight;
};

// Per window: valid from Setup to Cleanup.
struct MUI_RenderInfo {
  Object *mri_WindowObject;
  Object *mri_ApplicationObject;
  struct RastPort *mri_RastPort;
  ULONG mri_Flags;
};

struct MUIP_AskMinMax {
  STACKED ULONG MethodID;
  STACKED struct MUI_MinMax *MinMaxInfo;
};
struct MUIP_Setup {
  STACKED ULONG MethodID;
  STACKED struct MUI_RenderInfo *RenderInfo;
};
struct MUIP_Draw {
  STACKED ULONG MethodID;
  STACKED ULONG flags;
};
struct MUIP_HandleEvent {
  STACKED ULONG MethodID;
  STACKED struct IntuiMessage *imsg;
  STACKED LONG muikey;
};
struct MUIP_Backfill {
  STACKED ULONG MethodID;
  STACKED LONG left, top, right, bottom;
  STACKED LONG xoffset, yoffset;
};
struct MUIP_DrawBackground {
  STACKED ULONG MethodID;
  STACKED LONG left, top, width, height;
  STACKED LONG xoffset, yoffset;
  STACKED LONG flags;
};
struct MUIP_Layout {
  STACKED ULONG MethodID;
  STACKED LONG left, top, width, height;
  STACKED ULONG flags;
};
struct MUIP_TextDim {
  STACKED ULONG MethodID;
  STACKED CONST_STRPTR text;
  STACKED LONG len;  // -1: up to the terminator
  STACKED CONST_STRPTR preparse;
  STACKED ULONG flags;
};
struct MUIP_Text {
  STACKED ULONG MethodID;
  STACKED LONG left, top, width, height;
  STACKED CONST_STRPTR text;
  STACKED LONG len;
  STACKED CONST_STRPTR preparse;
  STACKED ULONG flags;
};

// Keys as HandleEvent's muikey
#define MUIKEY_RELEASE -2
#define MUIKEY_NONE -1
#define MUIKEY_PRESS 0
#define MUIKEY_TOGGLE 1
#define MUIKEY_UP 2
#define MUIKEY_DOWN 3
#define MUIKEY_PAGEUP 4
#define MUIKEY_PAGEDOWN 5
#define MUIKEY_TOP 6
#define MUIKEY_BOTTOM 7
#define MUIKEY_LEFT 8
#define MUIKEY_RIGHT 9
#define MUIKEY_WORDLEFT 10
#define MUIKEY_WORDRIGHT 11
#define MUIKEY_LINESTART 12
#define MUIKEY_LINEEND 13
#define MUIKEY_GADGET_NEXT 14
#define MUIKEY_GADGET_PREV 15
#define MUIKEY_GADGET_OFF 16
#define MUIKEY_WINDOW_CLOSE 17
#define MUIKEY_WINDOW_NEXT 18
#define MUIKEY_WINDOW_PREV 19
#define MUIKEY_HELP 20
#define MUIKEY_POPUP 21

// ---- the instance data every area carries ----

// The space in which an object's box is kept: a virtual group's scrolled contents, or the
// window (outer NULL, origin 0). The origin is in the outer space's coordinates.
struct MUI_Frame {
  std::atomic<const MUI_Frame *> outer{nullptr};
  std::atomic<LONG> x{0}, y{0};
  LONG windowX() const {
    const MUI_Frame *o = outer.load(std::memory_order_relaxed);
    return x.load(std::memory_order_relaxed) + (o ? o->windowX() : 0);
  }
  LONG windowY() const {
    const MUI_Frame *o = outer.load(std::memory_order_relaxed);
    return y.load(std::memory_order_relaxed) + (o ? o->windowY() : 0);
  }
};

struct MUI_AreaData {
  std::atomic<struct MUI_RenderInfo *> mad_RenderInfo;  // NULL while not set up
  struct TextFont *mad_Font;
  struct MUI_MinMax mad_MinMax;              // outer sizes, from the last AskMinMax
  std::atomic<const MUI_Frame *> mad_Frame;  // the space the box is kept in
  std::atomic<LONG> mad_Left, mad_Top, mad_Width, mad_Height;  // outer box, in mad_Frame
  WORD mad_addleft, mad_addtop;                                // frame and inner spacing
  WORD mad_subwidth, mad_subheight;
  ULONG mad_Flags;  // MADF_* state below
  // settings; the small ones in WORDs, as every area of a long document's two views a page
  // carries them
  WORD mad_FrameType;
  WORD mad_InputMode;
  LONG mad_HorizWeight, mad_VertWeight;
  IPTR mad_Background;
  LONG mad_FixWidth, mad_FixHeight;
  CONST_STRPTR mad_FixWidthTxt;
  WORD mad_InnerLeft, mad_InnerRight, mad_InnerTop, mad_InnerBottom;  // pixels; -1: the frame's
  STRPTR mad_ShortHelp;                                               // owned copy
  WORD mad_CycleChain;
  UWORD mad_ControlChar;
  ULONG mad_Timer;                                // MUIA_Timer
  struct MUI_EventHandlerNode *mad_InputHandler;  // RelVerify/Toggle/Immediate buttons
};

// State bits of mad_Flags
#define MADF_SETUP (1UL << 8)
#define MADF_SHOWN (1UL << 9)
#define MADF_SHOWME (1UL << 10)
#define MADF_DISABLED (1UL << 11)
#define MADF_FILLAREA (1UL << 12)
#define MADF_CUSTOMBACKFILL (1UL << 13)
#define MADF_SELECTED (1UL << 14)
#define MADF_PRESSED (1UL << 15)
#define MADF_ACTIVE (1UL << 16)
#define MADF_INLAYOUT (1UL << 17)  // placed by its group since the last AskMinMax

namespace host::mui {
IPTR AreaDispatcher(struct IClass *cl, Object *obj, Msg msg);
struct MUI_AreaData *AreaData(Object *obj);
}  // namespace host::mui

#define muiAreaData(obj) (host::mui::AreaData(obj))
#define muiRenderInfo(obj) (muiAreaData(obj)->mad_RenderInfo.load(std::memory_order_acquire))
#define _win(obj) (muiRenderInfo(obj)->mri_WindowObject)
#define _app(obj) (muiRenderInfo(obj)->mri_ApplicationObject)
#define _rp(obj) (muiRenderInfo(obj)->mri_RastPort)
#define _font(obj) (muiAreaData(obj)->mad_Font)
#define _flags(obj) (muiAreaData(obj)->mad_Flags)
#define _minwidth(obj) (muiAreaData(obj)->mad_MinMax.MinWidth)
#define _minheight(obj) (muiAreaData(obj)->mad_MinMax.MinHeight)
#define _maxwidth(obj) (muiAreaData(obj)->mad_MinMax.MaxWidth)
#define _maxheight(obj) (muiAreaData(obj)->mad_MinMax.MaxHeight)
#define _defwidth(obj) (muiAreaData(obj)->mad_MinMax.DefWidth)
#define _defheight(obj) (muiAreaData(obj)->mad_MinMax.DefHeight)

namespace host::mui {
inline LONG Left(Object *o) {
  auto *d = AreaData(o);
  const MUI_Frame *f = d->mad_Frame.load(std::memory_order_relaxed);
  return d->mad_Left.load(std::memory_order_relaxed) + (f ? f->windowX() : 0);
}
inline LONG Top(Object *o) {
  auto *d = AreaData(o);
  const MUI_Frame *f = d->mad_Frame.load(std::memory_order_relaxed);
  return d->mad_Top.load(std::memory_order_relaxed) + (f ? f->windowY() : 0);
}
inline LONG Width(Object *o) {
  return AreaData(o)->mad_Width.load(std::memory_order_relaxed);
}
inline LONG Height(Object *o) {
  return AreaData(o)->mad_Height.load(std::memory_order_relaxed);
}
}  // namespace host::mui

// Outer and inner geometry in window coordinates (inclusive right and bottom).
#define _left(obj) (host::mui::Left(obj))
#define _top(obj) (host::mui::Top(obj))
#define _width(obj) (host::mui::Width(obj))
#define _height(obj) (host::mui::Height(obj))
#define _right(obj) (_left(obj) + _width(obj) - 1)
#define _bottom(obj) (_top(obj) + _height(obj) - 1)
#define _addleft(obj) (muiAreaData(obj)->mad_addleft)
#define _addtop(obj) (muiAreaData(obj)->mad_addtop)
#define _subwidth(obj) (muiAreaData(obj)->mad_subwidth)
#define _subheight(obj) (muiAreaData(obj)->mad_subheight)
#define _mleft(obj) (_left(obj) + _addleft(obj))
#define _mtop(obj) (_top(obj) + _addtop(obj))
#define _mwidth(obj) (_width(obj) - _subwidth(obj))
#define _mheight(obj) (_height(obj) - _subheight(obj))
#define _mright(obj) (_mleft(obj) + _mwidth(obj) - 1)
#define _mbottom(obj) (_mtop(obj) + _mheight(obj) - 1)

// Draws the object into its window's rast port at once (between Show and Hide only).
void MUI_Redraw(Object *obj, ULONG flags);
// Clip the object's drawing to region (window coordinates) until removed; the handle is
// for MUI_RemoveClipRegion, which also disposes of the region. NULL when it cannot.
APTR MUI_AddClipRegion(struct MUI_RenderInfo *mri, struct Region *region);
void MUI_RemoveClipRegion(struct MUI_RenderInfo *mri, APTR handle);
