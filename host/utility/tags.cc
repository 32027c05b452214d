// Tag list walking.
#include "host/utility/tags.h"

// Walks tag lists with the caller's pointer as the cursor: it is left after the item returned, or
// NULL at the end, so a further call returns NULL again. The lookups below are built on this walk.
TagItem *NextTagItem(TagItem **tagListPtr) {
  TagItem *t = *tagListPtr;
  while (t) {
    switch (t->ti_Tag) {
      case TAG_DONE:
        *tagListPtr = nullptr;
        return nullptr;
      case TAG_MORE:
        t = reinterpret_cast<TagItem *>(t->ti_Data);
        break;
      case TAG_IGNORE:
        ++t;
        break;
      case TAG_SKIP:
        // With ti_Data 2 this moves three items on: the skip item itself and two more.
        t += t->ti_Data + 1;
        break;
      default:
        *tagListPtr = t + 1;
        return t;
    }
  }
  *tagListPtr = nullptr;
  return nullptr;
}

TagItem *FindTagItem(Tag tagValue, const TagItem *tagList) {
  TagItem *walk = const_cast<TagItem *>(tagList);
  while (TagItem *t = NextTagItem(&walk))
    if (t->ti_Tag == tagValue)
      return t;
  return nullptr;
}

IPTR GetTagData(Tag tagValue, IPTR defaultVal, const TagItem *tagList) {
  TagItem *t = FindTagItem(tagValue, tagList);
  return t ? t->ti_Data : defaultVal;
}
