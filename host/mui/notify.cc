// Notify.mui: notifications, parent, user data. Notifications fire synchronously after the
// subclasses handled the set, only for sets made on the object itself.
#include <cstdint>
#include <mutex>
#include <new>

#include "host/mui/data.h"

namespace host::mui {

namespace {

// The lock of an object's notifications and user data: held only while they are read or changed,
// never around a call, so that objects sharing one cannot block each other for long.
std::mutex &notesLock(const NotifyData *d) {
  static std::mutex locks[31];
  return locks[(reinterpret_cast<uintptr_t>(d) >> 4) % 31];
}

// The caller holds notesLock(d).
NotifyExtras &extrasOf(NotifyData *d) {
  if (!d->extras)
    d->extras = std::make_unique<NotifyExtras>();
  return *d->extras;
}

// Keeps each object's parent, user data and list of notifications, and answers the methods that
// work on them. A set stores the user data first, then compares its tags with the list and sends
// the stored message of each match. The list is read and changed under a mutex, which is released
// before a message goes out. Parent links form the chain that lookups of the window and the
// application climb.
IClass *notifyClass() {
  static IClass *cl = MUI_GetClass(MUIC_Notify);
  return cl;
}

Object *resolveTarget(Object *obj, Object *dest) {
  // The special targets are small constants, not objects, and must be replaced before a message is
  // sent.
  if (dest == MUIV_Notify_Self)
    return obj;
  if (dest == MUIV_Notify_Window)
    return reinterpret_cast<Object *>(xget(obj, MUIA_WindowObject));
  if (dest == MUIV_Notify_Application)
    return reinterpret_cast<Object *>(xget(obj, MUIA_ApplicationObject));
  if (dest == MUIV_Notify_Parent)
    return Parent(obj);
  return dest;
}

void fire(Object *obj, NotifyData *d, TagItem *tags) {
  if (GetTagData(MUIA_NoNotify, FALSE, tags))
    return;
  std::vector<Notification> due;
  TagItem *state = tags;
  {
    std::lock_guard<std::mutex> l(notesLock(d));
    if (!d->extras)
      return;
    while (TagItem *t = NextTagItem(&state)) {
      for (const Notification &n : d->extras->notes) {
        if (n.attr != t->ti_Tag)
          continue;
        if (n.trigger != MUIV_EveryTime && n.trigger != t->ti_Data)
          continue;
        Notification copy = n;
        for (IPTR &w : copy.words) {
          if (w == MUIV_TriggerValue)
            w = t->ti_Data;
          else if (w == MUIV_NotTriggerValue)
            w = !t->ti_Data;
        }
        due.push_back(std::move(copy));
      }
    }
  }
  for (Notification &n : due) {
    if (n.words.empty())
      continue;
    DoMethodA(resolveTarget(obj, n.dest), reinterpret_cast<Msg>(n.words.data()));
  }
}

IPTR addNotify(NotifyData *d, MUIP_Notify *m) {
  Notification n{m->TrigAttr, m->TrigVal, m->DestObj, {}};
  n.words.assign(m->Params, m->Params + m->FollowParams);
  std::lock_guard<std::mutex> l(notesLock(d));
  extrasOf(d).notes.push_back(std::move(n));
  return TRUE;
}

template <class Pred>
IPTR killNotify(NotifyData *d, Pred pred) {
  std::lock_guard<std::mutex> l(notesLock(d));
  if (d->extras)
    std::erase_if(d->extras->notes, pred);
  return TRUE;
}

IPTR get(Object *obj, NotifyData *d, opGet *m) {
  switch (m->opg_AttrID) {
    case MUIA_Parent:
      *m->opg_Storage = reinterpret_cast<IPTR>(d->parent.load());
      return TRUE;
    case MUIA_UserData: {
      std::lock_guard<std::mutex> l(notesLock(d));
      *m->opg_Storage = d->extras ? d->extras->userData : 0;
      return TRUE;
    }
    case MUIA_ApplicationObject:
    case MUIA_WindowObject: {
      Object *o = obj;
      while (o) {
        if (m->opg_AttrID == MUIA_WindowObject ? IsWindow(o)
                                               : IsInstanceOf(o, MUI_GetClass(MUIC_Application)))
          break;
        o = Parent(o);
      }
      *m->opg_Storage = reinterpret_cast<IPTR>(o);
      return TRUE;
    }
  }
  return FALSE;
}

void set(NotifyData *d, TagItem *tags) {
  TagItem *state = tags;
  while (TagItem *t = NextTagItem(&state)) {
    if (t->ti_Tag != MUIA_UserData)
      continue;
    std::lock_guard<std::mutex> l(notesLock(d));
    if (t->ti_Data || d->extras)
      extrasOf(d).userData = t->ti_Data;
  }
}

}  // namespace

NotifyData *Notify(Object *obj) {
  return static_cast<NotifyData *>(INST_DATA(notifyClass(), obj));
}
void SetParent(Object *obj, Object *parent) {
  Notify(obj)->parent.store(parent);
}
Object *Parent(Object *obj) {
  return obj ? Notify(obj)->parent.load() : nullptr;
}

IPTR NotifyDispatcher(IClass *cl, Object *obj, Msg msg) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o)
        return 0;
      auto *d = new (INST_DATA(cl, o)) NotifyData{};
      InitSemaphore(&d->sem);
      set(d, reinterpret_cast<opSet *>(msg)->ops_AttrList);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE: {
      ForgetPushesOf(obj);
      // Built by placement new, the data needs its destructor called by hand, before the
      // superclass releases the memory it lies in.
      static_cast<NotifyData *>(INST_DATA(cl, obj))->~NotifyData();
      return DoSuperMethodA(cl, obj, msg);
    }
    case OM_SET: {
      auto *m = reinterpret_cast<opSet *>(msg);
      auto *d = static_cast<NotifyData *>(INST_DATA(cl, obj));
      set(d, m->ops_AttrList);
      if (m->ops_GInfo != kForwardedSet)
        fire(obj, d, m->ops_AttrList);
      return TRUE;
    }
    case OM_GET:
      return get(obj, static_cast<NotifyData *>(INST_DATA(cl, obj)),
                 reinterpret_cast<opGet *>(msg));
    case MUIM_Notify:
      return addNotify(static_cast<NotifyData *>(INST_DATA(cl, obj)),
                       reinterpret_cast<MUIP_Notify *>(msg));
    case MUIM_KillNotify: {
      ULONG attr = reinterpret_cast<MUIP_KillNotify *>(msg)->TrigAttr;
      return killNotify(static_cast<NotifyData *>(INST_DATA(cl, obj)),
                        [&](const Notification &n) { return n.attr == attr; });
    }
    case MUIM_KillNotifyObj: {
      auto *m = reinterpret_cast<MUIP_KillNotifyObj *>(msg);
      // Targets are compared as registered: one added with MUIV_Notify_Self is found by that
      // constant, not by the object's address.
      return killNotify(static_cast<NotifyData *>(INST_DATA(cl, obj)), [&](const Notification &n) {
        return n.attr == m->TrigAttr && n.dest == m->dest;
      });
    }
    case MUIM_Set: {
      auto *m = reinterpret_cast<MUIP_Set *>(msg);
      return SetAttrs(obj, m->Attr, m->Val, TAG_DONE);
    }
    // This is an ordinary set, so subclasses still see the value; the extra tag makes fire return
    // early.
    case MUIM_NoNotifySet: {
      auto *m = reinterpret_cast<MUIP_Set *>(msg);
      return SetAttrs(obj, MUIA_NoNotify, TRUE, m->Attr, m->Val, TAG_DONE);
    }
    case MUIM_CallHook: {
      auto *m = reinterpret_cast<MUIP_CallHook *>(msg);
      return CallHookPkt(m->Hook, obj, &m->Param1);
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
