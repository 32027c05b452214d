// Drawing pens: the toolkit's pen numbers and the colours behind them. One palette serves
// every window; pens are plain numbers, so nothing is obtained or freed.
#pragma once

#include <cstdint>

enum {
  MPEN_SHINE = 0,
  MPEN_HALFSHINE,
  MPEN_BACKGROUND,
  MPEN_HALFSHADOW,
  MPEN_SHADOW,
  MPEN_TEXT,
  MPEN_FILL,
  MPEN_MARK,
  MPEN_COUNT
};

// 0xAARRGGBB of a pen; pens outside the palette give the text colour.
uint32_t PenColor(int32_t pen);
