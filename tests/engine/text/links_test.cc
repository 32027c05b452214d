// Link hits and targets, and the outline tree.
#include "text_documents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The position is in pixels of the page as shown at this scale and rotation, with y counted
// downwards from the top.
struct Probe {
  double scale;
  int rotate;
  int x, y;
  int page;  // target page of the link hit; -1: no link there
};

// googletest finds this function through the namespace of Probe, so it has to stay beside the
// type; without it a failing case would be shown as raw bytes.
void PrintTo(const Probe &p, std::ostream *os) {
  *os << "scale " << p.scale << " rotate " << p.rotate << " at " << p.x << "," << p.y;
}

// Here page is the page searched, while p.page, the expected target, is not read; tests that
// compare the result themselves put 0 there. The result tells three cases apart: -1 for no link, 0
// for a link without a target page, otherwise the page number.
int probe(void *doc, int page, const Probe &p) {
  void *link = pdfFindLink(doc, page, p.x, p.y, p.scale, p.rotate);
  return link ? pdfGetActionPageFromLink(doc, link) : -1;
}

class LinkProbe : public testing::TestWithParam<Probe> {};

// The first link of page 1 covers (50,40)-(150,60) of the 400 x 300 page and goes to page 3.
TEST_P(LinkProbe, HitsOnTheEdgeAndMissesJustOutside) {
  Document doc = openDocument(textDocuments().links);
  EXPECT_EQ(probe(doc.get(), 1, GetParam()), GetParam().page);
}

// At scale 2 the link covers (100,80)-(300,120). Turned by 90 degrees, a point (x,y) moves to
// (300-y,x), which gives (240,50)-(260,150); by 180 it covers (250,240)-(350,260), by 270
// (40,250)-(60,350). The edges themselves count as hits, and one pixel beyond is a miss.
INSTANTIATE_TEST_SUITE_P(Edges, LinkProbe,
                         testing::Values(Probe{1, 0, 50, 40, 3}, Probe{1, 0, 150, 60, 3},
                                         Probe{1, 0, 49, 50, -1}, Probe{1, 0, 151, 50, -1},
                                         Probe{1, 0, 100, 39, -1}, Probe{1, 0, 100, 61, -1},
                                         Probe{2, 0, 100, 80, 3}, Probe{2, 0, 300, 120, 3},
                                         Probe{2, 0, 301, 120, -1}, Probe{1, 90, 240, 50, 3},
                                         Probe{1, 90, 260, 150, 3}, Probe{1, 90, 239, 100, -1},
                                         Probe{1, 180, 250, 240, 3}, Probe{1, 180, 350, 260, 3},
                                         Probe{1, 180, 249, 250, -1}, Probe{1, 270, 40, 250, 3},
                                         Probe{1, 270, 60, 350, 3}, Probe{1, 270, 61, 300, -1}));

TEST(Links, FirstOfOverlappingLinksWins) {
  Document doc = openDocument(textDocuments().links);
  EXPECT_EQ(probe(doc.get(), 1, {1, 0, 275, 75, 0}), 2);   // inside both
  // Shows that the second link can be hit, so the result above comes from the order of the links.
  EXPECT_EQ(probe(doc.get(), 1, {1, 0, 320, 100, 0}), 3);  // only in the second
}

TEST(Links, TargetsByNameByPageAndUri) {
  Document doc = openDocument(textDocuments().links);
  EXPECT_EQ(probe(doc.get(), 1, {1, 0, 100, 110, 0}), 2);  // named destination
  EXPECT_EQ(probe(doc.get(), 3, {1, 0, 100, 110, 0}), 1);  // page reference
  EXPECT_EQ(probe(doc.get(), 1, {1, 0, 100, 170, 0}), 0);  // a URI link is found, without a page
  EXPECT_EQ(pdfGetActionPageFromLink(doc.get(), nullptr), 0);
}

