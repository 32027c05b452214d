// Searching a page for a phrase, hit by hit, as the search bar does.
#include "text_documents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Hit {
  int result;
  double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
};

Hit search(void *doc, int page, const char *phrase, int direction) {
  Hit hit;
  hit.result = pdfSearch(doc, &page, phrase, direction, &hit.x1, &hit.y1, &hit.x2, &hit.y2);
  return hit;
}

bool same(const Hit &a, const Hit &b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Every hit of the page going forward in a fresh search.
std::vector<Hit> allHits(void *doc, int page, const char *phrase) {
  std::vector<Hit> hits;
  for (Hit hit = search(doc, page, phrase, 1); hit.result == PDFSEARCH_FOUND;
       hit = search(doc, page, phrase, 1))
    hits.push_back(hit);
  return hits;
}

TEST(Search, ForwardThroughTheHitsThenNextPageThenNotFound) {
  Document doc = openDocument(textDocuments().search);
  std::vector<Hit> hits = allHits(doc.get(), 1, "alpha");  // ends on NEXTPAGE
  ASSERT_EQ(hits.size(), 3u);
  // Reading order: two on the first line, one on the second; y1 is the lower edge.
  EXPECT_LT(hits[0].x2, hits[1].x1);
  EXPECT_DOUBLE_EQ(hits[0].y1, hits[1].y1);
  EXPECT_GT(hits[2].y2, hits[0].y1);
  for (const Hit &hit : hits) {
    EXPECT_LT(hit.x1, hit.x2);
    EXPECT_GT(hit.y1, hit.y2);
    EXPECT_GE(hit.x1, 0);
    EXPECT_LE(hit.y1, 1);
  }
  // "alpha" starts at x 50 of 400 with its baseline at y 50 of 300.
  EXPECT_NEAR(hits[0].x1, 50.0 / 400, 0.01);
  EXPECT_NEAR(hits[0].y1, 50.0 / 300, 0.03);

  Hit after = search(doc.get(), 1, "alpha", 1);
  EXPECT_EQ(after.result, PDFSEARCH_NOTFOUND);
  EXPECT_EQ(after.x1, -1);  // not written
}

TEST(Search, BackwardStartsAtTheLastHit) {
  Document doc = openDocument(textDocuments().search);
  std::vector<Hit> forward = allHits(doc.get(), 1, "alpha");
  ASSERT_EQ(forward.size(), 3u);
  search(doc.get(), 1, "beta", 1);  // another phrase, so that "alpha" starts afresh
  for (int i = 2; i >= 0; i--)
    EXPECT_TRUE(same(search(doc.get(), 1, "alpha", -1), forward[static_cast<size_t>(i)])) << i;
  EXPECT_EQ(search(doc.get(), 1, "alpha", -1).result, PDFSEARCH_NEXTPAGE);
}

TEST(Search, ReversingStepsBack) {
  Document doc = openDocument(textDocuments().search);
  Hit first = search(doc.get(), 1, "alpha", 1);
  Hit second = search(doc.get(), 1, "alpha", 1);
  Hit back = search(doc.get(), 1, "alpha", 0);
  ASSERT_EQ(back.result, PDFSEARCH_FOUND);
  EXPECT_FALSE(same(first, second));
  EXPECT_TRUE(same(back, first));
}

TEST(Search, AnotherCaseStartsANewSearchWithTheSameHits) {
  Document doc = openDocument(textDocuments().search);
  Hit first = search(doc.get(), 1, "alpha", 1);
  search(doc.get(), 1, "alpha", 1);
  Hit upper = search(doc.get(), 1, "ALPHA", 1);
  ASSERT_EQ(upper.result, PDFSEARCH_FOUND);
  EXPECT_TRUE(same(upper, first));
}

TEST(Search, PhraseWithANonAsciiLetter) {
  Document doc = openDocument(textDocuments().search);
  std::vector<Hit> hits = allHits(doc.get(), 1, "d\u00e9lta");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_GT(hits[0].x1, 0.4);  // after "gamma alpha "
  EXPECT_EQ(allHits(doc.get(), 1, "d\u00e8lta").size(), 0u);
}

TEST(Search, PageWithoutThePhraseGivesNextPageThenNotFound) {
  Document doc = openDocument(textDocuments().search);
  Hit none = search(doc.get(), 2, "alpha", 1);
  EXPECT_EQ(none.result, PDFSEARCH_NEXTPAGE);
  EXPECT_EQ(none.x1, -1);  // not written
  Hit again = search(doc.get(), 2, "alpha", 1);
  EXPECT_EQ(again.result, PDFSEARCH_NOTFOUND);
  EXPECT_EQ(again.x1, -1);
  EXPECT_EQ(search(doc.get(), 2, "", 1).result, PDFSEARCH_NEXTPAGE);
}

TEST(Search, WholeDocumentPageByPage) {
  Document doc = openDocument(textDocuments().search);
  int found = 0;
  for (int page = 1; page <= pdfGetPagesNum(doc.get()); page++)
    found += static_cast<int>(allHits(doc.get(), page, "alpha").size());
  EXPECT_EQ(found, 4);
}

// A word hyphenated at a line end is found whole, as the reader (and pdftotext's text) has it;
// the hit marks its start on the first line.
TEST(Search, WordHyphenatedAtALineEnd) {
  Document doc = openDocument(textDocuments().hyphenated);
  std::vector<Hit> hits = allHits(doc.get(), 1, "packages");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_GT(hits[0].x1, 0.3);  // after "source "
  EXPECT_NEAR(hits[0].y1, 50.0 / 300, 0.03);
  EXPECT_EQ(allHits(doc.get(), 1, "source packages ship").size(), 1u);
  EXPECT_EQ(allHits(doc.get(), 1, "pack").size(), 1u);
  EXPECT_EQ(allHits(doc.get(), 1, "packship").size(), 0u);
}

// Each page of the annotation document has "Hello" inside its text annotation, the page
// turned or its media box moved: the hit must land inside the annotation's rectangle.
TEST(Search, HitsLandOnTheTextOnTurnedAndMovedPages) {
  Document doc = openDocument(textDocuments().annotations);
  for (int page = 1; page <= 5; page++) {
    Hit hit = search(doc.get(), page, "Hello", 1);
    ASSERT_EQ(hit.result, PDFSEARCH_FOUND) << page;
    MinList *annots = pdfGetAnnotations(doc.get(), page);
    ASSERT_NE(annots, nullptr);
    auto *around = reinterpret_cast<pdfAnnotation *>(GetHead(annots));
    EXPECT_GE(hit.x1, around->x1) << page;
    EXPECT_LE(hit.x2, around->x2) << page;
    EXPECT_LE(hit.y1, around->y1) << page;
    EXPECT_GE(hit.y2, around->y2) << page;
    EXPECT_LT(hit.x1, hit.x2) << page;
    EXPECT_GT(hit.y1, hit.y2) << page;
    pdfFreeAnnotations(doc.get(), annots);
  }
}

}  // namespace
