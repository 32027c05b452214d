// Fonts through fontconfig and cairo's FreeType backend; text drawing and measuring.
#include "host/graphics/text.h"

#include "host/graphics/rastport.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <locale.h>

#include <cmath>
#include <future>

namespace {

// The configuration being read; waited for at destruction when no font was ever opened.
std::future<void> fontsPrepared;

constexpr const char *kDefaultFamily = "DejaVu Sans";
constexpr uint16_t kDefaultSize = 13;

// Built on the first call and shared by every font opened here. Metrics hinting makes cairo round
// the font's metrics to whole pixels.
cairo_font_options_t *fontOptions() {
  static cairo_font_options_t *opts = [] {
    cairo_font_options_t *o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    return o;
  }();
  return opts;
}

// Returns a face the caller must destroy, or NULL. A NULL or empty name selects the default
// family; FSF_UNDERLINED plays no part in the match.
cairo_font_face_t *findFace(const char *name, uint8_t style) {
  // get() waits for the reading thread and leaves the future invalid, so later calls go straight
  // on.
  if (fontsPrepared.valid())
    fontsPrepared.get();
  FcPattern *pat =
      FcNameParse(reinterpret_cast<const FcChar8 *>(name && *name ? name : kDefaultFamily));
  if (!pat)
    return nullptr;
  if (style & FSF_BOLD)
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_BOLD);
  if (style & FSF_ITALIC)
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ITALIC);
  // Both substitutions must precede FcFontMatch, which expects a completed pattern and picks the
  // closest font, so an unknown family normally still yields a face.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern *match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!match)
    return nullptr;
  cairo_font_face_t *face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}

}  // namespace

// The thread reads in a copy of the caller's locale, so that a library that sets the C locale
// meanwhile (SDL does while it opens the input method) cannot change how numbers are parsed
// under it. Without a copy the reading happens here.
void PrepareFonts() {
  if (fontsPrepared.valid())
    return;
  locale_t caller = duplocale(LC_GLOBAL_LOCALE);
  if (!caller) {
    FcInit();
    return;
  }
  // The thread takes over the locale copy. It must switch back before freeing it, since a locale
  // in use may not be freed.
  fontsPrepared = std::async(std::launch::async, [caller] {
    uselocale(caller);
    FcInit();
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(caller);
  });
}

