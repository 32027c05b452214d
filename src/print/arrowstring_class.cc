// The arrow-string gadget. The value lives in the digit field; the gadget mirrors it as its
// own MUIA_String_Integer: every change of the field's text sets that attribute on the
// gadget (so notifications on it fire), and a set of it writes the field.
#include "print/arrowstring_class.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Private to this file, so its number must stay clear of 1 to 3 in the header. The field's
// notification from mNew sends it and mSet consumes it.
#define MUIA_ArrowString_Text QIRO_ATTR(kArrowString, 4)  // S: the field's text as it changes

constexpr LONG kMaxLen = 5;        // the field's buffer: four digits and the terminator
constexpr ULONG kMaxValue = 9999;  // the largest number four digits hold

struct Data {
  Object *ST_Number;
  Object *BT_Increase;
  Object *BT_Decrease;
  ULONG Step;
  ULONG Min;
  ULONG value;  // the field's number as last seen
};

Object *arrowButton(ULONG image) {
  return MUI_NewObject(MUIC_Image, MUIA_Frame, MUIV_Frame_ImageButton, MUIA_InputMode,
                       MUIV_InputMode_RelVerify, MUIA_Image_Spec, image, MUIA_Image_FreeVert, TRUE,
                       MUIA_Background, MUII_ButtonBack, TAG_DONE);
}

// Reads the live text rather than the stored number. An emptied field counts as 0, and since the
// field accepts digits alone, no sign reaches strtoul.
ULONG fieldValue(Data *d) {
  auto *text = reinterpret_cast<const char *>(xget(d->ST_Number, MUIA_String_Contents));
  return text ? static_cast<ULONG>(std::strtoul(text, nullptr, 10)) : 0;
}

void writeField(Data *d, ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  set(d->ST_Number, MUIA_String_Contents, text);
}

IPTR mNew(IClass *cl, Object *obj, opSet *msg) {
  Object *str = MUI_NewObject(MUIC_String, MUIA_Frame, MUIV_Frame_String, MUIA_CycleChain, 1,
                              MUIA_String_Accept, "0123456789", MUIA_String_MaxLen, kMaxLen,
                              MUIA_FixWidthTxt, "123456", MUIA_String_Format,
                              MUIV_String_Format_Right, MUIA_String_Contents, "1", TAG_DONE);
  Object *up = arrowButton(MUII_ArrowUp);
  Object *down = arrowButton(MUII_ArrowDown);
  if (!str || !up || !down) {
    MUI_DisposeObject(str);
    MUI_DisposeObject(up);
    MUI_DisposeObject(down);
    return 0;
  }
  // From here the children belong to the group, which is why the dispatcher has no OM_DISPOSE
  // case. Instance data exists only once this call has succeeded.
  obj = DoSuperNew(cl, obj, MUIA_Group_Horiz, TRUE, MUIA_Group_HorizSpacing, 0, MUIA_Group_Child,
                   str, MUIA_Group_Child, up, MUIA_Group_Child, down, TAG_MORE, msg->ops_AttrList);
  if (!obj)
    return 0;
  auto *d = static_cast<Data *>(INST_DATA(cl, obj));
  d->ST_Number = str;
  d->BT_Increase = up;
  d->BT_Decrease = down;
  d->Step = static_cast<ULONG>(GetTagData(MUIA_ArrowString_Step, 1, msg->ops_AttrList));
  d->Min = static_cast<ULONG>(GetTagData(MUIA_ArrowString_Min, 1, msg->ops_AttrList));
  // Matches the "1" the field was created with, so the two agree before the first notification.
  d->value = 1;
  // MUIA_Timer triggers repeatedly while a button is held, so holding an arrow keeps stepping.
  DoMethod(up, MUIM_Notify, MUIA_Timer, MUIV_EveryTime, obj, 1, MUIM_ArrowString_Increase);
  DoMethod(down, MUIM_Notify, MUIA_Timer, MUIV_EveryTime, obj, 1, MUIM_ArrowString_Decrease);
  DoMethod(str, MUIM_Notify, MUIA_String_Acknowledge, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_ArrowString_Changed, TRUE);
  DoMethod(str, MUIM_Notify, MUIA_String_Contents, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_ArrowString_Text, MUIV_TriggerValue);
  // Must follow the notifications: writing the field makes mSet run and bring d->value up to date.
  // A 0 looks the same as a missing tag and leaves the "1" in place.
  if (ULONG v = static_cast<ULONG>(GetTagData(MUIA_String_Integer, 0, msg->ops_AttrList)))
    writeField(d, v);
  return reinterpret_cast<IPTR>(obj);
}

