// Notify.mui: the root of every toolkit object: attribute notifications, parent and user data.
// Notifications belong to their source object and end with it.
#pragma once

#include "host/mui/classes.h"

#define MUIA_Parent 0x80470001             // G: the group or window holding the object
#define MUIA_UserData 0x80470002           // ISG
#define MUIA_ApplicationObject 0x80470003  // G
#define MUIA_WindowObject 0x80470004       // G
#define MUIA_NoNotify 0x80470005           // S: TRUE makes this one set fire no notifications

#define MUIM_Notify 0x80470101         // attr, trigger, target, count, method words...
#define MUIM_Set 0x80470102            // attr, value
#define MUIM_NoNotifySet 0x8042216f    // attr, value
#define MUIM_KillNotify 0x80470103     // attr
#define MUIM_KillNotifyObj 0x80470104  // attr, target
#define MUIM_CallHook 0x80470105       // hook, words...

#define MUIV_EveryTime 0x45564552UL
#define MUIV_TriggerValue 0x54524947UL
#define MUIV_NotTriggerValue 0x544e5447UL
// Targets resolved when the notification fires
#define MUIV_Notify_Self ((Object *)1)
#define MUIV_Notify_Window ((Object *)2)
#define MUIV_Notify_Application ((Object *)3)
#define MUIV_Notify_Parent ((Object *)4)

struct MUIP_Notify {
  STACKED ULONG MethodID;
  STACKED ULONG TrigAttr;
  STACKED IPTR TrigVal;
  STACKED Object *DestObj;
  STACKED ULONG FollowParams;  // words that follow, method id included
  STACKED IPTR Params[1];      // method id, then its arguments
};
struct MUIP_Set {
  STACKED ULONG MethodID;
  STACKED ULONG Attr;
  STACKED IPTR Val;
};
#define MUIP_NoNotifySet MUIP_Set
struct MUIP_KillNotify {
  STACKED ULONG MethodID;
  STACKED ULONG TrigAttr;
};
struct MUIP_KillNotifyObj {
  STACKED ULONG MethodID;
  STACKED ULONG TrigAttr;
  STACKED Object *dest;
};
struct MUIP_CallHook {
  STACKED ULONG MethodID;
  STACKED struct Hook *Hook;
  STACKED IPTR Param1;
};

template <class V>
ULONG nnset(Object *obj, ULONG attr, V value) {
  return SetAttrs(obj, MUIA_NoNotify, TRUE, attr, value, TAG_DONE);
}

namespace host::mui {
IPTR NotifyDispatcher(struct IClass *cl, Object *obj, Msg msg);
}  // namespace host::mui
