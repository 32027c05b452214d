// Selection regions and selected text.
#include "text_documents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks the rectangles and the text that the bridge builds for a selection given as two points in
// page fractions. Regions and texts are separate results, each returned to its own dispose call
// while the document is open. overlap() and onGrid() state what the rectangles must satisfy: they
// lie on a grid of 1/4096 of the page and do not even share an edge, because overlap() counts
// touching as overlapping.
bool overlap(const pdfSelectionRectangle &a, const pdfSelectionRectangle &b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// 4096 is a power of two, so the multiplication is exact and the remainder can be compared with 0:
// 0.25 gives 1024 and passes, 0.1 gives 409.6 and fails.
bool onGrid(double v) {
  return v >= 0 && v <= 1 && std::fmod(v * 4096, 1.0) == 0;
}

// From before "alpha beta alpha" (50, 50 of 400 x 300) to the middle of the second line.
const double fromX = 40.0 / 400, fromY = 35.0 / 300, toX = 140.0 / 400, toY = 85.0 / 300;

TEST(Selection, TwoLinesGiveTheirTextAndRectanglesThatDoNotOverlap) {
  Document doc = openDocument(textDocuments().search);
  pdfSelectionRegion *region =
      pdfBuildRegionForSelection(doc.get(), 1, fromX, fromY, toX, toY, nullptr);
  ASSERT_NE(region, nullptr);
  ASSERT_GE(region->numrects, 2);
  for (int i = 0; i < region->numrects; i++) {
    const pdfSelectionRectangle &r = region->rectangles[i];
    EXPECT_TRUE(onGrid(r.x1) && onGrid(r.y1) && onGrid(r.x2) && onGrid(r.y2)) << i;
    EXPECT_LE(r.x1, r.x2);
    EXPECT_LE(r.y1, r.y2);
    // Comparing with the earlier rectangles only takes each pair once. As all corners are on the
    // grid, two that pass are at least one step of 1/4096 apart in x or in y.
    for (int j = 0; j < i; j++)
      EXPECT_FALSE(overlap(r, region->rectangles[j])) << i << " and " << j;
  }

  // The same page again reuses its text; the previous region plays no part.
  pdfSelectionRegion *again =
      pdfBuildRegionForSelection(doc.get(), 1, fromX, fromY, toX, toY, region);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->numrects, region->numrects);
  for (int i = 0; i < region->numrects; i++)
    EXPECT_EQ(again->rectangles[i].x1, region->rectangles[i].x1);
  // The second call returns a region of its own and leaves the one passed in to the caller, so
  // both are disposed.
  pdfDisposeRegionForSelection(doc.get(), again);
  pdfDisposeRegionForSelection(doc.get(), region);

  pdfSelectionText *text = pdfBuildTextForSelection(doc.get(), 1, fromX, fromY, toX, toY);
  ASSERT_NE(text, nullptr);
  // Copies the text, which the checks below then search as a std::string.
  std::string utf8 = text->utf8;
  EXPECT_EQ(utf8.rfind("alpha beta alpha", 0), 0u) << utf8;
  EXPECT_NE(utf8.find("gamma"), std::string::npos) << utf8;
  // The selection ends at x 140 of 400 on the second line, after "gamma" but before this word.
  EXPECT_EQ(utf8.find("d\u00e9lta"), std::string::npos) << utf8;
  pdfDisposeTextForSelection(doc.get(), text);
}

TEST(Selection, NonAsciiTextIsUtf8) {
  Document doc = openDocument(textDocuments().search);
  // The same selection with its right end moved from x 140 to 390, which takes in the rest of the
  // second line.
  pdfSelectionText *text = pdfBuildTextForSelection(doc.get(), 1, fromX, fromY, 390.0 / 400, toY);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text->utf8).find("d\u00e9lta"), std::string::npos) << text->utf8;
  pdfDisposeTextForSelection(doc.get(), text);
}

// Selecting nothing is not an error: both calls return an object, empty but not null, that has to
// be disposed as usual.
TEST(Selection, AreaWithoutTextGivesNoRectanglesAndAnEmptyString) {
  Document doc = openDocument(textDocuments().search);
  pdfSelectionRegion *region =
      pdfBuildRegionForSelection(doc.get(), 1, 0.9, 0.9, 0.95, 0.95, nullptr);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->numrects, 0);
  pdfDisposeRegionForSelection(doc.get(), region);
  pdfSelectionText *text = pdfBuildTextForSelection(doc.get(), 1, 0.9, 0.9, 0.95, 0.95);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->utf8, "");
  pdfDisposeTextForSelection(doc.get(), text);
}

// Page 1 has two lines of text, page 2 one: each region comes from its own page's text.
TEST(Selection, EachPageHasItsOwnText) {
  Document doc = openDocument(textDocuments().search);
  // Returning to page 1 after page 2 would expose text kept from the wrong page: page 2's single
  // line gives one rectangle where two are expected.
  for (int page : {1, 2, 1}) {
    pdfSelectionRegion *region = pdfBuildRegionForSelection(doc.get(), page, 0, 0, 1, 1, nullptr);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->numrects, page == 1 ? 2 : 1) << page;
    pdfDisposeRegionForSelection(doc.get(), region);
  }
  // The area is the whole page, so the text must match exactly, with no line break after the only
  // line.
  pdfSelectionText *text = pdfBuildTextForSelection(doc.get(), 2, 0, 0, 1, 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->utf8, "beta only");
  pdfDisposeTextForSelection(doc.get(), text);
}

}  // namespace
