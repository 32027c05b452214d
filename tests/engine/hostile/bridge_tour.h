// A tour of the bridge: every call on an open document once over its first page, with what
// each answered, for the hostile-documents test and the bridge's fuzzer. Whatever the tour
// receives it frees.
#pragma once

struct BridgeTour {
  int pages = 0;
  bool sizesFinite = true;  // every page size and the document's dimensions
  bool rendered = false;    // page 1 at a scale that keeps the bitmap small
  int links = 0;            // distinct links hit on a grid over page 1
  int annotations = 0;
  bool annotationsFinite = true;
  int outlineItems = 0;
  int outlineDepth = 0;
  bool titled = false;
  int hits = 0;  // of the search for "note" on page 1
  bool selectionFinite = true;
};

BridgeTour tourDocument(void *doc);
