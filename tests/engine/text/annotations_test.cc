// Annotations with text and the document title.
#include "text_documents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the annotation lists and title attributes that the bridge hands out, against tables of
// expected values. One parameterised test compares a page's annotations in list order, with their
// corners as fractions of the turned page; the other builds a small document around an information
// dictionary and reads its title back. What the bridge returns goes back through its matching free
// call while the document is still open. Separate tests cover the null answers.
struct Expected {
  std::string contents;
  double x1, y1, x2, y2;
};

// One page of the annotations document and what it should list, in the order of the list.
struct PageCase {
  const char *name;
  int page;
  std::vector<Expected> annots;
};

// Without this overload gtest would print a failing parameter as raw bytes.
void PrintTo(const PageCase &c, std::ostream *os) {
  *os << c.name;
}

class AnnotationPage : public testing::TestWithParam<PageCase> {};

// The annotation [40 80 160 130] of a 400 x 200 page, turned with the page; y1 is the lower
// edge. The no-rotate one [40 110 60 130] on the page turned by 90 degrees keeps its size and
// hangs from its upper left corner, which lands at (0.65, 0.1).
TEST_P(AnnotationPage, ListsTextAnnotationsInTurnedPageFractions) {
  Document doc = openDocument(textDocuments().annotations);
  MinList *list = pdfGetAnnotations(doc.get(), GetParam().page);
  ASSERT_NE(list, nullptr);
  std::vector<pdfAnnotation *> found;
  // The list links bare nodes; the cast back relies on the node being at the start of
  // pdfAnnotation.
  for (MinNode *n = GetHead(list); n; n = GetSucc(n))
    found.push_back(reinterpret_cast<pdfAnnotation *>(n));
  ASSERT_EQ(found.size(), GetParam().annots.size());
  for (size_t i = 0; i < found.size(); i++) {
    const Expected &want = GetParam().annots[i];
    EXPECT_STREQ(found[i]->contents, want.contents.c_str());
    EXPECT_NEAR(found[i]->x1, want.x1, 1e-9) << want.contents;
    // On the upright page [40 80 160 130] gives x 40/400 = 0.1 and 160/400 = 0.4. PDF's y runs
    // upwards, so the lower edge is 1 - 80/200 = 0.6 and the upper 1 - 130/200 = 0.35, which makes
    // y1 larger than y2.
    EXPECT_NEAR(found[i]->y1, want.y1, 1e-9) << want.contents;
    EXPECT_NEAR(found[i]->x2, want.x2, 1e-9) << want.contents;
    EXPECT_NEAR(found[i]->y2, want.y2, 1e-9) << want.contents;
    EXPECT_EQ(found[i]->type, 0);
    EXPECT_EQ(found[i]->author, nullptr);
    EXPECT_EQ(found[i]->obj, nullptr);
  }
  pdfFreeAnnotations(doc.get(), list);
}

// Turned by 90 degrees the page is 200 x 400, so the same rectangle spans x 80/200 = 0.4 to
// 130/200 = 0.65 and y 40/400 = 0.1 to 160/400 = 0.4. Page 7 expects a list that exists but is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Pages, AnnotationPage,
    testing::Values(
        PageCase{
            "upright", 1, {{"caf\u00e9", 0.1, 0.6, 0.4, 0.35}, {"Link note", 0.5, 0.9, 0.75, 0.7}}},
        PageCase{"rotate90",
                 2,
                 {{"Gr\u00fc\u00dfe", 0.4, 0.4, 0.65, 0.1}, {"fixed", 0.65, 0.15, 0.75, 0.1}}},
        PageCase{"rotate270", 3, {{"note", 0.35, 0.9, 0.6, 0.6}}},
        PageCase{"rotate180", 4, {{"note", 0.6, 0.65, 0.9, 0.4}}},
        PageCase{"offset", 5, {{"note", 0.1, 0.6, 0.4, 0.35}}}, PageCase{"noContents", 7, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Here the answer is null, not an empty list as for page 7, so callers have to handle both; the
// free call must take null too.
TEST(Annotations, PageWithoutAnnotationsGivesNull) {
  Document doc = openDocument(textDocuments().annotations);
  EXPECT_EQ(pdfGetAnnotations(doc.get(), 6), nullptr);
  pdfFreeAnnotations(doc.get(), nullptr);
}

struct TitleCase {
  const char *name;
  std::string info;   // information dictionary; empty: none
  bool attribute;     // pdfGetAttr gives one
  const char *title;  // its string; nullptr: none
};

void PrintTo(const TitleCase &c, std::ostream *os) {
  *os << c.name;
}

class Title : public testing::TestWithParam<TitleCase> {};

TEST_P(Title, ComesOutAsUtf8) {
  const TitleCase &c = GetParam();
  Document doc = openDocument(textDocuments().titled(c.name, c.info));
  pdfAttribute *attr = pdfGetAttr(doc.get(), PDFATTR_TITLE);
  // No attribute at all and an attribute with a null string are different answers: "noInfo"
  // expects the first, "noTitle" the second.
  ASSERT_EQ(attr != nullptr, c.attribute);
  if (attr) {
    EXPECT_EQ(attr->type, PDFATTRTYPE_STRING);
    if (c.title)
      EXPECT_STREQ(attr->value.s, c.title);
    else
      EXPECT_EQ(attr->value.s, nullptr);
  }
  pdfFreeAttr(doc.get(), attr);
}

// In "docEncoding" the octal bytes 351, 204 and 240 are PDFDocEncoding for e acute, em dash and
// euro sign. In "utf16" FEFF is the byte order mark, and the surrogates D83D DE00 join into the
// single character U+1F600.
INSTANTIATE_TEST_SUITE_P(
    Documents, Title,
    testing::Values(TitleCase{"docEncoding", "<< /Title (Caf\\351 \\204 \\240) >>", true,
                              "Caf\u00e9 \u2014 \u20ac"},
                    TitleCase{"utf16", "<< /Title <FEFF00C4D83DDE00> >>", true, "\u00c4\U0001F600"},
                    TitleCase{"empty", "<< /Title () >>", true, ""},
                    TitleCase{"noTitle", "<< /Author (Someone) >>", true, nullptr},
                    TitleCase{"noInfo", "", false, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TitleOf, CairoDocumentAndOtherProperties) {
  Document doc = openDocument(textDocuments().links);
  pdfAttribute *attr = pdfGetAttr(doc.get(), PDFATTR_TITLE);
  ASSERT_NE(attr, nullptr);
  EXPECT_STREQ(attr->value.s, "\u00dcber Stra\u00dfe \u65e5\u672c\u8a9e");
  pdfFreeAttr(doc.get(), attr);
  // A property number other than the title's gives null, even in a document that has a title.
  EXPECT_EQ(pdfGetAttr(doc.get(), 2), nullptr);
  pdfFreeAttr(doc.get(), nullptr);
}

}  // namespace
