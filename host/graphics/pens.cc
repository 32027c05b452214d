// The palette behind the toolkit's pens: a light grey desktop look.
#include "host/graphics/pens.h"

uint32_t PenColor(int32_t pen) {
  static const uint32_t palette[MPEN_COUNT] = {
      0xFFFFFFFF,  // shine
      0xFFEDEDED,  // half shine
      0xFFD9D9D9,  // background
      0xFFA8A8A8,  // half shadow
      0xFF606060,  // shadow
      0xFF000000,  // text
      0xFF4A78B8,  // fill
      0xFF2C5AA0,  // mark
  };
  return pen >= 0 && pen < MPEN_COUNT ? palette[pen] : palette[MPEN_TEXT];
}
