// Annotations that carry text, and the document title, as records the caller owns.
#include "engine/poppler.h"
#include "engine/poppler_handle.h"

#include <Annot.h>
#include <Catalog.h>
#include <PDFDoc.h>
#include <Page.h>

#include <algorithm>
#include <cstdlib>

using namespace pdfbridge;

// A user-space point as fractions of the page turned by rotation (0, 90, 180 or 270; other
// values count as 0), measured from the top left corner of the turned media box.
static void pageFraction(const PDFRectangle *box, int rotation, double x, double y, double *fx,
                         double *fy) {
  double w = box->x2 - box->x1, h = box->y2 - box->y1;
  x -= box->x1;
  y -= box->y1;
  switch (rotation) {
    case 90:
      *fx = fraction(y, h);
      *fy = fraction(x, w);
      break;
    case 180:
      *fx = fraction(w - x, w);
      *fy = fraction(y, h);
      break;
    case 270:
      *fx = fraction(h - y, h);
      *fy = fraction(w - x, w);
      break;
    default:
      *fx = fraction(x, w);
      *fy = fraction(h - y, h);
      break;
  }
}

// Every subtype but typeUnknown up to type3D, with text to show.
static bool carriesText(Annot *annot) {
  Annot::AnnotSubtype type = annot->getType();
  const GooString *contents = annot->getContents();
  return type >= Annot::typeText && type <= Annot::type3D && contents && contents->getLength() > 0;
}

// NULL also for an annotation whose rectangle is not a number.
static pdfAnnotation *newAnnotation(Page *page, Annot *annot) {
  double x1, y1, x2, y2, fx1, fy1, fx2, fy2;
  annot->getRect(&x1, &y1, &x2, &y2);
  const PDFRectangle *box = page->getMediaBox();
  if (annot->getFlags() & Annot::flagNoRotate) {
    // Drawn unturned, hanging from its upper left corner, which turns with the page.
    double w, h;
    poppler_page_get_size(page, &w, &h);
    pageFraction(box, page->getRotate(), x1, y2, &fx1, &fy2);
    fx2 = fx1 + fraction(x2 - x1, w);
    fy1 = fy2 + fraction(y2 - y1, h);
  } else {
    pageFraction(box, page->getRotate(), x1, y1, &fx1, &fy1);
    pageFraction(box, page->getRotate(), x2, y2, &fx2, &fy2);
  }
  if (!nearPage(&fx1, &fy1, &fx2, &fy2))
    return nullptr;
  auto *record = static_cast<pdfAnnotation *>(calloc(1, sizeof(pdfAnnotation)));
  if (!record)
    return nullptr;
  record->contents = utf8FromTextString(annot->getContents());
  record->x1 = std::min(fx1, fx2);
  record->x2 = std::max(fx1, fx2);
  record->y1 = std::max(fy1, fy2);
  record->y2 = std::min(fy1, fy2);
  return record;
}

MinList *pdfGetAnnotations(void *context, int pagenum) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Page *page = ctx->doc->getCatalog()->getPage(pagenum);
  Annots *annots = page ? page->getAnnots() : nullptr;
  if (!annots || annots->getAnnots().empty())
    return nullptr;
  MinList *list = newMinList();
  if (!list)
    return nullptr;
  for (Annot *annot : annots->getAnnots()) {
    pdfAnnotation *record = carriesText(annot) ? newAnnotation(page, annot) : nullptr;
    if (record)
      AddTail(list, &record->n);
  }
  return list;
}

void pdfFreeAnnotations(void *, MinList *annotations) {
  if (!annotations)
    return;
  while (MinNode *n = RemHead(annotations)) {
    auto *record = reinterpret_cast<pdfAnnotation *>(n);
    free(record->contents);
    free(record);
  }
  free(annotations);
}

pdfAttribute *pdfGetAttr(void *context, int property) {
  devicecontext *ctx = handle(context);
  HandleLock guard(ctx->lock);
  Object info = ctx->doc->getDocInfo();
  if (!info.isDict() || property != PDFATTR_TITLE)
    return nullptr;
  auto *attr = static_cast<pdfAttribute *>(calloc(1, sizeof(pdfAttribute)));
  if (!attr)
    return nullptr;
  Object title = info.dictLookup("Title");
  attr->type = PDFATTRTYPE_STRING;
  attr->value.s = title.isString() ? utf8FromTextString(title.getString()) : nullptr;
  return attr;
}

void pdfFreeAttr(void *, pdfAttribute *attr) {
  if (!attr)
    return;
  if (attr->type == PDFATTRTYPE_STRING)
    free(attr->value.s);
  free(attr);
}
