// Writers of documents whose fonts are not embedded, for the system-font lookup. Each returns
// the path it wrote; the file belongs to the caller.
#pragma once

#include "tests/harness/fixtures.h"

#include <string>
#include <vector>

namespace fixtures {

// One text line of a page, drawn in a font that the document names but does not embed.
struct FontLine {
  std::string baseFont;   // e.g. "Helvetica" or "Arial,Bold"
  bool trueType = false;  // a /TrueType font with a descriptor, else a /Type1 font without one
  int flags = 32;         // the descriptor's flags (trueType only): 32 non-symbolic
  std::string collection =
      {};  // "Registry-Ordering": a CID-keyed /Type0 font of that collection instead
};

// A 400 x 300 page with one line of text per font, 24 points high.
fs::path writeFontsPdf(const fs::path &path, const std::vector<FontLine> &lines);

// The standard set: Helvetica, Times-Roman and Courier (base-14, no descriptor) and the
// TrueType Arial,Bold.
fs::path writeNonEmbeddedFonts(const fs::path &path);

// A copy of the Type 1 font file source (.pfb) renamed to the style: its full name becomes the
// family name and the style, its /Weight the style, so that FreeType gives style as its style.
// A copy of the TrueType font file source whose name table holds no family names (ids 1, 16
// and 21 are renumbered to 255), so that FreeType knows no family.
fs::path writeFamilylessTrueType(const fs::path &source, const fs::path &path);

// A copy of the TrueType font file source whose name record of that platform and name id holds
// bytes instead (raw, in the record's own encoding; as long as the text it replaces).
fs::path writeRenamedTrueType(const fs::path &source, const fs::path &path, int platform,
                              int nameId, const std::string &bytes);

fs::path writeRestyledType1(const fs::path &source, const fs::path &path, const std::string &style);

}  // namespace fixtures
