// qiro-fixtures DIR [PAGES]: writes the sample documents into DIR: sample.pdf (PAGES pages,
// default 20), book.pdf (500 pages of text, for the search benchmark), the manuals
// manual-500.pdf and manual-1370.pdf and the one-page photos.pdf (for the start benchmark)
// and the small documents of the test suite.
#include "tests/harness/fixtures.h"
#include "tests/harness/text_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: qiro-fixtures DIR [PAGES]\n");
    return 2;
  }
  fixtures::fs::path dir = argv[1];
  int pages = argc == 3 ? atoi(argv[2]) : 20;
  if (pages < 1) {
    fprintf(stderr, "qiro-fixtures: PAGES must be at least 1\n");
    return 2;
  }
  try {
    fixtures::fs::create_directories(dir);
    fixtures::writeMultiPage(dir / "sample.pdf", pages);
    fixtures::writeMixedSizes(dir / "mixed.pdf");
    fixtures::writeRotated(dir / "rotated.pdf");
    fixtures::writeNoPages(dir / "nopages.pdf");
    fixtures::writeDamagedPageTree(dir / "damaged.pdf");
    fixtures::writeEmpty(dir / "empty.pdf");
    fixtures::writeTruncated(dir / "truncated.pdf");
    fixtures::writeBlockMultiple(dir / "blocks.pdf");
    fixtures::writeBook(dir / "book.pdf", 500);
    fixtures::writeManual(dir / "manual-500.pdf", 500);
    fixtures::writeManual(dir / "manual-1370.pdf", 1370);
    fixtures::writePhotos(dir / "photos.pdf");
    fixtures::writeLinks(dir / "links.pdf");
    fixtures::writeOutlineEdges(dir / "outline.pdf");
    fixtures::writeAnnotations(dir / "annots.pdf");
    fixtures::writeSearchText(dir / "search.pdf");
  } catch (const std::exception &e) {
    fprintf(stderr, "qiro-fixtures: %s\n", e.what());
    return 1;
  }
  return 0;
}