// Field and attribute each update the other, and comparing with d->value ends the loop. Typing 12
// over 1 sends the text tag; 12 differs from 1, so the integer is set; that nested call stores 12,
// finds the field already showing it and writes nothing.
IPTR mSet(IClass *cl, Object *obj, opSet *msg) {
  auto *d = static_cast<Data *>(INST_DATA(cl, obj));
  TagItem *tags = msg->ops_AttrList;
  while (TagItem *t = NextTagItem(&tags)) {
    switch (t->ti_Tag) {
      case MUIA_ArrowString_Text:
        // The field changed: it becomes the gadget's number, told to its watchers.
        t->ti_Tag = TAG_IGNORE;
        // Compares numbers, not text: going from "7" to "07" notifies nobody.
        if (fieldValue(d) != d->value)
          set(obj, MUIA_String_Integer, fieldValue(d));
        break;
      case MUIA_String_Integer:
        // Changed in the tag itself, so the superclass and the watchers get the cut number too:
        // 12000 arrives as 9999.
        t->ti_Data = std::min<IPTR>(t->ti_Data, kMaxValue);  // what the field can show
        // Stored before the field is written, because the write comes back as a text change and
        // has to find the numbers equal.
        d->value = static_cast<ULONG>(t->ti_Data);
        if (fieldValue(d) != d->value)
          writeField(d, d->value);
        break;
    }
  }
  // The superclass fires the notifications, by now with the field up to date.
  // MUIA_ArrowString_Changed has no case above and relies on this call alone.
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

IPTR mGet(IClass *cl, Object *obj, opGet *msg) {
  auto *d = static_cast<Data *>(INST_DATA(cl, obj));
  switch (msg->opg_AttrID) {
    case MUIA_ArrowString_Changed:
      return TRUE;
    case MUIA_String_Integer:
      *msg->opg_Storage = fieldValue(d);
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// At a limit it returns before setting anything, so no watcher hears of it. Otherwise the number
// is set before Changed, so a watcher of Changed reads the new one. Counting up from 9998 by 5
// stops at 9999.
IPTR step(IClass *cl, Object *obj, bool up) {
  auto *d = static_cast<Data *>(INST_DATA(cl, obj));
  const ULONG value = fieldValue(d);
  if (up ? value >= kMaxValue : value <= d->Min)
    return 0;
  set(obj, MUIA_String_Integer,
      up ? std::min<ULONG>(value + d->Step, kMaxValue) : value - std::min(value, d->Step));
  set(obj, MUIA_ArrowString_Changed, TRUE);
  return 0;
}

DISPATCHER(ArrowStringDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<opGet *>(msg));
    case MUIM_ArrowString_Increase:
      return step(cl, obj, true);
    case MUIM_ArrowString_Decrease:
      return step(cl, obj, false);
  }
  return DoSuperMethodA(cl, obj, msg);
}

// The superclass given here must remain a group, since mNew passes group attributes and children
// to it.
host::mui::CustomClassSlot arrowClass("ArrowStringClass", MUIC_Group, sizeof(Data),
                                      ArrowStringDispatcher);

}  // namespace

ULONG create_ArrowStringClass(void) {
  return arrowClass.Create();
}
void delete_ArrowStringClass(void) {
  arrowClass.Delete();
}
Class *getArrowStringClass(void) {
  return arrowClass.Get();
}
struct MUI_CustomClass *getArrowStringClassroot(void) {
  return arrowClass.Custom();
}
