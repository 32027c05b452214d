// Locks on files and directories, examination, and the calls that make, delete and
// rename objects. A lock is owned by its caller until UnLock; a FileInfoBlock from
// AllocDosObject(DOS_FIB) until FreeDosObject.
#pragma once

#include <string>

#include "host/exec/types.h"

#define SHARED_LOCK (-2)
#define ACCESS_READ (-2)
#define EXCLUSIVE_LOCK (-1)
#define ACCESS_WRITE (-1)

// Entry types: greater than 0 is a directory.
#define ST_ROOT 1
#define ST_USERDIR 2
#define ST_SOFTLINK 3
#define ST_LINKDIR 4
#define ST_FILE (-3)
#define ST_LINKFILE (-4)
#define ST_PIPEFILE (-5)

struct DateStamp {
  LONG ds_Days;    // since 1 January 1978
  LONG ds_Minute;  // since midnight
  LONG ds_Tick;    // 1/50 s within the minute
};

struct FileInfoBlock {
  LONG fib_DiskKey;
  LONG fib_DirEntryType;
  char fib_FileName[256];  // Linux names are up to 255 bytes
  LONG fib_Protection;
  LONG fib_EntryType;
  QUAD fib_Size;
  LONG fib_NumBlocks;
  struct DateStamp fib_Date;
  char fib_Comment[80];
};

BPTR Lock(CONST_STRPTR name, LONG mode);
void UnLock(BPTR lock);
// A lock on the same object; 0 gives a lock on the current directory.
// Sets the task's current directory (0: the working directory); returns the previous one.
BPTR CurrentDir(BPTR lock);
// The lock's full name (an absolute Linux path); FALSE when it does not fit.
BOOL NameFromLock(BPTR lock, STRPTR buffer, LONG len);
// 0 for the root (IoErr 0) or on failure.
BPTR ParentDir(BPTR lock);
BOOL Examine(BPTR lock, struct FileInfoBlock *fib);
// The next entry of an examined directory; FALSE with ERROR_NO_MORE_ENTRIES at the end.
BOOL ExNext(BPTR lock, struct FileInfoBlock *fib);
BPTR CreateDir(CONST_STRPTR name);
BOOL DeleteFile(CONST_STRPTR name);
// Fails when newName exists.
BOOL Rename(CONST_STRPTR oldName, CONST_STRPTR newName);

namespace host {
// The Linux path a lock stands for ("" for 0).
std::string LockPath(BPTR lock);
// The device and inode of the locked object (to recognise a directory seen before).
bool LockFileId(BPTR lock, unsigned long long *device, unsigned long long *inode);
}  // namespace host
