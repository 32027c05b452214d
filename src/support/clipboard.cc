// The clip is written in the chunk order the format lays down, the text straight from the
// caller's buffer; a failed write, the first pad included, ends the clip.
#include "support/clipboard.h"

#include <cstring>

#include "host/exec.h"

namespace {

void put32(unsigned char *out, ULONG v) {
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

}  // namespace

BOOL clipboard_write_data(IOClipReq *io, const void *data, ULONG len) {
  io->io_Command = CMD_WRITE;
  io->io_Data = static_cast<STRPTR>(const_cast<void *>(data));
  io->io_Length = len;
  DoIO(reinterpret_cast<IORequest *>(io));
  if (io->io_Actual == len)
    return io->io_Error == 0;
  io->io_Error = 1;
  return FALSE;
}

namespace {

// The two chunks behind the FORM header: header, text and pad of each, in order.
BOOL writeChunks(IOClipReq *io, const char *string, ULONG n) {
  ULONG p = n + (n & 1);
  unsigned char iffheader[20], utf8_header[8];
  static const unsigned char pad = 0;
  std::memcpy(iffheader, "FORM", 4);
  put32(iffheader + 4, 20 + 2 * p);
  std::memcpy(iffheader + 8, "FTXTCHRS", 8);
  put32(iffheader + 16, n);
  std::memcpy(utf8_header, "UTF8", 4);
  put32(utf8_header + 4, n);
  struct Piece {
    const void *data;
    ULONG len;
  } pieces[] = {{iffheader, 20},  {string, n}, {&pad, p - n},
                {utf8_header, 8}, {string, n}, {&pad, p - n}};
  for (const Piece &piece : pieces)
    if (piece.len && !clipboard_write_data(io, piece.data, piece.len))
      return FALSE;
  return TRUE;
}

}  // namespace

BOOL clipboard_write_text(CONST_STRPTR string, ULONG) {
  if (!string)
    return FALSE;
  ULONG n = static_cast<ULONG>(std::strlen(string));
  if (n > 0x7FFFFFF0u)
    return FALSE;  // the FORM size must fit its word
  auto *port = static_cast<MsgPort *>(AllocSysObjectTags(ASOT_PORT, TAG_DONE));
  if (!port)
    return FALSE;
  auto *io = static_cast<IOClipReq *>(AllocSysObjectTags(
      ASOT_IOREQUEST, ASOIOR_Size, sizeof(IOClipReq), ASOIOR_ReplyPort, port, TAG_DONE));
  if (!io) {
    FreeSysObject(ASOT_PORT, port);
    return FALSE;
  }
  BOOL written = FALSE;
  if (OpenDevice("clipboard.device", PRIMARY_CLIP, reinterpret_cast<IORequest *>(io), 0) == 0) {
    io->io_Error = 0;
    io->io_Offset = 0;
    io->io_ClipID = 0;
    written = writeChunks(io, string, n);
    io->io_Command = CMD_UPDATE;  // ends the clip whether or not every write succeeded
    DoIO(reinterpret_cast<IORequest *>(io));
    CloseDevice(reinterpret_cast<IORequest *>(io));
  }
  FreeSysObject(ASOT_IOREQUEST, io);
  FreeSysObject(ASOT_PORT, port);
  return written;
}
