// A small window's contents with a few gadgets, for snapshots.
#pragma once

#include "host/mui.h"
#include "host/mui/widgets/widgets.h"

namespace widgets_test {

// Builds a small tree of gadgets and returns its root group, which the caller then owns. An upper
// row holds a slider, a label, a text field and a button; a lower one holds a text, a pop-up image
// and a spacer. Children are created first and handed to their group through its child tags, in
// the order they appear on screen.
inline Object *gadgets() {
  Object *slider =
      MUI_NewObject(MUIC_Slider, MUIA_Numeric_Value, 3, MUIA_Numeric_Min, 1, MUIA_Numeric_Max, 12,
                    MUIA_Numeric_Format, "Page %ld", MUIA_Weight, 200, TAG_DONE);
  // \xE9 is a single Latin-1 byte, so the field also shows a letter outside ASCII. The weights 200
  // and 500 share the row's spare width between slider and field about 2 to 5.
  Object *field = MUI_NewObject(MUIC_String, MUIA_String_Contents, "Caf\xE9", MUIA_Frame,
                                MUIV_Frame_String, MUIA_Weight, 500, TAG_DONE);
  Object *row = MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, slider,
                              MUIA_Group_Child, MUI_MakeObject(MUIO_HSpace, 5), MUIA_Group_Child,
                              MUI_MakeObject(MUIO_Label, "Search:", 0x500), MUIA_Group_Child, field,
                              MUIA_Group_Child, MUI_MakeObject(MUIO_Button, "_Next"), TAG_DONE);
  // The escape sequence \33c centres the text.
  Object *zoom =
      MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "\33c100.00%", MUIA_Weight, 50, TAG_DONE);
  Object *popup =
      MUI_NewObject(MUIC_Image, MUIA_Image_Spec, MUII_PopUp, MUIA_Frame, MUIV_Frame_ImageButton,
                    MUIA_Background, MUII_ButtonBack, MUIA_Image_FontMatchWidth, TRUE,
                    MUIA_Image_FreeVert, TRUE, MUIA_InputMode, MUIV_InputMode_RelVerify, TAG_DONE);
  // The spacer at the end takes up free width to the right of the image.
  Object *bar =
      MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, zoom, MUIA_Group_Child,
                    popup, MUIA_Group_Child, MUI_MakeObject(MUIO_HSpace, 0), TAG_DONE);
  // Both rows keep their heights; the free space below lets the window be taller.
  return MUI_NewObject(MUIC_Group, MUIA_Group_Child, row, MUIA_Group_Child, bar, MUIA_Group_Child,
                       MUI_NewObject(MUIC_Rectangle, TAG_DONE), TAG_DONE);
}

}  // namespace widgets_test
