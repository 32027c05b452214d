// Family.mui: an object holding an ordered list of member objects (the menus of a menu
// strip, the items of a menu). A family owns its members and disposes of them with itself.
#pragma once

#include "host/mui/notify.h"

#define MUIC_Family "Family.mui"

#define MUIA_Family_Child 0x80472001  // I: a member; repeatable
#define MUIA_Family_Count 0x80472002  // G: number of members

#define MUIM_Family_AddTail 0x80472011  // obj: appended (as OM_ADDMEMBER)
#define MUIM_Family_AddHead 0x80472012  // obj
#define MUIM_Family_Remove 0x80472013   // obj: taken out, not disposed of (as OM_REMMEMBER)

struct MUIP_Family_AddTail {
  STACKED ULONG MethodID;
  STACKED Object *obj;
};
#define MUIP_Family_AddHead MUIP_Family_AddTail
#define MUIP_Family_Remove MUIP_Family_AddTail

namespace host::mui {
IPTR FamilyDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG FamilyDataSize;
// The member at index (0 first), NULL past the end or for an object that is no family.
Object *FamilyMember(Object *family, ULONG index);
}  // namespace host::mui