// Page 1 holds go-to links by name and a URI link, page 3 one by page reference, page 2 none.
TEST(Links, ListingThemChangesNothingAndNoneHasADescription) {
  Document doc = openDocument(textDocuments().links);
  void *named = pdfFindLink(doc.get(), 1, 100, 50, 1, 0);
  void *uri = pdfFindLink(doc.get(), 1, 100, 170, 1, 0);
  void *byPage = pdfFindLink(doc.get(), 3, 100, 110, 1, 0);
  ASSERT_TRUE(named && uri && byPage);
  // 0 and 4 lie outside the document's pages, and page 2 has no links; listing must cope with all
  // of these.
  for (int page : {0, 1, 2, 3, 4})
    pdfListLinks(doc.get(), page);
  // Compares pointers: finding a link again must give the same object, so listing may not rebuild
  // the links a caller still holds.
  EXPECT_EQ(pdfFindLink(doc.get(), 1, 100, 50, 1, 0), named);
  EXPECT_EQ(pdfFindLink(doc.get(), 1, 100, 170, 1, 0), uri);
  EXPECT_EQ(pdfFindLink(doc.get(), 3, 100, 110, 1, 0), byPage);
  EXPECT_EQ(pdfGetActionPageFromLink(doc.get(), named), 3);
  EXPECT_EQ(pdfGetActionPageFromLink(doc.get(), byPage), 1);
  for (void *link : {named, uri, byPage})
    EXPECT_EQ(linkGetDescription(link), nullptr);
}

TEST(Links, NoLinkOrNoPageGivesNull) {
  Document doc = openDocument(textDocuments().links);
  EXPECT_EQ(pdfFindLink(doc.get(), 1, 10, 10, 1, 0), nullptr);
  // Page 2 exists but has no links; 0 and 4 are not pages at all. The caller gets null in both
  // cases.
  EXPECT_EQ(pdfFindLink(doc.get(), 2, 100, 50, 1, 0), nullptr);
  EXPECT_EQ(pdfFindLink(doc.get(), 0, 100, 50, 1, 0), nullptr);
  EXPECT_EQ(pdfFindLink(doc.get(), 4, 100, 50, 1, 0), nullptr);
}

TEST(Links, HitsDoNotDependOnTheLastRender) {
  Document doc = openDocument(textDocuments().links);
  ASSERT_EQ(pdfDisplayPageSlice(doc.get(), 1, 2.0, 90, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr),
            1);
  ASSERT_EQ(pdfDisplayPageSlice(doc.get(), 2, 0.2, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr),
            1);
  // The probe brings its own scale and rotation. If the last render's scale of 0.2 were used,
  // (100,50) would become (500,250), outside the 400-wide page.
  EXPECT_EQ(probe(doc.get(), 1, {1, 0, 100, 50, 0}), 3);
}

// The tree as text: title:page, children in braces, entries separated by commas.
std::string describe(MinList *list) {
  std::string text;
  for (MinNode *n = GetHead(list); n; n = GetSucc(n)) {
    // The cast relies on the list node being the first part of the outline item.
    auto *node = reinterpret_cast<OutlineItemNode *>(n);
    text += text.empty() ? "" : ",";
    text += std::string(outlineGetTitle(node)) + ":" + std::to_string(outlineGetPage(node));
    // An item that claims children but has an empty list prints as "{}", which keeps it apart from
    // an item without children.
    if (outlineHasChildren(node))
      text += "{" + describe(outlineGetChildren(node)) + "}";
  }
  return text;
}

TEST(Outline, TreeWithChildrenAndPages) {
  Document doc = openDocument(textDocuments().links);
  MinList *outline = pdfGetOutlines(doc.get());
  ASSERT_NE(outline, nullptr);
  // The last item has no page in the document to go to, so its page is 0.
  EXPECT_EQ(describe(outline),
            "Chapter One:1{Section A:2{Detail:3},Section B:3},Chapter Two:3,Website:0");
  pdfFreeOutlines(doc.get(), outline);
}

TEST(Outline, UnreadableKidsMissingActionsAndNamedDestinations) {
  Document doc = openDocument(textDocuments().outlineEdges);
  MinList *outline = pdfGetOutlines(doc.get());
  ASSERT_NE(outline, nullptr);
  // Children that cannot be read leave an empty list under their item, and the items after it
  // still follow. An item whose target gives no page stays in the tree with page 0.
  EXPECT_EQ(describe(outline),
            "Broken kids:0{},No action:0,Named:2,Page two:2,Page index:2,Far page:0");
  pdfFreeOutlines(doc.get(), outline);
}

TEST(Outline, NoOutlineGivesAnEmptyList) {
  Document doc = openDocument(textDocuments().search);
  MinList *outline = pdfGetOutlines(doc.get());
  // A document without an outline gives a list with nothing in it, not null, and that list is
  // freed like any other.
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(IsMinListEmpty(outline));
  pdfFreeOutlines(doc.get(), outline);
  // Freeing null must be accepted too.
  pdfFreeOutlines(doc.get(), nullptr);
}

}  // namespace
