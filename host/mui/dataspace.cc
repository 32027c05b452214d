// Dataspace.mui: blocks in id order, and their byte form for the application's data files.
#include "host/mui/dataspace.h"

#include <cstring>
#include <map>
#include <vector>

namespace host::mui {

namespace {

using Blocks = std::map<ULONG, std::vector<UBYTE>>;

// Keeps byte blocks in a map owned by each object and converts them to and from one flat string.
// The dispatcher creates the map after the superclass has made the object and deletes it before
// the superclass disposes of it. Pointers answered by Add and Find point into the map's vectors
// and last until that id is replaced or removed, or the store is cleared or disposed of.
struct Data {
  Blocks *blocks;
};

Blocks &blocks(IClass *cl, Object *obj) {
  return *static_cast<Data *>(INST_DATA(cl, obj))->blocks;
}

constexpr char kMagic[] = "QDS1";

void putWord(std::string &out, ULONG v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += char((v >> shift) & 0xff);
}

// Needs at <= in.size(), or the unsigned subtraction wraps. On failure at and v are left alone.
bool getWord(const std::string &in, size_t &at, ULONG &v) {
  if (in.size() - at < 4)
    return false;
  v = 0;
  for (int i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<UBYTE>(in[at + i]);
  at += 4;
  return true;
}

}  // namespace

const ULONG DataspaceDataSize = sizeof(Data);

DISPATCHER(DataspaceDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (o)
        static_cast<Data *>(INST_DATA(cl, o))->blocks = new Blocks;
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      delete &blocks(cl, obj);
      return DoSuperMethodA(cl, obj, msg);
    case MUIM_Dataspace_Add: {
      auto *m = reinterpret_cast<MUIP_Dataspace_Add *>(msg);
      if (m->len < 0 || (!m->data && m->len > 0))
        return 0;
      const auto *p = static_cast<const UBYTE *>(m->data);
      // The copy is complete before the old block goes, so data may point into the block being
      // replaced.
      std::vector<UBYTE> &b = blocks(cl, obj)[m->id] = std::vector<UBYTE>(p, p + m->len);
      b.reserve(1);  // a block of length 0 still has an address
      return reinterpret_cast<IPTR>(b.data());
    }
    case MUIM_Dataspace_Find: {
      Blocks &b = blocks(cl, obj);
      auto it = b.find(reinterpret_cast<MUIP_Dataspace_Find *>(msg)->id);
      return it == b.end() ? 0 : reinterpret_cast<IPTR>(it->second.data());
    }
    case MUIM_Dataspace_Length: {
      Blocks &b = blocks(cl, obj);
      auto it = b.find(reinterpret_cast<MUIP_Dataspace_Find *>(msg)->id);
      // An empty block answers 0, so only -1 means absent.
      return it == b.end() ? IPTR(-1) : IPTR(it->second.size());
    }
    case MUIM_Dataspace_Remove:
      return blocks(cl, obj).erase(reinterpret_cast<MUIP_Dataspace_Find *>(msg)->id) > 0;
    case MUIM_Dataspace_Clear:
      blocks(cl, obj).clear();
      return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

std::string DataspaceBytes(Object *dataspace) {
  std::string out(kMagic, 4);
  static IClass *cl = MUI_GetClass(MUIC_Dataspace);
  const Blocks &b = blocks(cl, dataspace);
  // The map iterates by ascending id, so equal contents give equal bytes.
  for (const auto &[id, bytes] : b) {
    putWord(out, id);
    putWord(out, ULONG(bytes.size()));
    out.append(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  }
  return out;
}

bool DataspaceFromBytes(Object *dataspace, const std::string &bytes) {
  if (bytes.compare(0, 4, kMagic, 4) != 0)
    return false;
  // Everything is read here first, so a broken file leaves the dataspace untouched. A block of 2
  // bytes makes a file of 4 + 4 + 4 + 2 = 14 bytes; when an id repeats, the last block wins.
  Blocks read;
  for (size_t at = 4; at < bytes.size();) {
    ULONG id, len;
    if (!getWord(bytes, at, id) || !getWord(bytes, at, len) || bytes.size() - at < len)
      return false;
    read[id].assign(bytes.begin() + long(at), bytes.begin() + long(at + len));
    at += len;
  }
  // Blocks already in the dataspace under other ids stay.
  for (auto &[id, b] : read)
    DoMethod(dataspace, MUIM_Dataspace_Add, b.data(), LONG(b.size()), id);
  return true;
}

}  // namespace host::mui
