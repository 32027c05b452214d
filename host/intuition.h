// intuition: the object model (classes, objects, method dispatch) and the input message
// types. Objects belong to whoever made them with NewObject and are ended with
// DisposeObject; classes belong to whoever made them with MakeClass and end with FreeClass.
#pragma once

#include "host/exec.h"
#include "host/utility.h"

// Every word of a method message is pointer-wide, as DoMethod packs its arguments:
// declare each field of a message record STACKED.
#define STACKED alignas(sizeof(IPTR))

struct _Object;
typedef struct _Object Object;
struct IClass;
typedef struct IClass Class;

typedef struct _Msg {
  STACKED ULONG MethodID;
} * Msg;

typedef IPTR (*DispatcherFunc)(struct IClass *cl, Object *obj, Msg msg);

// A dispatcher: IPTR name(struct IClass *cl, Object *obj, Msg msg)
#define DISPATCHER(name) IPTR name(struct IClass *cl, Object *obj, Msg msg)
#define ENTRY(func) (func)

struct IClass {
  DispatcherFunc cl_Dispatcher;
  struct IClass *cl_Super;
  CONST_STRPTR cl_ID;   // identifier; not copied, must outlive the class
  ULONG cl_InstOffset;  // where this class's instance data starts in an object
  ULONG cl_InstSize;    // size of this class's instance data
  APTR cl_UserData;
  ULONG cl_SubclassCount;
  ULONG cl_ObjectCount;
};

// Instance data of class cl inside obj.
#define INST_DATA(cl, obj) ((APTR)(((UBYTE *)(obj)) + (cl)->cl_InstOffset))
// The true class of an object.
#define OCLASS(obj) (host::ObjectClass(obj))

// Root class methods
#define OM_Dummy 0x100
#define OM_NEW 0x101
#define OM_DISPOSE 0x102
#define OM_SET 0x103
#define OM_GET 0x104
#define OM_ADDTAIL 0x105
#define OM_REMOVE 0x106
#define OM_NOTIFY 0x107
#define OM_UPDATE 0x108
#define OM_ADDMEMBER 0x109
#define OM_REMMEMBER 0x10A
// Sent by DisposeObject before OM_DISPOSE while the whole object is intact: an object
// leaves its group and window here. Classes pass it on.
#define OM_DETACH 0x10F

struct opSet {  // OM_NEW, OM_SET
  STACKED ULONG MethodID;
  STACKED struct TagItem *ops_AttrList;  // OM_SET: may be rewritten by the classes it passes
  STACKED APTR ops_GInfo;
};

struct opGet {  // OM_GET
  STACKED ULONG MethodID;
  STACKED ULONG opg_AttrID;
  STACKED IPTR *opg_Storage;
};

struct opMember {  // OM_ADDMEMBER, OM_REMMEMBER
  STACKED ULONG MethodID;
  STACKED Object *opam_Object;
};
#define opRemMember opMember

#define ROOTCLASS "rootclass"

// Classes. superClassPtr wins over superClassID; a NULL classID makes a private class.
struct IClass *MakeClass(CONST_STRPTR classID, CONST_STRPTR superClassID,
                         struct IClass *superClassPtr, ULONG instanceSize, ULONG flags);
// FALSE (and nothing freed) while objects or subclasses of the class exist.
BOOL FreeClass(struct IClass *cl);
void AddClass(struct IClass *cl);  // makes the class findable by its identifier
void RemoveClass(struct IClass *cl);
struct IClass *FindClass(CONST_STRPTR classID);

// Objects. classPtr wins over classID.
Object *NewObjectA(struct IClass *classPtr, CONST_STRPTR classID, struct TagItem *tagList);
// Detaches the object at once; OM_DISPOSE follows at once too, or, when a method of the object
// is still running (its own notification disposes of it), as soon as that method returns.
void DisposeObject(Object *obj);
ULONG SetAttrsA(Object *obj, struct TagItem *tagList);
// TRUE when some class of the object answered; storage is written only then.
ULONG GetAttr(ULONG attrID, Object *obj, IPTR *storagePtr);
// All calls on a NULL object do nothing and return 0.
IPTR DoMethodA(Object *obj, Msg msg);
IPTR DoSuperMethodA(struct IClass *cl, Object *obj, Msg msg);
IPTR CoerceMethodA(struct IClass *cl, Object *obj, Msg msg);
// Walks a MinList of objects (a group's children): *cstate starts at the list's head node.
Object *NextObject(APTR cstate);

namespace host {

struct IClass *ObjectClass(Object *obj);
// The list node every object carries (used by groups to keep their children).
struct MinNode *ObjectNode(Object *obj);
Object *NodeObject(struct MinNode *node);
// TRUE when cl is the object's class or one of its superclasses.
bool IsInstanceOf(Object *obj, struct IClass *cl);

template <class... A>
IPTR Method(Object *obj, IPTR id, A... args) {
  IPTR words[] = {id, TagData(args)...};
  return DoMethodA(obj, reinterpret_cast<Msg>(words));
}

}  // namespace host

