// The class table and its walk. The shell's own classes take their places in the table
// beside these, so the order stays the one the program needs.
#include "app/classes.h"

#include "app/application.h"
#include "app/logger_class.h"
#include "app/settings_class.h"
#include "app/title_class.h"
#include "app/window.h"

#include "print/arrowstring_class.h"
#include "print/pagenumberclass.h"
#include "print/printer.h"
#include "view/annotation_class.h"
#include "view/continuouslayout_class.h"
#include "view/documentview_class.h"
#include "view/lay_class.h"
#include "view/outlineview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "view/search_class.h"
#include "view/singlepagelayout_class.h"
#include "view/thumbnaillist_class.h"
#include "view/toolbar_class.h"

// Two walks share this table. createClasses goes forward, calling each create function and marking
// the place as done; deleteClasses goes backward and calls the delete function of marked places
// only. The done marks are the only state between them, so a table that was built halfway is torn
// down by the same code as a full one.
#define CLASS(name) \
  { create_##name, delete_##name, 0 }

struct classinitialization_function classinitialization_functions[] = {
    CLASS(RendererClass),
    CLASS(AnnotationClass),
    CLASS(LayClass),
    CLASS(SearchClass),
    CLASS(TitleClass),
    CLASS(ToolbarClass),
    CLASS(ContinuousLayoutClass),
    CLASS(ContinuousDynamicLayoutClass),  // built on LayClass
    CLASS(SinglePageLayoutClass),
    CLASS(PageViewClass),
    CLASS(OutlineViewClass),
    CLASS(DocumentViewClass),
    CLASS(ThumbnailListClass),
    CLASS(QIROSettingsClass),
    CLASS(QIROWindowClass),
    CLASS(QIROTitleButtonClass),
    CLASS(ArrowStringClass),
    CLASS(QIRONumberGeneratorClass),
    CLASS(QIROPrinterClass),
    CLASS(QIROClass),
    CLASS(LoggerClass),
    {nullptr, nullptr, 0},
};

LONG createClasses(struct classinitialization_function *table) {
  for (LONG place = 0; table[place].initfunc; place++) {
    if (!table[place].initfunc()) {
      // The failing place is still unmarked here. If place 3 fails, places 2, 1 and 0 are deleted
      // in that order and 3 is returned.
      deleteClasses(table);
      return place;
    }
    table[place].done = 1;
  }
  return -1;
}

void deleteClasses(struct classinitialization_function *table) {
  LONG end = 0;
  while (table[end].initfunc)
    end++;
  // The test reads end before the decrement: with 21 classes the body runs for 20 down to 0.
  while (end-- > 0) {
    if (table[end].done)
      table[end].endfunc();
    // With the mark cleared, a second call deletes nothing twice, and createClasses can fill the
    // table again.
    table[end].done = 0;
  }
}
