// Writers of the documents for links, outline, annotations, titles, search and selection.
// Each returns the path it wrote; the file belongs to the caller. Geometry is given in points
// with the origin at the top left of the page, as cairo draws.
#pragma once

#include "tests/harness/fixtures.h"

#include <string>

namespace fixtures {

// Three 400 x 300 pages drawn by cairo, with the title "Über Straße 日本語" and an outline:
//   "Chapter One" -> page 1, with "Section A" -> page 2 (which has "Detail" -> page 3) and
//   "Section B" -> the named destination "target"; "Chapter Two" -> page 3; "Website" -> a URI.
// Links on page 1, in this order: (50,40 100x20) to "target" (page 3); (50,100 100x20) to
// "second" (page 2); (50,160 100x20) to a URI; (200,40 100x50) to "second"; (250,60 100x50)
// to "target", overlapping the one before. Page 3 holds the destination "target" and a link
// (50,100 100x20) to page 1 by page reference.
fs::path writeLinks(const fs::path &path);

// Hand-made outline of a two-page document: "Broken kids" declares kids that cannot be read,
// "No action" has no target, "Named" goes to the named destination "there" (page 2), "Page
// two" to page 2 by reference, "Page index" to page index 1 (page 2), "Far page" to page
// index 7, which the document lacks.
fs::path writeOutlineEdges(const fs::path &path);

// Hand-made 400 x 200 pages with the word "Hello" in Helvetica 24 at (50, 100) from the
// lower left of the media box, and around it at [40 80 160 130] an annotation with text
// (both offset with the media box):
//   1 upright: a text (sticky note) annotation "caf\351" (PDFDocEncoding) around the word, a
//     link annotation with contents "Link note" at [200 20 300 60], and annotations that are
//     not listed: a square without contents, a rich media and an unknown subtype with text.
//   2 /Rotate 90: a square "Gr\u00fc\u00dfe" (UTF-16) around the word and a no-rotate square
//     "fixed" at [40 110 60 130].
//   3 /Rotate 270, 4 /Rotate 180, 5 media box [100 50 500 250]: a square "note" around it.
//   6 no annotations; 7 only a square without contents.
fs::path writeAnnotations(const fs::path &path);

// A one-page document whose information dictionary holds infoBody (e.g. "<< /Title (x) >>");
// an empty infoBody writes no information dictionary.
fs::path writeTitled(const fs::path &path, const std::string &infoBody);

// Three 400 x 300 pages drawn by cairo. Page 1: "alpha beta alpha" at (50, 50) and "gamma alpha
// délta" at (50, 90), size 20. Page 2: "beta only". Page 3: "alpha once".
fs::path writeSearchText(const fs::path &path);

// One 400 x 300 page: "source pack-" at (50, 50) over "ages ship" at (50, 74), size 20, a word
// hyphenated at the line end.
fs::path writeHyphenated(const fs::path &path);

// A long document for the benchmark: A4 pages of 45 lines of words, in which "needle" comes
// three times a page and "the" about twenty times.
fs::path writeBook(const fs::path &path, int pages);

// The book's pages as a manual: an outline three levels deep (a chapter every 24 pages, a
// section every 6, a subsection every 2) whose entries go to named destinations "p.N" at the
// top of their page, and on every page a link to its chapter's destination.
fs::path writeManual(const fs::path &path, int pages);

// One A4 page of text and three photograph-like JPEG images of 1500 x 1000, each drawn
// 495 x 230.
fs::path writePhotos(const fs::path &path);

// One 200-point page on which an 800 x 800 JPEG image (DCTDecode, 8 bits) is drawn 180 points
// wide: in YCbCr under a JFIF marker, in RGB under an Adobe marker, or grey; truncated cuts
// the JPEG's bytes in half.
enum class JpegKind { Jfif, AdobeRgb, Gray };
fs::path writeJpegImage(const fs::path &path, JpegKind kind, bool truncated = false);

}  // namespace fixtures
