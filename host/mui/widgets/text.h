// Text.mui: a read-only text in an area; the contents are copied into the object.
#pragma once

#include "host/mui/area.h"

#define MUIC_Text "Text.mui"

#define MUIA_Text_Contents \
  0x80471101                       // ISG: STRPTR, ISO-8859-1; "\33c" centres, "\33r" right-aligns
#define MUIA_Text_Copy 0x80427727  // I: accepted; the text always keeps its own copy
#define MUIA_Text_PreParse 0x80471102  // ISG: STRPTR put before the contents (e.g. "\33c")
#define MUIA_Text_HiChar 0x80471103    // I: letter to underline (the key of a button)
#define MUIA_Text_SetMin 0x80471104    // I: minimum width is the text's (default TRUE)
#define MUIA_Text_SetMax 0x80471105    // I: maximum width is the text's (default FALSE)
#define MUIA_Text_SetVMax 0x80471106   // I: maximum height is the text's (default TRUE)
// IS: a line wider than the room it is given is cut to fit, "..." in the middle: the end from
// the last '/' on (a path's file name) is kept as far as it fits. The minimum width is then 0:
// whoever lays the text out sets the least it shows. Default FALSE.
#define MUIA_Text_Shorten 0x80471107

namespace host::mui {
IPTR TextDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG TextDataSize;
}  // namespace host::mui
