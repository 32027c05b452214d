// Tag lists: (tag, data) pairs ended by TAG_DONE. Data is pointer-wide. Lists belong to
// their callers; host::Tags builds one on the stack from variadic arguments.
#pragma once

#include <array>
#include <type_traits>

#include "host/exec/types.h"

typedef ULONG Tag;

struct TagItem {
  Tag ti_Tag;
  IPTR ti_Data;
};

#define TAG_DONE 0UL
#define TAG_END 0UL
#define TAG_IGNORE 1UL
#define TAG_MORE 2UL  // ti_Data is the next list
#define TAG_SKIP 3UL  // skip this and ti_Data more items
#define TAG_USER 0x80000000UL

// The next real item, following TAG_MORE and passing TAG_IGNORE/TAG_SKIP; NULL at the end.
struct TagItem *NextTagItem(struct TagItem **tagListPtr);
struct TagItem *FindTagItem(Tag tagValue, const struct TagItem *tagList);
IPTR GetTagData(Tag tagValue, IPTR defaultVal, const struct TagItem *tagList);

namespace host {

// Any tag argument as pointer-wide data: pointers as addresses, integers sign-extended.
template <class T>
IPTR TagData(T v) {
  if constexpr (std::is_null_pointer_v<T>)
    return 0;
  else if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<IPTR>(v);
  else if constexpr (std::is_enum_v<T>)
    return static_cast<IPTR>(static_cast<std::underlying_type_t<T>>(v));
  else
    return static_cast<IPTR>(v);
}

// A tag list from "tag, value, ..., TAG_DONE" (the closing TAG_DONE may be left out).
template <class... A>
auto Tags(A... args) {
  constexpr size_t n = sizeof...(A);
  std::array<TagItem, n / 2 + 1> items{};
  IPTR words[n + 1] = {TagData(args)...};
  for (size_t i = 0; i + 1 < n; i += 2)
    items[i / 2] = TagItem{static_cast<Tag>(words[i]), words[i + 1]};
  items[n / 2] = TagItem{TAG_DONE, 0};
  return items;
}

}  // namespace host
