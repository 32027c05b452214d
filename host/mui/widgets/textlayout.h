// Texts as the widgets show them: lines with the alignment escapes ("\33c", "\33r", "\33l")
// taken from the text; other escapes are left out. Texts are ISO-8859-1.
#pragma once

#include "host/exec/types.h"

#include <string>
#include <string_view>
#include <vector>

struct RastPort;
struct TextFont;

namespace host::mui {

struct TextLine {
  std::string text;  // ISO-8859-1, escapes removed
  int align = 0;     // 0 left, 1 centred, 2 right
};

std::vector<TextLine> ParseText(std::string_view preparse, std::string_view text);
LONG TextBlockWidth(TextFont *font, const std::vector<TextLine> &lines);
LONG TextBlockHeight(TextFont *font, const std::vector<TextLine> &lines);
// The line as it fits into width: whole when it fits, else its start, "..." and its end, the
// end being the text from the last '/' on (the whole text without one) as far as that fits.
std::string ShortenToFit(TextFont *font, const std::string &latin1, LONG width);
// Draws the lines into the box in the current foreground pen, centred vertically and clipped
// to the box. hichar: the first occurrence of that letter (any case) is underlined; 0 none.
void DrawTextBlock(RastPort *rp, TextFont *font, const std::vector<TextLine> &lines, LONG left,
                   LONG top, LONG width, LONG height, char hichar = 0);

}  // namespace host::mui
