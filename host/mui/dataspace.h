// Dataspace.mui: a store of byte blocks by id, which applications fill for MUIM_Export and read
// in MUIM_Import. The dataspace owns copies of the blocks.
#pragma once

#include <string>

#include "host/mui/notify.h"

#define MUIC_Dataspace "Dataspace.mui"

#define MUIM_Dataspace_Add \
  0x80473601  // data, len, id: a copy replaces what the id held; answers the copy
#define MUIM_Dataspace_Find 0x80473602    // id: the block, NULL when absent
#define MUIM_Dataspace_Remove 0x80473603  // id: TRUE when it was there
#define MUIM_Dataspace_Clear 0x80473604
#define MUIM_Dataspace_Length 0x80473605  // id: the length of the block in bytes, -1 when absent

// Sent by MUIM_Application_Load and _Save to the application with a dataspace.
#define MUIM_Import 0x80473611  // dataspace
#define MUIM_Export 0x80473612  // dataspace

struct MUIP_Dataspace_Add {
  STACKED ULONG MethodID;
  STACKED APTR data;
  STACKED LONG len;
  STACKED ULONG id;
};
struct MUIP_Dataspace_Find {
  STACKED ULONG MethodID;
  STACKED ULONG id;
};
#define MUIP_Dataspace_Remove MUIP_Dataspace_Find
#define MUIP_Dataspace_Length MUIP_Dataspace_Find
struct MUIP_Import {
  STACKED ULONG MethodID;
  STACKED Object *dataspace;
};
#define MUIP_Export MUIP_Import

namespace host::mui {
IPTR DataspaceDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG DataspaceDataSize;
// The dataspace as bytes ("QDS1", then per block: id, length, bytes; big-endian words) and back.
// Reading fails on a file that is not one or that ends inside a block; nothing is added then.
std::string DataspaceBytes(Object *dataspace);
bool DataspaceFromBytes(Object *dataspace, const std::string &bytes);
}  // namespace host::mui
