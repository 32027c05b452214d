// The sizes and page numbers measured at opening are the ones the library gives for its own
// pages, whatever shape the page tree has: inherited boxes and turns, pages met twice, loops,
// refused pages and counts that do not match.
#include "bridge_test.h"
#include "engine/poppler.h"
#include "engine/poppler_handle.h"
#include "tests/harness/hostile_fixtures.h"

#include <Catalog.h>
#include <PDFDoc.h>
#include <XRef.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Writes small PDF files with awkward page trees and compares the bridge's page sizes and page
// numbers with those the library gives for the same file. A Tree holds the objects of one such
// file, treePdf() turns them into bytes, and expectTheLibrarysPages() opens the result both ways
// and compares. The tables hold no expected sizes, since the library's answer is the measure.
// Hostile and ordinary fixture documents go through the same comparison.
struct Tree {
  const char *name;
  std::vector<std::string> objects;  // from object 2 on; 1 is the catalogue
};

void PrintTo(const Tree &tree, std::ostream *out) {
  *out << tree.name;
}

std::string treePdf(const Tree &tree) {
  // The catalogue names object 2 as the root of the tree, so a Tree's first entry must be that
  // root and entry i, from 0, becomes object i + 2. In "inherited" the ninth entry, a bare box, is
  // thus object 10, to which object 7 refers.
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
  objects.insert(objects.end(), tree.objects.begin(), tree.objects.end());
  return fixtures::makePdf(objects);
}

const std::vector<Tree> &trees() {
  // In "inherited" object 3 hangs below both the root and object 4, so the count of 7 is one page
  // plus the six kids of object 4. Its turn of 450 is a full turn plus 90. In "loop" object 4
  // lists the root, object 2, among its own kids.
  static const std::vector<Tree> table{
      {"inherited",
       {"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 7 /MediaBox [0 0 500 400] /Rotate 90 >>",
        "<< /Type /Page /Parent 2 0 R >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 3 0 R] /Count 6 "
        "/MediaBox [0 0 300 200] /Rotate -90 >>",
        "<< /Type /Page /Parent 4 0 R >>",
        "<< /Type /Page /Parent 4 0 R /MediaBox [400 300 0 0] /Rotate 450 >>",
        "<< /Type /Page /Parent 4 0 R /MediaBox 10 0 R /Rotate 90.0 >>",
        "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 0 0] >>",
        "<< /Parent 4 0 R /MediaBox [0 0 50 /x] /Rotate 180 >>", "[0 0 111 222]"}},
      {"loop",
       {"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 >>",
        "<< /Type /Page /MediaBox [0 0 100 200] >>", "<< /Type /Pages /Kids [2 0 R 5 0 R] >>",
        "<< /Type /Page /MediaBox [0 0 300 400] >>"}},
      {"refused-page",
       {"<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /MediaBox [0 0 100 200] >>",
        "<< /Type /Page /MediaBox [0 0 300 400] /Contents 7 >>",
        "<< /Type /Page /MediaBox [0 0 500 600] >>"}},
      {"kid-not-a-dictionary",
       {"<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /MediaBox [0 0 100 200] >>", "42",
        "<< /Type /Page /MediaBox [0 0 300 400] >>"}},
      {"kid-not-a-reference",
       {"<< /Type /Pages /Kids [3 0 R << /Type /Page >> 4 0 R] /Count 2 >>",
        "<< /Type /Page /MediaBox [0 0 100 200] >>", "<< /Type /Page /MediaBox [0 0 300 400] >>"}},
      {"page-with-kids",
       {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Kids [4 0 R] /MediaBox [0 0 10 20] >>",
        "<< /Type /Page /MediaBox [0 0 300 400] >>"}},
      {"more-kids-than-counted",
       {"<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /MediaBox [0 0 100 200] >>", "<< /Type /Page /MediaBox [0 0 300 400] >>",
        "<< /Type /Page /MediaBox [0 0 500 600] >>"}},
      {"fewer-kids-than-counted",
       {"<< /Type /Pages /Kids [3 0 R] /Count 3 >>", "<< /Type /Page /MediaBox [0 0 100 200] >>"}},
  };
  return table;
}

