// The page-list gadget, QIRONumberGeneratorClass: the print dialog's "Manual Selection" field
// of pages and ranges ("1-3,5") with its iterator. First parses the text into items and
// rewinds; Next walks them, forwards or backwards. First and Next come from the print process while
// the user may type, so the gadget keeps its own copy of the text and guards it and the items with
// a mutex.
#include "print/pagenumberclass.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

#define MUIA_QIRONumberGenerator_Text \
  QIRO_ATTR(kQIRONumberGenerator, 5)  // S: the field's text as it changes

constexpr size_t kMaxText = 1023;
constexpr size_t kMaxItems = 1023;

enum { ITEM_END = 0, ITEM_PAGE = 1, ITEM_RANGE = 2 };

struct PageNumberItem {
  int8_t type;
  int32_t min;
  int32_t max;
  int32_t page_number;
};

struct State {
  std::mutex lock;
  std::string text;  // the field's text
  bool reverse = false;
  int32_t end = 0, max = 999999999, min = 1;
  int32_t pos = 0, sub_pos = -1;
  std::vector<PageNumberItem> items;  // without the end item
};

struct Data {
  Object *str_pages;
  State *s;
};

State &state(IClass *cl, Object *obj) {
  return *static_cast<Data *>(INST_DATA(cl, obj))->s;
}

// The number the field's leading blanks and digits (and an optional minus) form; 0 without digits.
int32_t number(const char *p) {
  long long v = std::strtoll(p, nullptr, 10);
  return v > 999999999 ? 999999999 : v < -999999999 ? -999999999 : static_cast<int32_t>(v);
}

// One field of the list, cut to pages 1 to max; FALSE when nothing of it lies in that span.
bool parseField(const std::string &field, int32_t max, PageNumberItem *item) {
  // A field reads from its start ("-5" is -5) and, with a minus, up to the number after it.
  const size_t dash = field.find('-');
  int32_t lo = number(field.c_str());
  int32_t hi = dash == std::string::npos ? lo : number(field.c_str() + dash + 1);
  if (dash == std::string::npos && lo > max)
    lo = hi = max;  // a single page above the last one is the last one
  if (lo > hi)
    std::swap(lo, hi);
  if (lo < 1)
    lo = 1;
  if (hi > max)
    hi = max;
  if (lo > hi)
    return false;
  *item = lo == hi ? PageNumberItem{ITEM_PAGE, 0, 0, lo} : PageNumberItem{ITEM_RANGE, lo, hi, 0};
  return true;
}

LONG first(State &s, LONG reverse) {
  std::lock_guard<std::mutex> g(s.lock);
  std::string buffer = s.text.substr(0, kMaxText);
  s.items.clear();
  LONG count = 0;
  size_t start = 0;
  while (start <= buffer.size() && s.items.size() < kMaxItems) {
    size_t comma = buffer.find(',', start);
    if (comma == std::string::npos)
      comma = buffer.size();
    const std::string field = buffer.substr(start, comma - start);
    PageNumberItem item;
    if (field.find_first_not_of(' ') != std::string::npos && parseField(field, s.max, &item)) {
      s.items.push_back(item);
      count += item.type == ITEM_PAGE ? 1 : item.max - item.min + 1;
    }
    start = comma + 1;
  }
  s.sub_pos = -1;
  s.reverse = reverse == 1;
  s.pos = s.reverse ? static_cast<int32_t>(s.items.size()) - 1 : 0;
  return count;
}

LONG next(State &s) {
  std::lock_guard<std::mutex> g(s.lock);
  if (s.pos < 0 || s.pos >= static_cast<int32_t>(s.items.size()))
    return -1;
  const PageNumberItem &it = s.items[static_cast<size_t>(s.pos)];
  const int32_t dir = s.reverse ? -1 : 1;
  if (it.type == ITEM_PAGE) {
    s.pos += dir;
    return it.page_number;
  }
  const int32_t from = s.reverse ? it.max : it.min, to = s.reverse ? it.min : it.max;
  if (s.sub_pos == -1) {
    s.sub_pos = from;
    return from;
  }
  s.sub_pos += dir;
  if (s.sub_pos != to)
    return s.sub_pos;
  s.pos += dir;
  s.sub_pos = -1;
  return to;
}

