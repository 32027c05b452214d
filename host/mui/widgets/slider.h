// Slider.mui: a numeric value shown and changed with a knob that carries the formatted value.
#pragma once

#include "host/mui/widgets/numeric.h"

#define MUIC_Slider "Slider.mui"

#define MUIA_Slider_Horiz 0x80471401  // I: default TRUE

namespace host::mui {
IPTR SliderDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG SliderDataSize;
}  // namespace host::mui
