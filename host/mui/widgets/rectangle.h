// Rectangle.mui: an empty area (space between other objects); MUI_MakeObject builds the
// common small objects: spaces, labels, text buttons and tick boxes.
#pragma once

#include "host/mui/area.h"

#define MUIC_Rectangle "Rectangle.mui"

#define MUIO_Label 1  // label, flags: a text for a gadget; right-aligned unless flags say otherwise
#define MUIO_Button 2  // label: a text button; "_" marks the key letter
#define MUIO_Checkmark \
  3  // label: a tick box toggled by click or the label's key letter (MUIA_Selected)
#define MUIO_HSpace 9   // width: a horizontal space, 0 for as wide as there is room
#define MUIO_VSpace 10  // height

#define MUIO_Label_SingleFrame (1 << 8)  // as high as a gadget with a single frame
#define MUIO_Label_DoubleFrame (1 << 9)
#define MUIO_Label_LeftAligned (1 << 10)
#define MUIO_Label_Centered (1 << 11)

// NULL for an unknown type or when the object cannot be made; the caller owns the object.
Object *MUI_MakeObjectA(LONG type, IPTR *params);
template <class... A>
Object *MUI_MakeObject(LONG type, A... params) {
  IPTR words[] = {host::TagData(params)..., 0};
  return MUI_MakeObjectA(type, words);
}

namespace host::mui {
IPTR RectangleDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG RectangleDataSize;
}  // namespace host::mui
