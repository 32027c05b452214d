// Fonts and text: fontconfig finds the face, cairo (FreeType) measures and draws it.
// OpenFont returns a font the caller owns and gives back with CloseFont; DefaultFont() is the
// program's UI font, owned by the graphics layer and never closed.
// Two text encodings: the plain calls take ISO-8859-1 (catalog texts, 8-bit texts of the document),
// the *Utf8 calls take UTF-8.
#pragma once

#include <cairo.h>

#include "host/locale/charset.h"

#include <cstdint>
#include <string>
#include <string_view>

struct RastPort;

// Font styles.
enum : uint8_t { FS_NORMAL = 0, FSF_UNDERLINED = 1, FSF_BOLD = 2, FSF_ITALIC = 4 };

struct TextAttr {
  const char *ta_Name = nullptr;  // fontconfig family or pattern, e.g. "DejaVu Sans"
  uint16_t ta_YSize = 0;          // pixel size; 0 for the default size
  uint8_t ta_Style = FS_NORMAL;
  uint8_t ta_Flags = 0;
};

struct TextFont {
  int32_t tf_YSize = 0;     // line height in pixels
  int32_t tf_XSize = 0;     // typical glyph advance
  int32_t tf_Baseline = 0;  // pixels from the top of the line to the baseline
  uint8_t tf_Style = FS_NORMAL;
  cairo_scaled_font_t *scaled = nullptr;  // owned
};

struct TextExtent {
  int32_t te_Width = 0, te_Height = 0;  // advance and line height
  struct {
    int32_t MinX, MinY, MaxX, MaxY;  // ink box relative to the pen position (baseline), inclusive
  } te_Extent = {0, 0, -1, -1};
};

// Starts reading fontconfig's configuration and caches on a thread of its own, so that the
// program's other start-up work hides it; the first OpenFont waits for it. Main thread only;
// the reading keeps the locale of the call, whatever the C locale does meanwhile.
void PrepareFonts();

TextFont *OpenFont(const TextAttr *attr);  // nullptr when nothing matches
void CloseFont(TextFont *font);
TextFont *DefaultFont();
void SetFont(RastPort *rp, TextFont *font);

// Draws `count` bytes at the pen position (baseline at cp_y) and advances cp_x by the text width.
// JAM2 first fills the line box behind the text with the background pen.
void Text(RastPort *rp, const char *latin1, size_t count);
void TextUtf8(RastPort *rp, const char *utf8, size_t count);
int32_t TextLength(RastPort *rp, const char *latin1, size_t count);
int32_t TextLengthUtf8(RastPort *rp, const char *utf8, size_t count);
void TextExtentOf(RastPort *rp, const char *latin1, size_t count, TextExtent *te);

// Measuring without a rast port.
int32_t FontTextLength(TextFont *font, std::string_view utf8);

// The conversions belong to the locale layer; the toolkit calls them by their plain names.
using host::Latin1ToUtf8;
using host::Utf8ToLatin1;
