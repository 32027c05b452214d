// The clipboard writer: a text becomes one IFF FORM FTXT clip on clipboard unit 0, holding
// the same bytes in a CHRS and a UTF8 chunk, each padded to an even length.
#pragma once

#include "host/devices/clipboard.h"

// Writes string as a clip; TRUE when the whole clip was written. codeset is not used.
BOOL clipboard_write_text(CONST_STRPTR string, ULONG codeset);
// One write of len bytes through the open request; TRUE when all were written without error.
BOOL clipboard_write_data(struct IOClipReq *io, const void *data, ULONG len);
