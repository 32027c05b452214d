// clipboard.device: numbered units each holding one clip, the IFF bytes last written.
// A finished clip (CMD_UPDATE) is kept in "CLIPS:<unit>" and, for unit 0, its text goes to
// the sink that the display connects to the desktop clipboard.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/exec/io.h"

struct IOClipReq {
  struct Message io_Message;
  struct Device *io_Device;
  struct Unit *io_Unit;
  UWORD io_Command;
  UBYTE io_Flags;
  BYTE io_Error;
  ULONG io_Actual;
  ULONG io_Length;
  STRPTR io_Data;
  ULONG io_Offset;
  LONG io_ClipID;
};

#define PRIMARY_CLIP 0

namespace host {

DeviceDriver *ClipboardDriver();

// The bytes of a unit's finished clip.
std::vector<unsigned char> ClipboardContents(ULONG unit);

// Called on the updating task with the UTF-8 text of each finished clip of unit 0 (the UTF8
// chunk, else the CHRS chunk read as ISO-8859-1); an empty function disconnects it.
void SetClipboardSink(std::function<void(const std::string &utf8)> sink);

// The text of an IFF FTXT clip as UTF-8; "" when the bytes hold none.
std::string ClipText(const std::vector<unsigned char> &clip);

}  // namespace host
