// Hostile documents in a document view: every page in sight ends with its pixels or refused
// by the render process, and a refused page stays blank.
#include "tests/view/view_test.h"

#include "engine/poppler.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/hostile_fixtures.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"

#include <algorithm>
#include <cctype>

namespace view_test {
namespace {

class HostileView : public ViewTest,
                    public ::testing::WithParamInterface<fixtures::HostileDocument> {};

bool settled(Object *pv) {
  return hasPixels(pv) || xget(pv, MUIA_PageView_Refused);
}

TEST_P(HostileView, EveryPageInSightSettles) {
  file = (dir / (GetParam().name + ".pdf")).string();
  fixtures::writeFile(file, GetParam().bytes);
  Object *view = makeView(1, SCALING_FITWIDTH);
  if (!view)
    return;  // a document the bridge cannot open makes no view
  Screen screen(view, 640, 480);
  int pages =
      std::min(pdfGetPagesNum(reinterpret_cast<void *>(xget(view, MUIA_DocumentView_Document))), 8);
  auto inSight = [&](int p) { return (_flags(pageView(view, p)) & MADF_SHOWN) != 0; };
  screen.runUntil([&] {
    for (int p = 1; p <= pages; p++)
      if (inSight(p) && !settled(pageView(view, p)))
        return false;
    return true;
  });
  for (int p = 1; p <= pages; p++) {
    Object *pv = pageView(view, p);
    if (xget(pv, MUIA_PageView_Refused)) {
      EXPECT_FALSE(hasPixels(pv)) << "page " << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, HostileView, ::testing::ValuesIn(fixtures::hostileDocuments()),
                         [](const auto &info) {
                           std::string name = info.param.name;
                           for (char &c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace view_test
