// Tag lists built with the variadic helper, on 64-bit data.
#include <gtest/gtest.h>

#include "host/utility.h"

namespace {

// Checks that lookups and walks over a tag list obey its control tags, that the list builder
// closes a list by itself, and that a hook receives its own data and the message.
TEST(Tags, WalkFollowsMoreSkipAndIgnore) {
  static char text[] = "x";
  TagItem tail[] = {{TAG_USER + 9, 99}, {TAG_DONE, 0}};
  auto list = host::Tags(TAG_USER + 1, text, TAG_IGNORE, 0, TAG_SKIP, 1, TAG_USER + 2, 5,
                         TAG_USER + 3, -1, TAG_MORE, tail);
  EXPECT_EQ(GetTagData(TAG_USER + 1, 0, list.data()), reinterpret_cast<IPTR>(text));
  // TAG_SKIP with 1 passes over this one item, so the default of 7 comes back.
  EXPECT_EQ(GetTagData(TAG_USER + 2, 7, list.data()), 7u);  // skipped
  EXPECT_EQ(static_cast<LONG>(GetTagData(TAG_USER + 3, 0, list.data())), -1);
  EXPECT_EQ(GetTagData(TAG_USER + 9, 0, list.data()), 99u);
  EXPECT_EQ(FindTagItem(TAG_USER + 4, list.data()), nullptr);
  TagItem *walk = list.data();
  int seen = 0;
  while (NextTagItem(&walk))
    ++seen;
  // Control tags are not handed out, which leaves USER + 1, USER + 3 and, through TAG_MORE, USER +
  // 9.
  EXPECT_EQ(seen, 3);
}

TEST(Tags, ClosingDoneIsOptional) {
  auto a = host::Tags(TAG_USER, 1, TAG_DONE);
  auto b = host::Tags(TAG_USER, 1);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1].ti_Tag, TAG_DONE);
}

IPTR addData(Hook *h, APTR, APTR msg) {
  return reinterpret_cast<IPTR>(h->h_Data) + *static_cast<int *>(msg);
}

TEST(Hooks, CallHookPktPassesHookAndMessage) {
  Hook h{};
  h.h_Entry = addData;
  // The pointer field carries the plain number 40, to which the hook adds the message's 2.
  h.h_Data = reinterpret_cast<APTR>(40);
  int two = 2;
  EXPECT_EQ(CallHookPkt(&h, nullptr, &two), 42u);
}

}  // namespace
