// Toolkit classes by name, custom classes and the everyday calls on objects. A custom class
// belongs to its maker until MUI_DeleteCustomClass; objects as in host/intuition.h.
#pragma once

#include <type_traits>

#include "host/intuition.h"

#define MUIC_Notify "Notify.mui"
#define MUIC_Area "Area.mui"
#define MUIC_Group "Group.mui"
#define MUIC_Virtgroup "Virtgroup.mui"
#define MUIC_Scrollgroup "Scrollgroup.mui"
#define MUIC_Window "Window.mui"
#define MUIC_Application "Application.mui"
#define MUIC_Process "Process.mui"

struct Library;

struct MUI_CustomClass {
  APTR mcc_UserData;
  struct Library *mcc_UtilityBase;
  struct Library *mcc_DOSBase;
  struct Library *mcc_GfxBase;
  struct Library *mcc_IntuitionBase;
  struct IClass *mcc_Super;
  struct IClass *mcc_Class;
};

// The superclass is supermcc's class when given, else the built-in or public class supername.
// NULL when the superclass is unknown.
struct MUI_CustomClass *MUI_CreateCustomClass(struct Library *base, CONST_STRPTR supername,
                                              struct MUI_CustomClass *supermcc, LONG datasize,
                                              DispatcherFunc dispatcher);
BOOL MUI_DeleteCustomClass(struct MUI_CustomClass *mcc);

namespace host::mui {

// The custom class of one class file: what to make it from, and the class while it exists.
// The slot owns the class from Create to Delete; main task only. Constant-initialised, so a
// slot at file scope is ready before any constructor runs.
class CustomClassSlot {
 public:
  constexpr CustomClassSlot(const char *id, CONST_STRPTR supername, LONG datasize,
                            DispatcherFunc dispatcher)
      : id_(id), supername_(supername), datasize_(datasize), dispatcher_(dispatcher) {}
  CustomClassSlot(const CustomClassSlot &) = delete;
  CustomClassSlot &operator=(const CustomClassSlot &) = delete;

  // Makes the class over supername, or over supermcc when given; TRUE when it was made.
  ULONG Create(struct MUI_CustomClass *supermcc = nullptr);
  void Delete();
  // nullptr before Create and after Delete: making an object of it then fails cleanly.
  struct IClass *Get() const {
    return mcc_ ? mcc_->mcc_Class : nullptr;
  }
  struct MUI_CustomClass *Custom() const {
    return mcc_;
  }

 private:
  const char *id_;
  CONST_STRPTR supername_;
  LONG datasize_;
  DispatcherFunc dispatcher_;
  struct MUI_CustomClass *mcc_ = nullptr;
};

}  // namespace host::mui
// The class of a built-in toolkit class or a public class, made on first use.
struct IClass *MUI_GetClass(CONST_STRPTR classname);

Object *MUI_NewObjectA(CONST_STRPTR classname, struct TagItem *tags);
template <class... A>
Object *MUI_NewObject(CONST_STRPTR classname, A... tags) {
  auto list = host::Tags(tags...);
  return MUI_NewObjectA(classname, list.data());
}
void MUI_DisposeObject(Object *obj);

namespace host {

template <class T>
void StoreAttr(T *store, IPTR value) {
  if constexpr (std::is_pointer_v<T>)
    *store = reinterpret_cast<T>(value);
  else if constexpr (std::is_enum_v<T>)
    *store = static_cast<T>(value);
  else
    *store = static_cast<T>(value);
}

}  // namespace host

// set/get on a NULL object do nothing and answer 0.
template <class V>
ULONG set(Object *obj, ULONG attr, V value) {
  return SetAttrs(obj, attr, value, TAG_DONE);
}
// Converts to the storage's type; the storage is untouched when nobody answers.
template <class T>
ULONG get(Object *obj, ULONG attr, T *store) {
  IPTR v = 0;
  ULONG r = GetAttr(attr, obj, &v);
  if (r)
    host::StoreAttr(store, v);
  return r;
}
inline IPTR xget(Object *obj, ULONG attr) {
  IPTR v = 0;
  GetAttr(attr, obj, &v);
  return v;
}
