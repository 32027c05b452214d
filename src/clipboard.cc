// The clip is built once (the format is a pure function of the text) and written in the
// chunk order the format lays down; a failed write, the first pad included, ends the clip.
#include "clipboard.h"

#include <cstring>

#include "host/exec.h"

namespace {

void put32(std::vector<unsigned char> &out, ULONG v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void putId(std::vector<unsigned char> &out, const char *id) { out.insert(out.end(), id, id + 4); }

void putChunk(std::vector<unsigned char> &out, const char *id, const char *text, ULONG n) {
  putId(out, id);
  put32(out, n);
  out.insert(out.end(), text, text + n);
  if (n & 1) out.push_back(0);
}

}  // namespace

std::vector<unsigned char> clipboard_build_clip(const char *text, ULONG n) {
  ULONG p = n + (n & 1);
  std::vector<unsigned char> clip;
  clip.reserve(28 + 2 * size_t(p));
  putId(clip, "FORM");
  put32(clip, 20 + 2 * p);
  putId(clip, "FTXT");
  putChunk(clip, "CHRS", text, n);
  putChunk(clip, "UTF8", text, n);
  return clip;
}

BOOL clipboard_write_data(IOClipReq *io, const void *data, ULONG len) {
  io->io_Command = CMD_WRITE;
  io->io_Data = static_cast<STRPTR>(const_cast<void *>(data));
  io->io_Length = len;
  DoIO(reinterpret_cast<IORequest *>(io));
  if (io->io_Actual == len) return io->io_Error == 0;
  io->io_Error = 1;
  return FALSE;
}

BOOL clipboard_write_text(CONST_STRPTR string, ULONG) {
  if (!string) return FALSE;
  ULONG n = ULONG(std::strlen(string));
  if (n > 0x7FFFFFF0u) return FALSE;  // the FORM size must fit its word
  auto *port = static_cast<MsgPort *>(AllocSysObjectTags(ASOT_PORT, TAG_DONE));
  if (!port) return FALSE;
  auto *io = static_cast<IOClipReq *>(
      AllocSysObjectTags(ASOT_IOREQUEST, ASOIOR_Size, sizeof(IOClipReq), ASOIOR_ReplyPort, port, TAG_DONE));
  if (!io) {
    FreeSysObject(ASOT_PORT, port);
    return FALSE;
  }
  BOOL written = FALSE;
  if (OpenDevice("clipboard.device", PRIMARY_CLIP, reinterpret_cast<IORequest *>(io), 0) == 0) {
    io->io_Error = 0;
    io->io_Offset = 0;
    io->io_ClipID = 0;
    std::vector<unsigned char> clip = clipboard_build_clip(string, n);
    // Header, text and pad of the CHRS chunk, then the UTF8 chunk: each written only when
    // the one before succeeded.
    ULONG p = n + (n & 1);
    const ULONG pieces[] = {20, n, p - n, 8, n, p - n};
    written = TRUE;
    ULONG at = 0;
    for (ULONG len : pieces) {
      if (!len) continue;
      if (!clipboard_write_data(io, clip.data() + at, len)) {
        written = FALSE;
        break;
      }
      at += len;
    }
    io->io_Command = CMD_UPDATE;  // ends the clip whether or not every write succeeded
    DoIO(reinterpret_cast<IORequest *>(io));
    CloseDevice(reinterpret_cast<IORequest *>(io));
  }
  FreeSysObject(ASOT_IOREQUEST, io);
  FreeSysObject(ASOT_PORT, port);
  return written;
}