void writeRange(Data *d) {
  char text[32];
  std::snprintf(text, sizeof text, "%d - %d", static_cast<int>(d->s->min),
                static_cast<int>(d->s->end));
  SetAttrs(d->str_pages, MUIA_String_Contents, text, TAG_DONE);
}

IPTR mNew(IClass *cl, Object *obj, opSet *msg) {
  Object *str = MUI_NewObject(MUIC_String, MUIA_Frame, MUIV_Frame_String, MUIA_String_Accept,
                              "0123456789-, ", TAG_DONE);
  if (!str)
    return 0;
  obj = DoSuperNew(cl, obj, MUIA_Group_Child, str, TAG_MORE, msg->ops_AttrList);
  if (!obj)
    return 0;
  auto *d = static_cast<Data *>(INST_DATA(cl, obj));
  d->str_pages = str;
  d->s = new State;
  d->s->min =
      static_cast<int32_t>(GetTagData(MUIA_QIRONumberGenerator_First, 1, msg->ops_AttrList));
  d->s->max =
      static_cast<int32_t>(GetTagData(MUIA_QIRONumberGenerator_Last, 999999999, msg->ops_AttrList));
  DoMethod(str, MUIM_Notify, MUIA_String_Contents, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_QIRONumberGenerator_Text, MUIV_TriggerValue);
  char text[32];
  std::snprintf(text, sizeof text, "1 - %d", static_cast<int>(d->s->end));
  SetAttrs(str, MUIA_String_Contents, text, TAG_DONE);
  return reinterpret_cast<IPTR>(obj);
}

IPTR mSet(IClass *cl, Object *obj, opSet *msg) {
  auto *d = static_cast<Data *>(INST_DATA(cl, obj));
  TagItem *tags = msg->ops_AttrList;
  while (TagItem *t = NextTagItem(&tags)) {
    switch (t->ti_Tag) {
      case MUIA_QIRONumberGenerator_First:
        d->s->min = static_cast<int32_t>(t->ti_Data);
        writeRange(d);
        break;
      case MUIA_QIRONumberGenerator_Last:
        d->s->end = static_cast<int32_t>(t->ti_Data);
        writeRange(d);
        break;
      case MUIA_QIRONumberGenerator_Max: {
        std::lock_guard<std::mutex> g(d->s->lock);
        d->s->max = static_cast<int32_t>(t->ti_Data);
        break;
      }
      case MUIA_QIRONumberGenerator_Text: {
        std::lock_guard<std::mutex> g(d->s->lock);
        d->s->text = t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : "";
        break;
      }
    }
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

DISPATCHER(NumberGeneratorDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
      delete static_cast<Data *>(INST_DATA(cl, obj))->s;
      break;
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<opSet *>(msg));
    case MUIM_QIRONumberGeneratorFirst:
      return static_cast<IPTR>(
          first(state(cl, obj), reinterpret_cast<MUIP_QIRONumberGeneratorFirst *>(msg)->reverse));
    case MUIM_QIRONumberGeneratorNext:
      return static_cast<IPTR>(next(state(cl, obj)));
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot numberClass("QIRONumberGeneratorClass", MUIC_Group, sizeof(Data),
                                       NumberGeneratorDispatcher);

}  // namespace

ULONG create_QIRONumberGeneratorClass(void) {
  return numberClass.Create();
}
void delete_QIRONumberGeneratorClass(void) {
  numberClass.Delete();
}
Class *getQIRONumberGeneratorClass(void) {
  return numberClass.Get();
}
struct MUI_CustomClass *getQIRONumberGeneratorClassroot(void) {
  return numberClass.Custom();
}
