// Drawing pieces the widgets share: raised and recessed boxes, centred one-line text, triangles.
#pragma once

#include "host/exec/types.h"

#include <string_view>

struct RastPort;
struct TextFont;

namespace host::mui {

// A box with a one-pixel edge, light at the top left when raised (dark when recessed),
// filled with the pen `fill` (-1: not filled).
void DrawBevel(RastPort *rp, LONG left, LONG top, LONG width, LONG height, bool recessed,
               LONG fill);
// One line of ISO-8859-1 text centred in the box, in the current foreground pen, clipped.
void DrawCentredText(RastPort *rp, TextFont *font, std::string_view latin1, LONG left, LONG top,
                     LONG width, LONG height);
enum class Pointing { Up, Down, Left, Right };
// A filled triangle inside the box, in the current foreground pen.
void DrawTriangle(RastPort *rp, LONG left, LONG top, LONG width, LONG height, Pointing dir);

}  // namespace host::mui
