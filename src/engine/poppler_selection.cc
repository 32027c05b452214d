// Text selection: the selected glyphs' area as a region of page fractions, and their text.
// Regions are worked out on a grid of 4096 x 4096 cells over the page.
#include "engine/coordinates.h"
#include "engine/poppler.h"
#include "engine/poppler_handle.h"

#include "host/graphics/region.h"

#include <Catalog.h>
#include <PDFDoc.h>
#include <Page.h>
#include <TextOutputDev.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace pdfbridge;

// Turns a selection rectangle, given as fractions of the page, into highlight rectangles or into
// text. Both builders hold the handle's lock, scale the fractions to page points and ask a text
// device for the glyphs selected. For highlights, the glyph boxes become grid cells merged in a
// Region, so overlapping boxes are not reported twice, and the cells are then divided back into
// fractions. Results are malloc'd and go back through the matching dispose function.
static const double selectionGrid = 4096;

// A glyph box whose cells a region cannot hold (far off the page, or not a number at all
// on a damaged page) adds nothing.
static void addGridBox(Region *region, const PDFRectangle &box, double w, double h) {
  // On a page 512 points wide a point is 8 cells, so x1 = 64 gives cell 512.
  std::optional<WORD> minX = wholeCoordinate<WORD>(box.x1 * selectionGrid / w);
  std::optional<WORD> minY = wholeCoordinate<WORD>(box.y1 * selectionGrid / h);
  if (!minX || !minY)
    return;
  // The far edge is the near cell plus the whole cells of the box's extent, so the cell width does
  // not depend on where the box starts. With x2 = 96 on that page, 32 points make 256 cells and
  // maxX is 768.
  std::optional<WORD> maxX =
      wholeCoordinate<WORD>(*minX + std::trunc((box.x2 - box.x1) * selectionGrid / w));
  std::optional<WORD> maxY =
      wholeCoordinate<WORD>(*minY + std::trunc((box.y2 - box.y1) * selectionGrid / h));
  if (!maxX || !maxY)
    return;
  Rectangle cells{*minX, *minY, *maxX, *maxY};
  OrRectRegion(region, &cells);
}

// Flattens the region into one block, counting the rectangles first to size it. An empty region
// gives a record with numrects 0; null means that memory ran out.
static pdfSelectionRegion *regionRecord(const Region *region) {
  int count = 0;
  for (const RegionRectangle *r = region->RegionRectangle; r; r = r->Next)
    count++;
  size_t size = offsetof(pdfSelectionRegion, rectangles) +
                static_cast<size_t>(count) * sizeof(pdfSelectionRectangle);
  auto *record =
      static_cast<pdfSelectionRegion *>(malloc(std::max(size, sizeof(pdfSelectionRegion))));
  if (!record)
    return nullptr;
  record->numrects = count;
  pdfSelectionRectangle *out = record->rectangles;
  for (const RegionRectangle *r = region->RegionRectangle; r; r = r->Next, out++) {
    const float grid = static_cast<float>(selectionGrid);
    // Rectangles are stored relative to the region's bounds, so the corner is added back:
    // bounds.MinX 512 with a rectangle from 0 to 256 gives 0.125 and 0.1875.
    out->x1 = static_cast<WORD>(region->bounds.MinX + r->bounds.MinX) / grid;
    out->y1 = static_cast<WORD>(region->bounds.MinY + r->bounds.MinY) / grid;
    out->x2 = static_cast<WORD>(region->bounds.MinX + r->bounds.MaxX) / grid;
    out->y2 = static_cast<WORD>(region->bounds.MinY + r->bounds.MaxY) / grid;
  }
  return record;
}

// The selection in the text device's space, with the page's size (rotation applied).
static PDFRectangle selectionArea(devicecontext *ctx, int page, double x1, double y1, double x2,
                                  double y2, double *w, double *h) {
  *w = pdfGetPageMediaWidth(ctx, page);
  *h = pdfGetPageMediaHeight(ctx, page);
  return PDFRectangle(x1 * *w, y1 * *h, x2 * *w, y2 * *h);
}

pdfSelectionRegion *pdfBuildRegionForSelection(void *context, int pagenum, double x1, double y1,
                                               double x2, double y2, pdfSelectionRegion *) {
  devicecontext *ctx = handle(context);
  // The page size calls in selectionArea take this lock again, which works because the mutex is
  // recursive.
  HandleLock guard(ctx->lock);
  Region *region = NewRegion();
  if (!region)
    return nullptr;
  Page *page = ctx->doc->getCatalog()->getPage(pagenum);
  if (page) {
    if (!ctx->selection_dev)
      ctx->selection_dev = newTextDevice();
    // The device keeps the text of the last page, so repeated calls on one page extract it once.
    // selection_pagenum starts at 0 and pages count from 1, so a new device is filled on first
    // use.
    if (ctx->selection_pagenum != pagenum)
      extractText(page, ctx->selection_dev);
    ctx->selection_pagenum = pagenum;
    double w, h;
    PDFRectangle area = selectionArea(ctx, pagenum, x1, y1, x2, y2, &w, &h);
    std::vector<PDFRectangle *> *boxes =
        ctx->selection_dev->getSelectionRegion(&area, selectionStyleGlyph, 1.0);
    // The list and its boxes belong to this function; boxes are deleted even when a zero page size
    // rules out the division.
    for (PDFRectangle *box : *boxes) {
      if (w > 0 && h > 0)
        addGridBox(region, *box, w, h);
      delete box;
    }
    delete boxes;
  }
  pdfSelectionRegion *record = regionRecord(region);
  DisposeRegion(region);
  return record;
}

void pdfDisposeRegionForSelection(void *, pdfSelectionRegion *region) {
  free(region);
}

pdfSelectionText *pdfBuildTextForSelection(void *context, int pagenum, double x1, double y1,
                                           double x2, double y2) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  std::unique_ptr<GooString> selected;
  Page *page = ctx->doc->getCatalog()->getPage(pagenum);
  if (page) {
    // A device of its own leaves the cached selection_dev and its page number untouched.
    std::unique_ptr<TextOutputDev> dev(newTextDevice());
    extractText(page, dev.get());
    double w, h;
    PDFRectangle area = selectionArea(ctx, pagenum, x1, y1, x2, y2, &w, &h);
    selected.reset(dev->getSelectionText(&area, selectionStyleGlyph));
  }
  size_t length = selected ? static_cast<size_t>(selected->getLength()) : 0;
  // The record is filled as a plain C string, with room for the terminator even when nothing is
  // selected or the page cannot be fetched.
  auto *text =
      static_cast<pdfSelectionText *>(malloc(std::max(length + 1, sizeof(pdfSelectionText))));
  if (!text)
    return nullptr;
  char *utf8 = reinterpret_cast<char *>(text);
  if (length)
    memcpy(utf8, selected->c_str(), length);
  utf8[length] = 0;
  return text;
}

void pdfDisposeTextForSelection(void *, pdfSelectionText *text) {
  free(text);
}
