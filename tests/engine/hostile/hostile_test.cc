// Hostile documents through every bridge call: nothing may crash, hang or leak, sizes and
// rectangles come back finite, and the bridge answers what its header promises.
#include "bridge_tour.h"

#include "engine/poppler.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/hostile_fixtures.h"

#include <gtest/gtest.h>

#include <map>

// Runs each hostile fixture through the bridge and compares the answers with a table keyed by the
// fixture's name. The test writes the document's bytes to a temporary file, opens it, lets
// tourDocument() make the calls, closes it and then checks the tour's counts and flags. The
// defaults here describe a document that opens and has one page that renders, without links,
// annotations or outline, so a table row names only what differs.
struct Expected {
  bool opens = true;
  int pages = 1;
  bool renders = true;  // page 1 at a small scale
  int outlineItems = 0;
  int links = 0;
  int annotations = 0;
};

static const std::map<std::string, Expected> &expectations() {
  // Built once, on the first call. Designated initialisers must keep the order in which Expected
  // declares its members.
  static const std::map<std::string, Expected> table{
      {"unclosed-array-long-stream", {}},
      // A link's corners must be pixels to be hit; an annotation's must be finite to be listed.
      {"link-infinite", {.links = 0, .annotations = 0}},
      {"link-minus-infinite", {.links = 0, .annotations = 0}},
      {"link-1e300", {.links = 0, .annotations = 1}},
      {"annotation-infinite", {.annotations = 0}},
      {"annotation-1e300", {.annotations = 1}},
      {"mediabox-zero", {}},
      {"mediabox-negative", {}},
      {"mediabox-infinite-width", {.renders = false}},
      {"mediabox-infinite-both-sides", {.renders = false}},
      {"mediabox-not-a-number", {.renders = false}},
      {"mediabox-2e31", {}},
      {"mediabox-1e300", {.renders = false}},
      {"mediabox-names", {}},
      {"page-under-a-point", {.renders = false}},
      {"page-taller-than-cairo", {}},
      {"rotate-huge", {}},
      {"rotate-infinite", {}},
      {"rotate-name", {}},
      {"count-beyond-kids", {.pages = 5}},
      {"kids-self", {.pages = 2}},
      {"parent-loop", {.renders = false}},
      {"outline-deep", {.outlineItems = 256}},
      {"outline-long", {.outlineItems = 30000}},
      {"outline-next-loop", {.outlineItems = 5}},
      {"outline-first-loop", {.outlineItems = 5}},
      {"dictionary-nested-1000", {}},
  };
  return table;
}

class Hostile : public testing::TestWithParam<fixtures::HostileDocument> {};

TEST_P(Hostile, EveryCallAnswersSafely) {
  const fixtures::HostileDocument &document = GetParam();
  auto expected = expectations().find(document.name);
  // A fixture without a row fails here instead of passing on the defaults, and the return keeps
  // the end iterator from being dereferenced below.
  ASSERT_NE(expected, expectations().end()) << "no expectation for " << document.name;
  fixtures::TempDir dir;
  fixtures::fs::path path = dir / (document.name + ".pdf");
  fixtures::writeFile(path, document.bytes);

  void *doc = pdfNew(path.c_str());
  ASSERT_EQ(doc != nullptr, expected->second.opens);
  if (!doc)
    return;
  BridgeTour tour = tourDocument(doc);
  // The tour holds plain numbers and flags, so the document can be closed before they are checked.
  pdfDelete(doc);
  const Expected &e = expected->second;
  EXPECT_EQ(tour.pages, e.pages);
  EXPECT_TRUE(tour.sizesFinite);
  EXPECT_EQ(tour.rendered, e.renders);
  EXPECT_EQ(tour.links, e.links);
  EXPECT_EQ(tour.annotations, e.annotations);
  EXPECT_TRUE(tour.annotationsFinite);
  EXPECT_EQ(tour.outlineItems, e.outlineItems);
  // Depth has only an upper bound, while the item count above must match exactly.
  EXPECT_LE(tour.outlineDepth, 256);
  EXPECT_TRUE(tour.selectionFinite);
}

INSTANTIATE_TEST_SUITE_P(Documents, Hostile, testing::ValuesIn(fixtures::hostileDocuments()),
                         [](const auto &info) {
                           // Test names may hold only letters, digits and underscores:
                           // "mediabox-2e31" becomes "mediabox_2e31". Two fixtures that differ
                           // only in punctuation would get the same name.
                           std::string name = info.param.name;
                           for (char &c : name)
                             c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