namespace {

TextFont *fontOf(RastPort *rp) {
  return rp->Font ? rp->Font : DefaultFont();
}

// Pixels the pen moves, trailing spaces included. The copy supplies the terminating NUL that cairo
// needs and a string_view lacks.
int32_t advance(TextFont *f, std::string_view utf8) {
  if (utf8.empty())
    return 0;
  std::string s(utf8);
  cairo_text_extents_t e;
  cairo_scaled_font_text_extents(f->scaled, s.c_str(), &e);
  return int32_t(std::lround(e.x_advance));
}

void draw(RastPort *rp, std::string_view utf8) {
  TextFont *f = fontOf(rp);
  const int32_t width = advance(f, utf8);
  cairo_t *cr = rp->cairo();
  // INVERSVID swaps the two colours; without JAM2 the text is then drawn in the background colour
  // and no box is filled.
  const uint32_t fg = (rp->DrawMode & INVERSVID) ? rp->BgColor : rp->FgColor;
  const uint32_t bg = (rp->DrawMode & INVERSVID) ? rp->FgColor : rp->BgColor;
  cairo_save(cr);
  if (rp->DrawMode & JAM2) {
    // The box hangs from the baseline: with cp_y 100, tf_Baseline 13 and tf_YSize 17 it covers
    // rows 87 to 103.
    cairo_rectangle(cr, rp->cp_x, rp->cp_y - f->tf_Baseline, width, f->tf_YSize);
    cairo_set_source_rgba(cr, ((bg >> 16) & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0,
                          (bg & 0xFF) / 255.0, (bg >> 24) / 255.0);
    cairo_fill(cr);
  }
  if (!utf8.empty()) {
    cairo_set_scaled_font(cr, f->scaled);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    if (rp->DrawMode & COMPLEMENT) {
      // Difference against white inverts what is there: a channel of 0.25 becomes 0.75. The
      // foreground colour is not used.
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgb(cr, 1, 1, 1);
    } else {
      cairo_set_source_rgba(cr, ((fg >> 16) & 0xFF) / 255.0, ((fg >> 8) & 0xFF) / 255.0,
                            (fg & 0xFF) / 255.0, (fg >> 24) / 255.0);
    }
    cairo_move_to(cr, rp->cp_x, rp->cp_y);
    std::string s(utf8);
    cairo_show_text(cr, s.c_str());
    if (f->tf_Style & FSF_UNDERLINED) {
      // cairo_show_text leaves a current point behind, so the path is reset first. The underline
      // reuses the text's source and operator.
      cairo_new_path(cr);
      cairo_rectangle(cr, rp->cp_x, rp->cp_y + 1, width, 1);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
  rp->cp_x += width;
}

}  // namespace

TextFont *OpenFont(const TextAttr *attr) {
  const char *name = attr ? attr->ta_Name : nullptr;
  // A missing attr or a zero ta_YSize gives the default size.
  const uint16_t size = attr && attr->ta_YSize ? attr->ta_YSize : uint16_t(kDefaultSize);
  const uint8_t style = attr ? attr->ta_Style : uint8_t(FS_NORMAL);
  cairo_font_face_t *face = findFace(name, style);
  if (!face)
    return nullptr;
  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, size, size);
  cairo_matrix_init_identity(&ctm);
  cairo_scaled_font_t *sf = cairo_scaled_font_create(face, &fm, &ctm, fontOptions());
  // The scaled font holds its own reference to the face.
  cairo_font_face_destroy(face);
  // cairo reports failure through an error object, not NULL, hence the status test.
  if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(sf);
    return nullptr;
  }
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(sf, &fe);
  auto *f = new TextFont;
  f->scaled = sf;
  // Each part is rounded up on its own: ascent 12.2 and descent 3.1 would give 13 + 4 = 17 rows.
  f->tf_Baseline = int32_t(std::ceil(fe.ascent));
  f->tf_YSize = f->tf_Baseline + int32_t(std::ceil(fe.descent));
  f->tf_Style = style;
  // Needs f->scaled, which advance measures with.
  f->tf_XSize = advance(f, "n");
  return f;
}

void CloseFont(TextFont *font) {
  // The default font is shared, so closing it does nothing.
  if (!font || font == DefaultFont())
    return;
  cairo_scaled_font_destroy(font->scaled);
  delete font;
}

// Opened once; the result is kept for the whole run, even a NULL.
TextFont *DefaultFont() {
  static TextFont *font = [] {
    TextAttr ta;
    ta.ta_Name = kDefaultFamily;
    ta.ta_YSize = kDefaultSize;
    return OpenFont(&ta);
  }();
  return font;
}

// The rast port only borrows the font: set another before closing this one.
void SetFont(RastPort *rp, TextFont *font) {
  rp->Font = font;
}

void Text(RastPort *rp, const char *latin1, size_t count) {
  draw(rp, Latin1ToUtf8({latin1, count}));
}
// count is in bytes, not characters.
void TextUtf8(RastPort *rp, const char *utf8, size_t count) {
  draw(rp, {utf8, count});
}

// Measures as draw does, so the result equals the pen's movement.
int32_t TextLength(RastPort *rp, const char *latin1, size_t count) {
  return advance(fontOf(rp), Latin1ToUtf8({latin1, count}));
}

int32_t TextLengthUtf8(RastPort *rp, const char *utf8, size_t count) {
  return advance(fontOf(rp), {utf8, count});
}

int32_t FontTextLength(TextFont *font, std::string_view utf8) {
  return advance(font ? font : DefaultFont(), utf8);
}

void TextExtentOf(RastPort *rp, const char *latin1, size_t count, TextExtent *te) {
  TextFont *f = fontOf(rp);
  const std::string s = Latin1ToUtf8({latin1, count});
  cairo_text_extents_t e = {};
  if (!s.empty())
    cairo_scaled_font_text_extents(f->scaled, s.c_str(), &e);
  te->te_Width = int32_t(std::lround(e.x_advance));
  te->te_Height = f->tf_YSize;
  if (s.empty() || e.width <= 0) {
    // Max below Min marks an empty extent: spaces have a width but no ink.
    te->te_Extent = {0, 0, -1, -1};
    return;
  }
  // Ink box relative to the pen position, widened to whole pixels with inclusive corners: bearing
  // 0.6 and width 5.0 give 0 to 5.
  te->te_Extent.MinX = int32_t(std::floor(e.x_bearing));
  te->te_Extent.MinY = int32_t(std::floor(e.y_bearing));
  te->te_Extent.MaxX = int32_t(std::ceil(e.x_bearing + e.width)) - 1;
  te->te_Extent.MaxY = int32_t(std::ceil(e.y_bearing + e.height)) - 1;
}
