// Aboutbox.mcc: a window with the program's credits text and an OK button; OK or closing the
// window closes it. The application that holds it owns it, as any window.
#pragma once

#include "host/mui/window.h"

#define MUIC_Aboutbox "Aboutbox.mcc"

#define MUIA_Aboutbox_Credits 0x80473701  // IS: ISO-8859-1 text, copied; "\n" breaks lines

namespace host::mui {
IPTR AboutboxDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG AboutboxDataSize;
}  // namespace host::mui
