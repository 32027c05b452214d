// Rectangle.mui and MUI_MakeObject.
#include "host/mui/widgets/rectangle.h"

#include "host/mui/widgets/image.h"
#include "host/mui/widgets/text.h"

#include <cctype>
#include <string>

namespace host::mui {

// Supplies an area class without data of its own and the factory for small ready-made objects.
// MUI_MakeObjectA picks a helper by type, and the helper creates a Text, Image or Rectangle object
// with a fixed set of tags. The label, button and tick box helpers first split their text with
// keyLabel(), so the same marked string yields the same key letter in each.
const ULONG RectangleDataSize = 0;

// Nothing of its own: an area that only shows its background.
DISPATCHER(RectangleDispatcher) {
  return DoSuperMethodA(cl, obj, msg);
}

namespace {

// "_Next" shows "Next" with the N underlined and pressed by the key n.
struct KeyLabel {
  std::string text;
  char key = 0;
};

KeyLabel keyLabel(const char *label) {
  KeyLabel k;
  for (const char *p = label ? label : ""; *p; ++p) {
    // Only the first '_' with a character after it is a mark. "Save _as_x" gives "Save as_x" and
    // the key a, while the '_' that ends "Save_" stays in the text and sets no key.
    if (*p == '_' && !k.key && p[1]) {
      k.key = char(std::tolower(static_cast<unsigned char>(p[1])));
      continue;
    }
    k.text += *p;
  }
  return k;
}

Object *label(const char *text, IPTR flags) {
  const KeyLabel k = keyLabel(text);
  // Left wins over centred when both flags are given, and right is the fallback. The prefixes are
  // text engine escape codes.
  const char *align = (flags & MUIO_Label_LeftAligned) ? "\33l"
                      : (flags & MUIO_Label_Centered)  ? "\33c"
                                                       : "\33r";
  // The padding stands in for the frame of the gadget beside the label, so that their texts line
  // up; the double frame flag wins over the single one.
  const LONG pad = (flags & MUIO_Label_DoubleFrame) ? 4 : (flags & MUIO_Label_SingleFrame) ? 2 : 0;
  return MUI_NewObject(MUIC_Text, MUIA_Text_Contents, k.text.c_str(), MUIA_Text_PreParse, align,
                       MUIA_Text_HiChar, k.key, MUIA_InnerTop, pad, MUIA_InnerBottom, pad,
                       MUIA_Weight, 0, TAG_DONE);
}

Object *button(const char *text) {
  const KeyLabel k = keyLabel(text);
  // One key serves two tags: HiChar marks the letter in the text and ControlChar makes it press
  // the button. It is 0 for a text without a mark.
  return MUI_NewObject(MUIC_Text, MUIA_Text_Contents, k.text.c_str(), MUIA_Text_PreParse, "\33c",
                       MUIA_Text_HiChar, k.key, MUIA_ControlChar, k.key, MUIA_Frame,
                       MUIV_Frame_Button, MUIA_Background, MUII_ButtonBack, MUIA_InputMode,
                       MUIV_InputMode_RelVerify, MUIA_CycleChain, 1, MUIA_Text_SetMax, FALSE,
                       TAG_DONE);
}

Object *checkmark(const char *text) {
  // Just the key is used and the text is not shown, so a visible caption needs a label object of
  // its own.
  const KeyLabel k = keyLabel(text);
  return MUI_NewObject(MUIC_Image, MUIA_Image_Spec, MUII_CheckMark, MUIA_Image_FontMatchWidth, TRUE,
                       MUIA_Image_FontMatchHeight, TRUE, MUIA_Frame, MUIV_Frame_ImageButton,
                       MUIA_Background, MUII_ButtonBack, MUIA_InputMode, MUIV_InputMode_Toggle,
                       MUIA_ControlChar, k.key, MUIA_CycleChain, 1, TAG_DONE);
}

Object *space(bool horiz, LONG size) {
  // A size of 8 with horiz fixes the width at 8. Zero or a negative size sets no fixed size and
  // leaves the length to the layout.
  if (size > 0)
    return MUI_NewObject(MUIC_Rectangle, horiz ? MUIA_FixWidth : MUIA_FixHeight, size,
                         horiz ? MUIA_VertWeight : MUIA_HorizWeight, 0, TAG_DONE);
  return MUI_NewObject(MUIC_Rectangle, horiz ? MUIA_VertWeight : MUIA_HorizWeight, 0, TAG_DONE);
}

}  // namespace

}  // namespace host::mui

Object *MUI_MakeObjectA(LONG type, IPTR *params) {
  using namespace host::mui;
  switch (type) {
    case MUIO_Label:
      // Two words are read here. MUI_MakeObject appends a 0 to its arguments, so a label made
      // without flags reads 0 and is right-aligned.
      return label(reinterpret_cast<const char *>(params[0]), params[1]);
    case MUIO_Button:
      return button(reinterpret_cast<const char *>(params[0]));
    case MUIO_Checkmark:
      return checkmark(reinterpret_cast<const char *>(params[0]));
    case MUIO_HSpace:
      return space(true, LONG(params[0]));
    case MUIO_VSpace:
      return space(false, LONG(params[0]));
  }
  return nullptr;
}
