// LoggerClass: the list is made first; without it the group is not made either.
#include "app/logger_class.h"

namespace {

// The list is a child of the group and goes away with it, so this pointer needs no disposal of its
// own.
struct Data {
  Object *list;
};

IPTR mNew(IClass *cl, Object *obj, opSet *msg) {
  // The string hooks copy each line on insertion and free the copy on removal. Without them the
  // entries would point into the caller's text.
  Object *list = MUI_NewObject(MUIC_List, MUIA_Frame, MUIV_Frame_ReadList, MUIA_List_ConstructHook,
                               MUIV_List_ConstructHook_String, MUIA_List_DestructHook,
                               MUIV_List_DestructHook_String, TAG_DONE);
  if (!list)
    return 0;
  Object *o = DoSuperNew(cl, obj, MUIA_Group_Child, list, TAG_MORE, msg->ops_AttrList);
  // The instance data exists only once the superclass has made the object, so the pointer cannot
  // be stored earlier.
  if (o)
    static_cast<Data *>(INST_DATA(cl, o))->list = list;
  return reinterpret_cast<IPTR>(o);
}

DISPATCHER(LoggerDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case MUIM_Logger_LogMessage: {
      auto *m = reinterpret_cast<MUIP_Logger_LogMessage *>(msg);
      DoMethod(static_cast<Data *>(INST_DATA(cl, obj))->list, MUIM_List_InsertSingle, m->message,
               MUIV_List_Insert_Bottom);
      return 0;
    }
  }
  // Everything else, disposal included, is left to the group class.
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot loggerClass("LoggerClass", MUIC_Group, sizeof(Data), LoggerDispatcher);

}  // namespace

ULONG create_LoggerClass(void) {
  return loggerClass.Create();
}
void delete_LoggerClass(void) {
  loggerClass.Delete();
}
Class *getLoggerClass(void) {
  return loggerClass.Get();
}
struct MUI_CustomClass *getLoggerClassroot(void) {
  return loggerClass.Custom();
}
