// Rawimage.mcc: shows a picture given as a record of raw pixels, alpha-blended over the
// object's background. The record stays the caller's: the object keeps a converted copy.
// Record: four big-endian 32-bit words (width, height, format, size), then width × height
// big-endian 32-bit pixels (alpha, red, green, blue) in rows from the top. Format 0 (raw) only.
#pragma once

#include "host/mui/area.h"

#define MUIC_Rawimage "Rawimage.mcc"

#define MUIA_Rawimage_Data 0xfed10014  // IS: the record

namespace host::mui {
IPTR RawimageDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG RawimageDataSize;
}  // namespace host::mui
