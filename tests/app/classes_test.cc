// The class table: the program's classes all made and deleted, again and again, and a class
// that fails deletes only the classes before it, in reverse.
#include "app/classes.h"

#include <gtest/gtest.h>

#include <vector>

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

namespace {

TEST(Classes, ProgramTableIsMadeAndDeletedRepeatedly) {
  // The second round shows that deleting leaves the table fit to be made again.
  for (int round = 0; round < 2; round++) {
    ASSERT_EQ(createClasses(), -1);
    // The table ends at the entry without an init function. done is 1 while a class exists and 0
    // once it is deleted.
    for (auto *entry = classinitialization_functions; entry->initfunc; entry++)
      EXPECT_EQ(entry->done, 1);
    deleteClasses();
    for (auto *entry = classinitialization_functions; entry->initfunc; entry++)
      EXPECT_EQ(entry->done, 0);
  }
}

// One class's two getters: get for the class that objects are made of, root for the custom class
// around it.
struct ClassFunctions {
  const char *name;
  Class *(*get)(void);
  struct MUI_CustomClass *(*root)(void);
};

// Pastes the two getter names together, so CLASS(LayClass) gives "LayClass", getLayClass and
// getLayClassroot. A class can be listed only if both functions are spelled that way.
#define CLASS(name)                   \
  ClassFunctions {                    \
#name, get##name, get##name##root \
  }

// Kept by hand beside the program's own table: a class that isn't entered here goes unchecked by
// the test below.
const ClassFunctions programClasses[] = {CLASS(RendererClass),
                                         CLASS(AnnotationClass),
                                         CLASS(LayClass),
                                         CLASS(SearchClass),
                                         CLASS(TitleClass),
                                         CLASS(ToolbarClass),
                                         CLASS(ContinuousLayoutClass),
                                         CLASS(ContinuousDynamicLayoutClass),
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
                                         CLASS(LoggerClass)};

// Each class hands out the custom class it made, whose class objects are made of, and nothing
// once deleted; the dynamic continuous layout is built on the layout class.
TEST(Classes, EachHandsOutTheCustomClassItMade) {
  ASSERT_EQ(createClasses(), -1);
  for (const ClassFunctions &c : programClasses) {
    SCOPED_TRACE(c.name);
    // An assertion rather than an expectation, because the next line dereferences the result.
    ASSERT_NE(c.root(), nullptr);
    EXPECT_EQ(c.root()->mcc_Class, c.get());
  }
  EXPECT_EQ(getContinuousDynamicLayoutClassroot()->mcc_Super, getLayClass());
  deleteClasses();
  for (const ClassFunctions &c : programClasses)
    EXPECT_EQ(c.root(), nullptr) << c.name;
}

// A table of five recording classes; the class at `failing` cannot be made.
std::vector<int> made, deleted;
// The place whose init fails. -1 matches no place, so every class can be made.
int failing = -1;

// The place is a template argument because the table holds plain function pointers, which can't
// carry a number. A failing init records nothing, so made lists successes only.
template <int Place>
ULONG init() {
  if (Place == failing)
    return FALSE;
  made.push_back(Place);
  return TRUE;
}

template <int Place>
void end() {
  deleted.push_back(Place);
}

class FailingPlace : public testing::TestWithParam<int> {
 protected:
  // The records are globals shared by all tests here, so each case has to start by emptying them.
  void SetUp() override {
    made.clear();
    deleted.clear();
    failing = GetParam();
  }
  // A member, so each case gets a fresh table with done at 0. The sixth entry, without functions,
  // ends it.
  classinitialization_function table[6] = {{init<0>, end<0>, 0}, {init<1>, end<1>, 0},
                                           {init<2>, end<2>, 0}, {init<3>, end<3>, 0},
                                           {init<4>, end<4>, 0}, {nullptr, nullptr, 0}};
};

// With k = 2, places 0 and 1 are made, place 2 fails and createClasses returns 2 after deleting 1,
// then 0. With k = 0 both records stay empty.
TEST_P(FailingPlace, DeletesThePlacesBeforeItInReverse) {
  const int k = GetParam();
  EXPECT_EQ(createClasses(table), k);
  std::vector<int> before, reverse;
  for (int place = 0; place < k; place++)
    before.push_back(place);
  reverse.assign(before.rbegin(), before.rend());
  EXPECT_EQ(made, before);
  EXPECT_EQ(deleted, reverse);
  // The failed createClasses has already undone its work, so this call must not run any end
  // function a second time.
  deleteClasses(table);  // nothing left to delete
  EXPECT_EQ(deleted, reverse);
}

// The first, a middle and the last of the five places.
INSTANTIATE_TEST_SUITE_P(Places, FailingPlace, testing::Values(0, 2, 4));

TEST(Classes, AllMadeAreDeletedFromTheEnd) {
  made.clear();
  deleted.clear();
  // No fixture resets the globals for this test. A place left over from FailingPlace, such as 2,
  // would make init<2> fail here.
  failing = -1;
  classinitialization_function table[] = {
      {init<0>, end<0>, 0}, {init<1>, end<1>, 0}, {init<2>, end<2>, 0}, {nullptr, nullptr, 0}};
  EXPECT_EQ(createClasses(table), -1);
  deleteClasses(table);
  // Classes go in the reverse of the order they were made in, so one built on an earlier class is
  // deleted before it.
  EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0}));
}

}  // namespace
