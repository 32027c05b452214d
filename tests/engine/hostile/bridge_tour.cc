// The tour: pages and sizes, a render, links on a grid, annotations, the outline walked
// without recursion, the title, a search and a selection of the whole of page 1.
#include "bridge_tour.h"

#include "engine/poppler.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Takes four values to suit a rectangle; callers with only a width and a height fill up with
// zeros, which are finite.
static bool finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

static void tourSizes(void *doc, BridgeTour &tour) {
  tour.pages = pdfGetPagesNum(doc);
  float width, height;
  pdfGetDocumentDimensions(doc, &width, &height);
  tour.sizesFinite = finite(width, height, 0, 0);
  // The limit keeps a document that claims a huge number of pages from holding up the tour. Once a
  // size is not finite the flag stays false, and the && then skips the remaining calls.
  for (int page = 1; page <= std::min(tour.pages, 1000); page++)
    tour.sizesFinite = tour.sizesFinite && finite(pdfGetPageMediaWidth(doc, page),
                                                  pdfGetPageMediaHeight(doc, page), 0, 0);
}

// The scale at which page 1's longer side is at most 500 pixels, never above 1.
static double smallScale(void *doc) {
  // A side of 1000 gives 0.5, one of 300 stays at 1. If the longer side is not a number the
  // comparison is false and the scale is 1.
  double longer = std::max(pdfGetPageMediaWidth(doc, 1), pdfGetPageMediaHeight(doc, 1));
  return longer > 500 ? 500 / longer : 1;
}

static void tourRender(void *doc, double scale, BridgeTour &tour) {
  tour.rendered =
      pdfDisplayPageSlice(doc, 1, scale, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr) == 1;
  double x = 10, y = 10;
  pdfConvertUserToDevice(doc, &x, &y);
  int ux = 0, uy = 0;
  // Values far outside the range of an int, so the conversion has to cope with them. The results
  // are not looked at; what matters is that the call returns.
  pdfConvertDeviceToUser(doc, 1, 1e300, -1e300, &ux, &uy);
  pdfConvertDeviceToUser(doc, 1, 20, 20, &ux, &uy);
}

static void tourLinks(void *doc, double scale, BridgeTour &tour) {
  std::vector<void *> found;
  const int steps = 24;
  double width = pdfGetPageMediaWidth(doc, 1) * scale,
         height = pdfGetPageMediaHeight(doc, 1) * scale;
  for (int i = 0; i <= steps; i++) {
    for (int j = 0; j <= steps; j++) {
      // Converting a double that does not fit an int is undefined, so the value is clamped first.
      // Clamping lets a NaN through, hence the test for finite. With a width of 400, step 12 of 24
      // gives 200.
      int x = std::isfinite(width) ? static_cast<int>(std::clamp(width * i / steps, 0.0, 1e6)) : 0;
      int y =
          std::isfinite(height) ? static_cast<int>(std::clamp(height * j / steps, 0.0, 1e6)) : 0;
      // The rotation changes with the column, 0, 90, 180, 270 and again 0, so all four are tried
      // without a third loop.
      void *link = pdfFindLink(doc, 1, x, y, scale, (i * 90) % 360);
      // Neighbouring points often hit the same link, so a link counts once, by its address.
      if (link && std::find(found.begin(), found.end(), link) == found.end()) {
        found.push_back(link);
        pdfGetActionPageFromLink(doc, link);
      }
    }
  }
  tour.links = static_cast<int>(found.size());
}

static void tourAnnotations(void *doc, BridgeTour &tour) {
  MinList *annotations = pdfGetAnnotations(doc, 1);
  if (!annotations)
    return;
  // The list ends with a node that has no successor and is no annotation itself, so the loop tests
  // mln_Succ and not the node. An empty list ends at once.
  for (MinNode *n = annotations->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
    auto *a = reinterpret_cast<pdfAnnotation *>(n);
    tour.annotations++;
    tour.annotationsFinite = tour.annotationsFinite && finite(a->x1, a->y1, a->x2, a->y2);
  }
  // Comes after the last read, since the nodes belong to the list released here.
  pdfFreeAnnotations(doc, annotations);
}

static void tourOutline(void *doc, BridgeTour &tour) {
  MinList *outline = pdfGetOutlines(doc);
  if (!outline)
    return;
  // The lists still to be walked, each with its depth; the top level counts as 1. Keeping them
  // here instead of recursing means that a deeply nested outline cannot exhaust the call stack.
  std::vector<std::pair<MinList *, int>> pending{{outline, 1}};
  while (!pending.empty()) {
    // A copy, not a reference: the entry is removed next, and later pushes may move the storage.
    auto [list, depth] = pending.back();
    pending.pop_back();
    for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
      auto *node = reinterpret_cast<OutlineItemNode *>(n);
      tour.outlineItems++;
      tour.outlineDepth = std::max(tour.outlineDepth, depth);
      outlineGetTitle(node);
      outlineGetPage(node);
      if (outlineHasChildren(node))
        pending.push_back({outlineGetChildren(node), depth + 1});
    }
  }
  // Released once, through the top list and after the whole walk, because the child lists still
  // pending are part of it.
  pdfFreeOutlines(doc, outline);
}

static void tourText(void *doc, BridgeTour &tour) {
  pdfAttribute *title = pdfGetAttr(doc, PDFATTR_TITLE);
  tour.titled = title && title->value.s;
  pdfFreeAttr(doc, title);

  int page = 1;
  double x1, y1, x2, y2;
  // Stops at 100 hits, so a page full of matches, or a search that keeps finding, cannot run on
  // without end.
  while (tour.hits < 100 && pdfSearch(doc, &page, "note", 1, &x1, &y1, &x2, &y2) == PDFSEARCH_FOUND)
    tour.hits++;

  pdfSelectionRegion *region = pdfBuildRegionForSelection(doc, 1, 0, 0, 1, 1, nullptr);
  // The region may be missing, in which case the loop does not run and nothing is read from it.
  for (int i = 0; region && i < region->numrects; i++) {
    const pdfSelectionRectangle &r = region->rectangles[i];
    tour.selectionFinite = tour.selectionFinite && finite(r.x1, r.y1, r.x2, r.y2);
  }
  pdfDisposeRegionForSelection(doc, region);
  pdfDisposeTextForSelection(doc, pdfBuildTextForSelection(doc, 1, 0, 0, 1, 1));
}

// The scale is worked out once and shared, so the links are sought on a page of the same size as
// the one rendered.
BridgeTour tourDocument(void *doc) {
  BridgeTour tour;
  tourSizes(doc, tour);
  double scale = smallScale(doc);
  tourRender(doc, scale, tour);
  tourLinks(doc, scale, tour);
  tourAnnotations(doc, tour);
  tourOutline(doc, tour);
  tourText(doc, tour);
  return tour;
}
