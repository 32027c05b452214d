// String.mui: a one-line text field. The contents (ISO-8859-1) are copied into the object.
// A click makes the field active: it then gets the keys before the window's other handlers.
// Typing and pasting add only the characters of the accept list, when the field has one.
#pragma once

#include "host/mui/area.h"

#define MUIC_String "String.mui"

#define MUIA_String_Contents 0x80428ffd     // ISG: STRPTR; notifies on every change
#define MUIA_String_Acknowledge 0x80471201  // G, notifies with the contents when Return is pressed
#define MUIA_String_MaxLen 0x80471202  // I: buffer size with the terminator; 0 (default): no limit
#define MUIA_String_BufferPos 0x80471203  // SG: cursor position
#define MUIA_String_Active 0x80471204     // SG: the field has the keys
// I: the only characters typing and pasting may add (NULL, the default: any); the contents
// set by the program are taken as they are.
#define MUIA_String_Accept 0x8042e3e1
#define MUIA_String_Format 0x80427484  // I: where the text sits when it fits: MUIV_String_Format_*
#define MUIV_String_Format_Left 0
#define MUIV_String_Format_Center 1
#define MUIV_String_Format_Right 2
// The toolkit's id for a field's number. String.mui here does not answer it; subclasses that
// keep a number (the print dialog's arrow-string gadget) do.
#define MUIA_String_Integer 0x80428f2b

namespace host::mui {
IPTR StringDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG StringDataSize;
}  // namespace host::mui
