/*
 * Times opening the document and rendering its page 1 as two separate spans, on a document handle
 * of its own; the page view lends just its layout box.
 */
#include "bridge.h"

#include "bench.h"
#include "engine/poppler.h"
#include "view/renderer_class.h"
#include "view/pageview_class.h"

namespace bench {

BridgeTimes bridgeAlone(const std::string &file, Object *pv) {
  using Clock = std::chrono::steady_clock;
  BridgeTimes t;
  auto start = Clock::now();
  void *doc = pdfNew(file.c_str());
  t.openMs = elapsedMs(start);
  if (!doc)
    return t;
  float w = pdfGetPageMediaWidth(doc, 1), h = pdfGetPageMediaHeight(doc, 1);
  float scale = rendererPageScale(static_cast<float>(xget(pv, MUIA_PageView_LayoutWidth)),
                                  static_cast<float>(xget(pv, MUIA_PageView_LayoutHeight)), w, h);
  // The clock restarts here, so reading the page size and working out the scale count in neither
  // span.
  start = Clock::now();
  pdfDisplayPageSlice(doc, 1, scale, 0, 0, 0, 0, -1, -1, -1, -1, documentviewCheckRenderAbort,
                      nullptr);
  t.renderMs = elapsedMs(start);
  pdfDelete(doc);
  return t;
}

}  // namespace bench
