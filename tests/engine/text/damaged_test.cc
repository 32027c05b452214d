// Pages the library cannot fetch (a page tree that claims more pages than it holds): the
// text and navigation calls answer as for a page without anything on it.
#include "text_documents.h"

#include <gtest/gtest.h>

TEST(DamagedPage, AnswersAsAnEmptyPage) {
  Document doc = openDocument(textDocuments().damaged);
  ASSERT_GE(pdfGetPagesNum(doc.get()), 2);
  int page = 2;
  double x1 = -1, y1, x2, y2;
  EXPECT_EQ(pdfSearch(doc.get(), &page, "x", 1, &x1, &y1, &x2, &y2), PDFSEARCH_NEXTPAGE);
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(pdfFindLink(doc.get(), 2, 10, 10, 1, 0), nullptr);
  EXPECT_EQ(pdfGetAnnotations(doc.get(), 2), nullptr);
  pdfSelectionRegion *region = pdfBuildRegionForSelection(doc.get(), 2, 0, 0, 1, 1, nullptr);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->numrects, 0);
  pdfDisposeRegionForSelection(doc.get(), region);
  pdfSelectionText *text = pdfBuildTextForSelection(doc.get(), 2, 0, 0, 1, 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->utf8, "");
  pdfDisposeTextForSelection(doc.get(), text);
}