// The library's own answer for every page, and for every object the page it is.
void expectTheLibrarysPages(const std::string &path) {
  Document doc = openDocument(path);
  if (!doc)
    return;
  auto *ctx = pdfbridge::handle(doc.get());
  // A second document on the same file, opened by the library alone, so that its answers owe
  // nothing to the bridge's tables.
  PDFDoc library(std::make_unique<GooString>(path.c_str()));
  ASSERT_TRUE(library.isOk());
  Catalog *catalog = library.getCatalog();
  int pages = pdfGetPagesNum(doc.get());
  ASSERT_EQ(pages, library.getNumPages());
  float widest = 0, tallest = 0;
  for (int page = 1; page <= pages; page++) {
    // A page the library cannot give leaves both at 0, and the bridge must then report 0 as well.
    double w = 0, h = 0;
    if (Page *p = catalog->getPage(page))
      pdfbridge::poppler_page_get_size(p, &w, &h);
    // The library measures in double and the bridge answers in float, so the value is narrowed
    // first; after that the two must be exactly equal.
    EXPECT_EQ(pdfGetPageMediaWidth(doc.get(), page), static_cast<float>(w)) << "page " << page;
    EXPECT_EQ(pdfGetPageMediaHeight(doc.get(), page), static_cast<float>(h)) << "page " << page;
    widest = std::max(widest, static_cast<float>(w));
    tallest = std::max(tallest, static_cast<float>(h));
  }
  float width, height;
  pdfGetDocumentDimensions(doc.get(), &width, &height);
  EXPECT_EQ(width, widest);
  EXPECT_EQ(height, tallest);
  // Runs over object numbers, not pages, so the catalogue, inner nodes and other objects are asked
  // for too and must give 0 where the library finds no page.
  for (int num = 0; num < library.getXRef()->getNumObjects(); num++) {
    int page = catalog->findPage(Ref{num, 0});
    // A page number beyond the document's count is taken as no page, 0. With a count of 2, an
    // answer of 3 from the library would be expected as 0 from the bridge.
    EXPECT_EQ(pdfbridge::pageOfRef(ctx, Ref{num, 0}), page <= pages ? page : 0) << "object " << num;
  }
}

class PageTree : public testing::TestWithParam<Tree> {};

TEST_P(PageTree, SizesAndPageNumbersAreTheLibrarys) {
  fixtures::TempDir dir;
  fixtures::fs::path path = dir / "tree.pdf";
  fixtures::writeFile(path, treePdf(GetParam()));
  expectTheLibrarysPages(path);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PageTree, testing::ValuesIn(trees()), [](const auto &info) {
  std::string name = info.param.name;
  // GoogleTest does not accept hyphens in the names of parameterised tests, so "page-with-kids"
  // becomes "page_with_kids".
  for (char &c : name)
    c = c == '-' ? '_' : c;
  return name;
});

// The parameterised instances run under the name Shapes/PageTree, so this plain test can use the
// same suite name.
TEST(PageTree, HostileAndDrawnDocumentsMeasureAsTheLibraryDoes) {
  fixtures::TempDir dir;
  for (const fixtures::HostileDocument &document : fixtures::hostileDocuments()) {
    SCOPED_TRACE(document.name);
    fixtures::fs::path path = dir / (document.name + ".pdf");
    fixtures::writeFile(path, document.bytes);
    // Some of these files may be refused, which is no failure here. A first open finds out, and
    // its handle is closed before the comparison opens the file again.
    if (void *doc = pdfNew(path.c_str())) {
      pdfDelete(doc);
      expectTheLibrarysPages(path);
    }
  }
  for (const std::string *path : {&documents().mixed, &documents().rotated, &documents().damaged}) {
    SCOPED_TRACE(*path);
    expectTheLibrarysPages(*path);
  }
}

}  // namespace
