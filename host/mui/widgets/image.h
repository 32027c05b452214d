// Image.mui: one of the toolkit's standard pictures (MUII_* specs), e.g. the pop-up arrow.
#pragma once

#include "host/mui/area.h"

#define MUIC_Image "Image.mui"

#define MUIA_Image_Spec 0x80471501             // I: MUII_* number, or "6:<number>" as text
#define MUIA_Image_FontMatchWidth 0x80471502   // I: as wide as the font is high
#define MUIA_Image_FontMatchHeight 0x80471503  // I
#define MUIA_Image_FreeHoriz 0x80471504        // I: may grow horizontally
#define MUIA_Image_FreeVert 0x80471505         // I: may grow vertically

namespace host::mui {
IPTR ImageDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG ImageDataSize;
}  // namespace host::mui
