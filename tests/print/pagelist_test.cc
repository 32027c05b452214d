// The page-list gadget: parsing the typed list and walking it both ways.
#include "printing_test.h"

#include "print/pagenumberclass.h"

namespace {

// Owns one gadget and drives it as the dialog does: text goes into its string field, first()
// parses it and sets the direction, and walk() then takes the pages one by one.
struct PageList {
  Object *obj;
  explicit PageList(LONG max) {
    obj = NewObject(getQIRONumberGeneratorClass(), nullptr, TAG_DONE);
    SetAttrs(obj, MUIA_QIRONumberGenerator_Max, max, TAG_DONE);
  }
  ~PageList() { MUI_DisposeObject(obj); }
  // The string field is the first child of the group, found by stepping once from the head of the
  // child list.
  Object *field() const {
    auto *kids = reinterpret_cast<MinList *>(xget(obj, MUIA_Group_ChildList));
    Object *state = reinterpret_cast<Object *>(kids->mlh_Head);
    return NextObject(&state);
  }
  void type(const char *text) const { set(field(), MUIA_String_Contents, text); }
  std::string text() const {
    return reinterpret_cast<const char *>(xget(field(), MUIA_String_Contents));
  }
  // Starts a new walk and returns how many pages it will yield. The result is narrowed to LONG so
  // that a negative value keeps its sign.
  LONG first(bool reverse) const {
    return LONG(DoMethod(obj, MUIM_QIRONumberGeneratorFirst, reverse ? 1 : 0));
  }
  // Needs a call of first() before it. It collects pages until -1; the guard turns a generator
  // that never ends into a test failure instead of a hang.
  std::vector<int> walk() const {
    std::vector<int> pages;
    for (int guard = 0; guard < 100000; guard++) {
      LONG p = LONG(DoMethod(obj, MUIM_QIRONumberGeneratorNext));
      if (p == -1)
        return pages;
      pages.push_back(int(p));
    }
    ADD_FAILURE() << "no end";
    return pages;
  }
};

// Only the forward order is listed; the backward one is derived from it by reversal.
struct Case {
  const char *text;
  LONG max;
  std::vector<int> forwards;
};

TEST(PageList, YieldsTheTypedPagesBothWaysAndCountsThem) {
  // A single number above the maximum is cut to it, so 9 of 8 gives 8, but the range 15-20 of 10
  // lies wholly outside and vanishes. A reversed range is put in order, and "4-" gives 1 to 4, not
  // 4 to 10. Duplicates are kept and counted.
  const Case cases[] = {
      {"1-3,5", 10, {1, 2, 3, 5}},
      {"5-3", 10, {3, 4, 5}},
      {"4-4", 10, {4}},
      {"2, 7 ,9", 8, {2, 7, 8}},
      {"1-20", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {",,3,,", 10, {3}},
      {"", 10, {}},
      {"2,2", 10, {2, 2}},
      // Items outside 1..max are cut to it or dropped, never yielded.
      {"-3", 10, {1, 2, 3}},
      {"4-", 10, {1, 2, 3, 4}},
      {"0,15-20,3", 10, {3}},
      {"x, ,9-1000000000000", 10, {9, 10}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    PageList list(c.max);
    list.type(c.text);
    EXPECT_EQ(list.first(false), LONG(c.forwards.size()));
    EXPECT_EQ(list.walk(), c.forwards);
    // The whole return value is compared here, so the expected -1 is widened from LONG with its
    // sign.
    EXPECT_EQ(DoMethod(list.obj, MUIM_QIRONumberGeneratorNext),
              IPTR(LONG(-1)));  // stays at its end
    std::vector<int> backwards(c.forwards.rbegin(), c.forwards.rend());
    EXPECT_EQ(list.first(true), LONG(c.forwards.size()));
    EXPECT_EQ(list.walk(), backwards);
  }
}

TEST(PageList, TheRangeAttributesWriteTheText) {
  PageList list(999);
  // A new gadget shows an empty range, whatever its maximum. Each attribute then rewrites the text
  // and keeps the other end as it was.
  EXPECT_EQ(list.text(), "1 - 0");
  SetAttrs(list.obj, MUIA_QIRONumberGenerator_Last, 9, TAG_DONE);
  SetAttrs(list.obj, MUIA_QIRONumberGenerator_First, 2, TAG_DONE);
  EXPECT_EQ(list.text(), "2 - 9");
  SetAttrs(list.obj, MUIA_QIRONumberGenerator_Last, 7, TAG_DONE);
  EXPECT_EQ(list.text(), "2 - 7");
  // Both ends count: 2 to 7 are six pages.
  EXPECT_EQ(list.first(false), 6);
}

TEST(PageList, AVeryLongListIsCutNotOverrun) {
  PageList list(5);
  std::string text;
  // Every item is page 1, which lies within the maximum of 5, so no item is dropped for its value
  // and the cut alone limits the count.
  for (int i = 0; i < 3000; i++)
    text += "1,";
  list.type(text.c_str());
  const LONG count = list.first(false);
  EXPECT_EQ(count, 512);  // the first 1023 characters hold 512 fields
  // The walk has to stop at the same cut as the count, or the two would disagree.
  EXPECT_EQ(LONG(list.walk().size()), count);
}

}  // namespace
