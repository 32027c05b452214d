// Lookup of built-in classes by name (made on first use) and custom classes over them.
#include <cstdlib>
#include <mutex>

#include "host/mui/builtin.h"
#include "host/mui/classes.h"

// Turns class names into live classes and builds custom classes over them. MUI_GetClass asks for
// an already registered class first, then takes the built-in row, makes the superclass by calling
// itself, and registers the result so that later calls find it. MUI_CreateCustomClass registers
// nothing: its class is reached through the returned struct, which a CustomClassSlot keeps for one
// class file.
struct IClass *MUI_GetClass(CONST_STRPTR classname) {
  static std::recursive_mutex lock;  // a class's superclass is made from inside its own making
  if (!classname)
    return nullptr;
  std::lock_guard<std::recursive_mutex> l(lock);
  if (IClass *cl = FindClass(classname))
    return cl;
  const host::mui::BuiltinClass *b = host::mui::FindBuiltin(classname);
  if (!b)
    return nullptr;
  IClass *super = MUI_GetClass(b->super);
  if (!super)
    return nullptr;
  IClass *cl = MakeClass(b->name, nullptr, super, b->dataSize, 0);
  if (!cl)
    return nullptr;
  cl->cl_Dispatcher = b->dispatcher;
  // Added last, so a class found by name already has its dispatcher.
  AddClass(cl);
  return cl;
}

struct MUI_CustomClass *MUI_CreateCustomClass(struct Library *, CONST_STRPTR supername,
                                              struct MUI_CustomClass *supermcc, LONG datasize,
                                              DispatcherFunc dispatcher) {
  // supermcc wins when both are given; supername is then not looked up.
  IClass *super = supermcc ? supermcc->mcc_Class : MUI_GetClass(supername);
  if (!super || datasize < 0)
    return nullptr;
  auto *mcc = static_cast<MUI_CustomClass *>(std::calloc(1, sizeof(MUI_CustomClass)));
  if (!mcc)
    return nullptr;
  mcc->mcc_Super = super;
  mcc->mcc_Class = MakeClass(nullptr, nullptr, super, static_cast<ULONG>(datasize), 0);
  if (!mcc->mcc_Class) {
    std::free(mcc);
    return nullptr;
  }
  mcc->mcc_Class->cl_Dispatcher = dispatcher;
  // Leads from the class back to its struct.
  mcc->mcc_Class->cl_UserData = mcc;
  return mcc;
}

BOOL MUI_DeleteCustomClass(struct MUI_CustomClass *mcc) {
  if (!mcc)
    return FALSE;
  // When FreeClass refuses, the struct stays allocated, because it still describes a living class.
  if (!FreeClass(mcc->mcc_Class))
    return FALSE;
  std::free(mcc);
  return TRUE;
}

namespace host::mui {

ULONG CustomClassSlot::Create(struct MUI_CustomClass *supermcc) {
  mcc_ = MUI_CreateCustomClass(nullptr, supername_, supermcc, datasize_, dispatcher_);
  if (!mcc_)
    return FALSE;
  mcc_->mcc_Class->cl_ID = id_;
  return TRUE;
}

void CustomClassSlot::Delete() {
  MUI_DeleteCustomClass(mcc_);
  mcc_ = nullptr;
}

}  // namespace host::mui

Object *MUI_NewObjectA(CONST_STRPTR classname, struct TagItem *tags) {
  IClass *cl = MUI_GetClass(classname);
  return cl ? NewObjectA(cl, nullptr, tags) : nullptr;
}

void MUI_DisposeObject(Object *obj) {
  DisposeObject(obj);
}
