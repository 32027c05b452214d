// Buffered file handles. A handle from Open is owned by the caller until Close; those of
// Input() and Output() belong to the process and are never closed.
#pragma once

#include <cstdarg>
#include <string>

#include "host/exec/types.h"

#define MODE_READWRITE 1004  // open or create, keep contents
#define MODE_OLDFILE 1005    // an existing file
#define MODE_NEWFILE 1006    // create or truncate

#define OFFSET_BEGINNING (-1)
#define OFFSET_CURRENT 0
#define OFFSET_END 1

#define BUF_LINE 0
#define BUF_FULL 1
#define BUF_NONE 2

// Writes len bytes as the whole new contents of the file name: into a new file beside it,
// renamed over it once every byte is on disk, so readers see the old contents or the new,
// never a part. A name that is a link is the file the link leads to, written the same way in
// that file's directory, with its permissions kept. A file that holds those bytes already is
// left as it is. FALSE (IoErr set, and the old file as it was) when that fails or when the file
// is there but is not a regular file.
BOOL WriteWholeFile(CONST_STRPTR name, CONST_APTR bytes, LONG len);
// The whole contents of the file name into out, when it is a regular file of at most maxLen
// bytes; what is not a regular file (a directory, a FIFO, a device, also behind a link) is
// never opened for reading, so nothing here waits. FALSE otherwise, with IoErr
// ERROR_OBJECT_NOT_FOUND when there is no such file, ERROR_OBJECT_WRONG_TYPE when it is not a
// regular file, ERROR_OBJECT_TOO_LARGE when it holds more than maxLen bytes.
BOOL ReadWholeFile(CONST_STRPTR name, LONG maxLen, std::string *out);

// "NIL:" opens the null device.
BPTR Open(CONST_STRPTR name, LONG accessMode);
BOOL Close(BPTR file);
BPTR Input(void);
BPTR Output(void);
// Bytes moved, or -1 on error.
LONG Read(BPTR file, APTR buffer, LONG length);
LONG Write(BPTR file, CONST_APTR buffer, LONG length);
// Blocks moved.
ULONG FWrite(BPTR fh, CONST_APTR block, ULONG blocklen, ULONG number);
// The position before the move, or -1.
LONG Seek(BPTR file, LONG position, LONG mode);
// A line including its newline, at most len - 1 bytes; NULL at the end of the file.
STRPTR FGets(BPTR fh, STRPTR buf, ULONG len);
// 0 on success, -1 on error.
LONG FPuts(BPTR fh, CONST_STRPTR str);
// printf formats (the C library's, so arguments must match their conversions).
LONG FPrintf(BPTR fh, CONST_STRPTR format, ...) __attribute__((format(printf, 2, 3)));
LONG VFPrintf(BPTR fh, CONST_STRPTR format, va_list args);
// Gives the stream a buffer (NULL: its own) of size bytes and a BUF_ type; 0 on success.
LONG SetVBuf(BPTR fh, STRPTR buff, LONG type, LONG size);
