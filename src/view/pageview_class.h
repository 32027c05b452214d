// The page view: one page of a document inside a page layout. Attribute and method ids
// and the class functions. The view owns its pixel copy (from the guarded pool).
#pragma once

#include "host/mui.h"

#define MUIA_PageView_ImageWidth 0x80001001
#define MUIA_PageView_ImageHeight 0x80001002
#define MUIA_PageView_SelectionRegion 0x80001008
#define MUIA_PageView_Page 0x8000100a
#define MUIA_PageView_Document 0x8000100b
#define MUIA_PageView_Output 0x8000100c
#define MUIA_PageView_Ready 0x8000100d
#define MUIA_PageView_RenderRequest 0x8000100e
#define MUIA_PageView_LayoutWidth 0x80001010
#define MUIA_PageView_LayoutHeight 0x80001011
#define MUIA_PageView_GotoPage 0x80001012
#define MUIA_PageView_MediaWidth 0x80001013
#define MUIA_PageView_MediaHeight 0x80001014
#define MUIA_PageView_Information 0x80001015
#define MUIA_PageView_AreaWidth 0x80001016
#define MUIA_PageView_AreaHeight 0x80001017
#define MUIA_PageView_IsPreview 0x80001018
#define MUIA_PageView_Rotation 0x80001019
#define MUIA_PageView_Image 0x8000101a
#define MUIA_PageView_Quiet 0x8000101b
// S, from the render process: the view's request left the queue without pixels (dropped
// as out of sight, or failed); the next draw without pixels asks again.
#define MUIA_PageView_RequestEnded 0x8000101c

#define MUIM_PageView_Update 0x1101
#define MUIM_PageView_AddMarker 0x1102
#define MUIM_PageView_RemoveMarker 0x1103
#define MUIM_PageView_Flush 0x1104
#define MUIM_PageView_AddAnnotation 0x1105
#define MUIM_PageView_RemoveAnnotation 0x1106
#define MUIM_PageView_ClearSelection 0x1107
#define MUIM_PageView_GetSelection 0x1108

struct MUIP_PageView_Update {
  STACKED ULONG MethodID;
  SIPTR x, y, width, height;
};
struct MUIP_PageView_Flush {
  STACKED ULONG MethodID;
};
struct MUIP_PageView_AddMarker {
  STACKED ULONG MethodID;
  STACKED SIPTR id;
  STACKED float *coords;
  STACKED ULONG color;
};
struct MUIP_PageView_RemoveMarker {
  STACKED ULONG MethodID;
  STACKED ULONG id;
};
struct MUIP_PageView_AddAnnotation {
  STACKED ULONG MethodID;
  STACKED Object *obj;
  STACKED float *coords;
};
struct MUIP_PageView_RemoveAnnotation {
  STACKED ULONG MethodID;
  STACKED Object *obj;
};
struct MUIP_PageView_GetSelection {
  STACKED ULONG MethodID;
  STACKED struct PageViewSelectionRegion *region;
};

// The selection drag points (press x1, y1; drag x2, y2), fractions of the unrotated page.
struct PageViewSelectionRegion {
  float x1, x2, y1, y2;
};

struct PageViewRegion {
  int32_t x1, x2, y1, y2;
};

ULONG create_PageViewClass(void);
void delete_PageViewClass(void);
Class *getPageViewClass(void);
struct MUI_CustomClass *getPageViewClassroot(void);
