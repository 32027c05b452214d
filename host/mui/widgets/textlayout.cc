// Parsing, measuring and drawing of widget texts.
#include "host/mui/widgets/textlayout.h"

#include "host/graphics.h"

#include <algorithm>
#include <cctype>

namespace host::mui {

// Turns widget strings into aligned lines, then measures, shortens and draws them. The pre-parse
// string and the text run through the same loop with shared state, so an alignment or "\33-" in
// the first still holds in the second. There is at least one line, even for empty input. The other
// functions take the parsed lines or their text, with escapes already removed.
std::vector<TextLine> ParseText(std::string_view preparse, std::string_view text) {
  std::vector<TextLine> lines(1);
  int align = 0;
  bool escapes = true;
  auto feed = [&](std::string_view s, bool keepAlign) {
    for (size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '\n') {
        lines.push_back({});
        lines.back().align = keepAlign ? align : 0;
        continue;
      }
      // After "\33-" escape characters are ordinary text.
      if (c != '\033' || !escapes) {
        lines.back().text += c;
        continue;
      }
      if (++i >= s.size())
        break;
      switch (s[i]) {
        case 'l':
          align = 0;
          break;
        case 'c':
          align = 1;
          break;
        case 'r':
          align = 2;
          break;
        case '-':
          escapes = false;
          break;
        case 'I':
        case 'P':
        case 'F':  // image, pen or font with an argument in brackets
          if (i + 1 < s.size() && s[i + 1] == '[') {
            const size_t end = s.find(']', i);
            // Skips to the closing bracket, so "\33I[5]x" leaves "x"; without one, the rest of the
            // string is dropped.
            i = end == std::string_view::npos ? s.size() : end;
          }
          break;
        default:
          break;  // styles and pen numbers: not shown
      }
      // Alignment belongs to the whole line, so the last one given in a line wins.
      lines.back().align = align;
    }
  };
  feed(preparse, true);
  feed(text, true);
  return lines;
}

LONG TextBlockWidth(TextFont *font, const std::vector<TextLine> &lines) {
  LONG w = 0;
  for (const TextLine &l : lines)
    w = std::max(w, FontTextLength(font, Latin1ToUtf8(l.text)));
  return w;
}

LONG TextBlockHeight(TextFont *font, const std::vector<TextLine> &lines) {
  // Lines are stacked without extra space: three lines of a font 16 high make 48.
  return LONG(lines.size()) * (font ? font : DefaultFont())->tf_YSize;
}

namespace {

// The largest k of 0 ... most for which ok(k) holds, ok holding up to some k and not after it.
template <class Ok>
size_t largest(size_t most, Ok ok) {
  size_t lo = 0, hi = most;
  while (lo < hi) {
    // Rounds up so that the range shrinks at each step: with lo 3 and hi 4, rounding down would
    // test 3 forever.
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (ok(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  // ok(0) is never tested, so 0 also comes back when nothing fits.
  return lo;
}

}  // namespace

std::string ShortenToFit(TextFont *font, const std::string &latin1, LONG width) {
  auto fits = [&](const std::string &s) { return FontTextLength(font, Latin1ToUtf8(s)) <= width; };
  if (fits(latin1))
    return latin1;
  const std::string dots = "...";
  const size_t n = latin1.size(), slash = latin1.rfind('/');
  const size_t end = slash == std::string::npos ? n : n - slash;  // the end to keep, '/' included
  // The most characters of the end that fit after the dots, then of the start before them.
  const size_t tail = largest(end, [&](size_t k) { return fits(dots + latin1.substr(n - k)); });
  // With room for 12 equal letters, "work/dir/a.txt" keeps the tail "/a.txt" and then 3 letters of
  // the start: "wor.../a.txt". If the tail had to be cut, the start gets nothing. The bound leaves
  // out at least one character, and does not wrap, as the dots plus the whole text cannot fit
  // where the text alone did not.
  const size_t head = tail < end ? 0 : largest(n - tail - 1, [&](size_t k) {
    return fits(latin1.substr(0, k) + dots + latin1.substr(n - tail));
  });
  return latin1.substr(0, head) + dots + latin1.substr(n - tail);
}

void DrawTextBlock(RastPort *rp, TextFont *font, const std::vector<TextLine> &lines, LONG left,
                   LONG top, LONG width, LONG height, char hichar) {
  if (width <= 0 || height <= 0)
    return;
  if (!font)
    font = DefaultFont();
  TextFont *const old = rp->Font;
  const uint8_t mode = rp->DrawMode;
  SetFont(rp, font);
  SetDrMd(rp, JAM1);
  PushClipRect(rp, left, top, left + width - 1, top + height - 1);
  // A block taller than the area gets a negative offset and is cut equally above and below by the
  // clip: height 20 with 32 of text starts 6 higher.
  LONG y = top + (height - TextBlockHeight(font, lines)) / 2;
  // Starts as done when there is no key letter; otherwise only the first match in all lines is
  // underlined, in either case.
  bool underlined = hichar == 0;
  for (const TextLine &l : lines) {
    const LONG w = TextLength(rp, l.text.data(), l.text.size());
    const LONG x = l.align == 1 ? left + (width - w) / 2 : l.align == 2 ? left + width - w : left;
    Move(rp, x, y + font->tf_Baseline);
    Text(rp, l.text.data(), l.text.size());
    if (!underlined) {
      const auto it = std::find_if(l.text.begin(), l.text.end(), [hichar](char c) {
        return std::tolower(static_cast<unsigned char>(c)) ==
               std::tolower(static_cast<unsigned char>(hichar));
      });
      if (it != l.text.end()) {
        const size_t at = size_t(it - l.text.begin());
        // The text before the letter is measured to find where its underline starts, one row below
        // the baseline.
        const LONG ux = x + TextLength(rp, l.text.data(), at);
        const LONG uw = TextLength(rp, l.text.data() + at, 1);
        RectFill(rp, ux, y + font->tf_Baseline + 1, ux + uw - 1, y + font->tf_Baseline + 1);
        underlined = true;
      }
    }
    y += font->tf_YSize;
  }
  PopClip(rp);
  SetDrMd(rp, mode);
  rp->Font = old;
}

}  // namespace host::mui
