// Shared widget drawing: bevels, centred text and triangles.
#include "host/mui/widgets/bevel.h"

#include "host/graphics.h"
#include "host/mui/widgets/textlayout.h"

#include <algorithm>

namespace host::mui {

// Draws simple widget parts from filled rectangles, leaving text to DrawTextBlock. Right and
// bottom coordinates are inclusive, hence the -1 in the edge calculations. Boxes and triangles
// without area draw nothing.
void DrawBevel(RastPort *rp, LONG left, LONG top, LONG width, LONG height, bool recessed,
               LONG fill) {
  if (width <= 0 || height <= 0)
    return;
  const LONG right = left + width - 1, bottom = top + height - 1;
  if (fill >= 0) {
    SetAPen(rp, fill);
    RectFill(rp, left, top, right, bottom);
  }
  // The edges go over the fill. The second pair is drawn last and so owns the top right and bottom
  // left corner pixels.
  SetAPen(rp, recessed ? MPEN_SHADOW : MPEN_SHINE);
  RectFill(rp, left, top, right, top);
  RectFill(rp, left, top, left, bottom);
  SetAPen(rp, recessed ? MPEN_SHINE : MPEN_SHADOW);
  RectFill(rp, left, bottom, right, bottom);
  RectFill(rp, right, top, right, bottom);
}

void DrawCentredText(RastPort *rp, TextFont *font, std::string_view latin1, LONG left, LONG top,
                     LONG width, LONG height) {
  std::vector<TextLine> lines(1);
  lines[0].text = std::string(latin1);
  // 1 selects centring.
  lines[0].align = 1;
  DrawTextBlock(rp, font, lines, left, top, width, height);
}

// Row by row, so that the triangle looks the same at every size and needs no anti-aliasing.
void DrawTriangle(RastPort *rp, LONG left, LONG top, LONG width, LONG height, Pointing dir) {
  const bool vertical = dir == Pointing::Up || dir == Pointing::Down;
  const LONG base = vertical ? width : height;  // edge across the pointing direction
  // Depth is at most half the base, rounded up, so a long box does not stretch the triangle: a
  // base of 9 gives at most 5 rows.
  LONG depth = std::min(vertical ? height : width, (base + 1) / 2);
  if (depth <= 0)
    return;
  const LONG cx = left + (width - (vertical ? base : depth)) / 2,
             cy = top + (height - (vertical ? depth : base)) / 2;
  for (LONG i = 0; i < depth; ++i) {
    // With base 8 and depth 4, half runs 4, 3, 2, 1 and the rows are 8, 6, 4 and 2 pixels wide.
    const LONG half = base / 2 - i * base / (2 * depth);  // shrinks toward the tip
    // i counts from the base to the tip, so Up and Left place the rows in reverse.
    const LONG row = (dir == Pointing::Down || dir == Pointing::Right) ? i : depth - 1 - i;
    const LONG from = base / 2 - half, to = base - 1 - (base / 2 - half);
    if (vertical)
      RectFill(rp, cx + from, cy + row, cx + to, cy + row);
    else
      RectFill(rp, cx + row, cy + from, cx + row, cy + to);
  }
}

}  // namespace host::mui
