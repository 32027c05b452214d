// List.mui: a column of text lines, one active line, scrolled by the wheel, keys and Jump.
// The list keeps its own copy of every line and frees it with the line.
#pragma once

#include "host/mui/area.h"

#define MUIC_List "List.mui"

#define MUIA_List_Active \
  0x80473401  // ISG, notifies: the active line, MUIV_List_Active_Off for none
#define MUIA_List_Entries 0x80473402  // G: number of lines
#define MUIA_List_First 0x80473403    // G: the line shown at the top
#define MUIA_List_Visible 0x80473404  // G: lines that fit in the box (0 while not shown)
#define MUIA_List_ConstructHook \
  0x80473405  // I: only MUIV_List_ConstructHook_String: lines are copied
#define MUIA_List_DestructHook 0x80473406  // I: only MUIV_List_DestructHook_String

#define MUIV_List_ConstructHook_String ((IPTR)-1)
#define MUIV_List_DestructHook_String ((IPTR)-1)
#define MUIV_List_Active_Off -1
#define MUIV_List_Insert_Top 0
#define MUIV_List_Insert_Active -1
#define MUIV_List_Insert_Sorted -2
#define MUIV_List_Insert_Bottom -3
#define MUIV_List_Jump_Active -5

#define MUIM_List_InsertSingle \
  0x80473411  // entry, pos: a line (NULL: none) at pos or a MUIV_List_Insert_*
#define MUIM_List_Insert 0x80473412    // entries, count (-1: up to NULL), pos
#define MUIM_List_Clear 0x80473413     // every line goes; no line is active
#define MUIM_List_GetEntry 0x80473414  // pos, STRPTR *: the line, NULL past the end
#define MUIM_List_Jump 0x80473415      // pos: scrolls so that the line shows

struct MUIP_List_InsertSingle {
  STACKED ULONG MethodID;
  STACKED APTR entry;
  STACKED LONG pos;
};
struct MUIP_List_Insert {
  STACKED ULONG MethodID;
  STACKED APTR *entries;
  STACKED LONG count;
  STACKED LONG pos;
};
struct MUIP_List_GetEntry {
  STACKED ULONG MethodID;
  STACKED LONG pos;
  STACKED APTR *entry;
};
struct MUIP_List_Jump {
  STACKED ULONG MethodID;
  STACKED LONG pos;
};

namespace host::mui {
IPTR ListDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG ListDataSize;
}  // namespace host::mui
