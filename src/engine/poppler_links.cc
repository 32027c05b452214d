// Links: the link annotation under a pixel of a page render, the page a link goes to, and the
// walk over a page's links.
#include "engine/coordinates.h"
#include "engine/poppler.h"
#include "engine/poppler_handle.h"

#include <Annot.h>
#include <Catalog.h>
#include <Link.h>
#include <PDFDoc.h>
#include <Page.h>

#include <memory>
#include <optional>
#include <utility>

using namespace pdfbridge;

// The device pixel of a user-space point under ctm, rounded as the output devices round;
// false for a point that no pixel can stand for.
static bool userToPixel(const double *ctm, double ux, double uy, int *x, int *y) {
  std::optional<int> px = wholeCoordinate<int>(ctm[0] * ux + ctm[2] * uy + ctm[4] + 0.5);
  std::optional<int> py = wholeCoordinate<int>(ctm[1] * ux + ctm[3] * uy + ctm[5] + 0.5);
  if (!px || !py)
    return false;
  *x = *px;
  *y = *py;
  return true;
}

// libpoppler does not export AnnotLink's type information, which the sanitizer's vptr check
// of a member call would need.
__attribute__((no_sanitize("vptr"))) static const LinkAction *linkAction(const AnnotLink *link) {
  return link->getAction();
}

static bool linkContains(AnnotLink *link, const double *ctm, int x, int y) {
  double ux1, uy1, ux2, uy2;
  link->getRect(&ux1, &uy1, &ux2, &uy2);
  int x1, y1, x2, y2;
  if (!userToPixel(ctm, ux1, uy1, &x1, &y1) || !userToPixel(ctm, ux2, uy2, &x2, &y2))
    return false;
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// The transformation is that of a render of this page at the caller's scale and rotation,
// not whatever the handle rendered last (thumbnails and other pages render through it too).
static Page *fetchPage(devicecontext *ctx, int pagenum) {
  Catalog *catalog = ctx->doc->getCatalog();
  return catalog ? catalog->getPage(pagenum) : nullptr;
}

void *pdfFindLink(void *context, int pagenum, int x, int y, double scale, int rotate) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Page *page = fetchPage(ctx, pagenum);
  if (!page)
    return nullptr;
  double ctm[6];
  page->getDefaultCTM(ctm, 72.0 * scale, 72.0 * scale, rotate, true, true);
  Links links(page->getAnnots());
  for (AnnotLink *link : links.getLinks()) {
    if (linkAction(link) && linkContains(link, ctm, x, y))
      return link;
  }
  return nullptr;
}

int pdfbridge::actionGetPage(devicecontext *ctx, const LinkAction *action) {
  if (!action || action->getKind() != actionGoTo)
    return 0;
  const auto *goTo = static_cast<const LinkGoTo *>(action);
  const LinkDest *dest = goTo->getDest();
  std::unique_ptr<LinkDest> named;
  if (!dest && goTo->getNamedDest()) {
    named = ctx->doc->getCatalog()->findDest(goTo->getNamedDest());
    dest = named.get();
  }
  if (!dest)
    return 0;
  int page = dest->isPageRef() ? pageOfRef(ctx, dest->getPageRef()) : dest->getPageNum();
  return page >= 1 && page <= ctx->pagesnum ? page : 0;
}

int pdfGetActionPageFromLink(void *context, void *link) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  return link ? actionGetPage(ctx, linkAction(static_cast<AnnotLink *>(link))) : 0;
}

void pdfListLinks(void *context, int pagenum) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Page *page = fetchPage(ctx, pagenum);
  if (!page)
    return;
  Links links(page->getAnnots());
  for (AnnotLink *link : links.getLinks()) {
    double x1, y1, x2, y2;
    link->getRect(&x1, &y1, &x2, &y2);
  }
}

const char *linkGetDescription(void *) {
  return nullptr;
}