template <class... A>
IPTR DoMethod(Object *obj, ULONG methodID, A... args) {
  return host::Method(obj, methodID, args...);
}
template <class... A>
IPTR DoSuperMethod(struct IClass *cl, Object *obj, ULONG methodID, A... args) {
  IPTR words[] = {methodID, host::TagData(args)...};
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(words));
}
template <class... A>
IPTR CoerceMethod(struct IClass *cl, Object *obj, ULONG methodID, A... args) {
  IPTR words[] = {methodID, host::TagData(args)...};
  return CoerceMethodA(cl, obj, reinterpret_cast<Msg>(words));
}
template <class... A>
Object *NewObject(struct IClass *classPtr, CONST_STRPTR classID, A... tags) {
  auto list = host::Tags(tags...);
  return NewObjectA(classPtr, classID, list.data());
}
template <class... A>
ULONG SetAttrs(Object *obj, A... tags) {
  auto list = host::Tags(tags...);
  return SetAttrsA(obj, list.data());
}
// OM_NEW to the superclass with these tags in front; end them with TAG_MORE and the
// caller's list to pass that on behind them.
template <class... A>
Object *DoSuperNew(struct IClass *cl, Object *obj, A... tags) {
  auto list = host::Tags(tags...);
  return reinterpret_cast<Object *>(DoSuperMethod(cl, obj, OM_NEW, list.data(), nullptr));
}
// Sets one attribute of the object itself (its class chain only).
template <class... A>
IPTR SetSuperAttrs(struct IClass *cl, Object *obj, A... tags) {
  auto list = host::Tags(tags...);
  return DoSuperMethod(cl, obj, OM_SET, list.data(), nullptr);
}

// ---- input ----

// IntuiMessage classes
#define IDCMP_SIZEVERIFY 0x00000001UL
#define IDCMP_NEWSIZE 0x00000002UL
#define IDCMP_REFRESHWINDOW 0x00000004UL
#define IDCMP_MOUSEBUTTONS 0x00000008UL
#define IDCMP_MOUSEMOVE 0x00000010UL
#define IDCMP_GADGETDOWN 0x00000020UL
#define IDCMP_GADGETUP 0x00000040UL
#define IDCMP_CLOSEWINDOW 0x00000200UL
#define IDCMP_RAWKEY 0x00000400UL
#define IDCMP_ACTIVEWINDOW 0x00040000UL
#define IDCMP_INACTIVEWINDOW 0x00080000UL
#define IDCMP_VANILLAKEY 0x00200000UL  // Code: a typed character (ISO-8859-1)
#define IDCMP_INTUITICKS 0x00400000UL

// Mouse button codes (key codes of the input stream)
#define IECODE_UP_PREFIX 0x80
#define IECODE_LBUTTON 0x68
#define IECODE_RBUTTON 0x69
#define IECODE_MBUTTON 0x6A
#define IECODE_NOBUTTON 0xFF
#define SELECTDOWN IECODE_LBUTTON
#define SELECTUP (IECODE_LBUTTON | IECODE_UP_PREFIX)
#define MENUDOWN IECODE_RBUTTON
#define MENUUP (IECODE_RBUTTON | IECODE_UP_PREFIX)
#define MIDDLEDOWN IECODE_MBUTTON
#define MIDDLEUP (IECODE_MBUTTON | IECODE_UP_PREFIX)

// Raw key codes used by the viewer
#define RAWKEY_SPACE 0x40
#define RAWKEY_BACKSPACE 0x41
#define RAWKEY_TAB 0x42
#define RAWKEY_RETURN 0x44
#define RAWKEY_ESCAPE 0x45
#define RAWKEY_DELETE 0x46
#define RAWKEY_PAGEUP 0x48
#define RAWKEY_PAGEDOWN 0x49
#define RAWKEY_CRSRUP 0x4C
#define RAWKEY_CRSRDOWN 0x4D
#define RAWKEY_CRSRRIGHT 0x4E
#define RAWKEY_CRSRLEFT 0x4F
#define RAWKEY_HOME 0x70
#define RAWKEY_END 0x71
#define NM_WHEEL_UP 0x7A
#define NM_WHEEL_DOWN 0x7B

// Qualifiers
#define IEQUALIFIER_LSHIFT 0x0001
#define IEQUALIFIER_RSHIFT 0x0002
#define IEQUALIFIER_CAPSLOCK 0x0004
#define IEQUALIFIER_CONTROL 0x0008
#define IEQUALIFIER_LALT 0x0010
#define IEQUALIFIER_RALT 0x0020
#define IEQUALIFIER_LCOMMAND 0x0040
#define IEQUALIFIER_RCOMMAND 0x0080
#define IEQUALIFIER_LEFTBUTTON 0x4000
#define IEQUALIFIER_REPEAT 0x0200

struct IntuiMessage {
  ULONG Class;
  UWORD Code;  // button or raw key code; a release is code | 0x80
  UWORD Qualifier;
  APTR IAddress;
  WORD MouseX, MouseY;  // window coordinates
  ULONG Seconds, Micros;
};
