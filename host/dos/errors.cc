// Error texts and the errno mapping.
#include "host/dos/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/exec/tasks.h"

namespace {

// Turns DOS error codes into text, keeps the secondary result of the running process and maps
// Linux errno values to DOS codes. A failing call typically passes errno through DosErrorFromErrno
// and stores the code with SetIoErr; IoErr reads it back from the Process, and Fault finds its
// text in a constant table. Fault works on the code it is given and never touches the stored
// result. Reading does not clear that result either, so it stays until another value is stored.
struct ErrorText {
  LONG code;
  const char *text;
};

constexpr ErrorText kTexts[] = {
    {ERROR_NO_FREE_STORE, "not enough memory available"},
    {ERROR_TASK_TABLE_FULL, "process table full"},
    {ERROR_BAD_TEMPLATE, "bad template"},
    {ERROR_BAD_NUMBER, "bad number"},
    {ERROR_REQUIRED_ARG_MISSING, "required argument missing"},
    {ERROR_KEY_NEEDS_ARG, "value after keyword missing"},
    {ERROR_TOO_MANY_ARGS, "wrong number of arguments"},
    {ERROR_UNMATCHED_QUOTES, "unmatched quotes"},
    {ERROR_LINE_TOO_LONG, "argument line invalid or too long"},
    {ERROR_FILE_NOT_OBJECT, "file is not executable"},
    {ERROR_NO_DEFAULT_DIR, "no default directory"},
    {ERROR_OBJECT_IN_USE, "object in use"},
    {ERROR_OBJECT_EXISTS, "object already exists"},
    {ERROR_DIR_NOT_FOUND, "directory not found"},
    {ERROR_OBJECT_NOT_FOUND, "object not found"},
    {ERROR_BAD_STREAM_NAME, "invalid window description"},
    {ERROR_OBJECT_TOO_LARGE, "object too large"},
    {ERROR_ACTION_NOT_KNOWN, "packet request type unknown"},
    {ERROR_INVALID_COMPONENT_NAME, "object name invalid"},
    {ERROR_INVALID_LOCK, "invalid object lock"},
    {ERROR_OBJECT_WRONG_TYPE, "object is not of required type"},
    {ERROR_DISK_WRITE_PROTECTED, "disk is write-protected"},
    {ERROR_RENAME_ACROSS_DEVICES, "rename across devices attempted"},
    {ERROR_DIRECTORY_NOT_EMPTY, "directory not empty"},
    {ERROR_TOO_MANY_LEVELS, "too many levels"},
    {ERROR_DEVICE_NOT_MOUNTED, "device (or volume) is not mounted"},
    {ERROR_SEEK_ERROR, "seek error"},
    {ERROR_DISK_FULL, "disk is full"},
    {ERROR_DELETE_PROTECTED, "object is protected from deletion"},
    {ERROR_WRITE_PROTECTED, "file is write protected"},
    {ERROR_READ_PROTECTED, "file is read protected"},
    {ERROR_NO_MORE_ENTRIES, "no more entries in directory"},
    {ERROR_IS_SOFT_LINK, "object is soft link"},
    {ERROR_NOT_IMPLEMENTED, "function not implemented"},
    {ERROR_BREAK, "***Break"},
};

// Gives a reference into the Process of the calling task, which lets SetIoErr assign through it.
// The cast requires that the running task is a Process.
LONG &result2() {
  return reinterpret_cast<Process *>(FindTask(nullptr))->pr_Result2;
}

}  // namespace

LONG IoErr(void) {
  return result2();
}

LONG SetIoErr(LONG result) {
  LONG old = result2();
  result2() = result;
  return old;
}

LONG Fault(LONG code, CONST_STRPTR header, STRPTR buffer, LONG len) {
  // Without room for even the terminator nothing is written and the length is 0.
  if (!buffer || len <= 0)
    return 0;
  const char *text = nullptr;
  for (const ErrorText &e : kTexts)
    if (e.code == code)
      text = e.text;
  // Declared outside the if because text may point into it until the final snprintf has read it.
  char unknown[32];
  if (!text) {
    std::snprintf(unknown, sizeof unknown, "Error code %ld", static_cast<long>(code));
    text = unknown;
  }
  int n = header ? std::snprintf(buffer, len, "%s: %s", header, text)
                 : std::snprintf(buffer, len, "%s", text);
  // snprintf returns the length the whole text would have had. "object not found" has 16
  // characters, so with len 10 and no header n is 16, while the buffer holds 9 and 9 is returned.
  return n < len ? n : len - 1;
}

namespace host {

LONG DosErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return ERROR_OBJECT_NOT_FOUND;
    case ENOTDIR:
      return ERROR_DIR_NOT_FOUND;
    case EEXIST:
      return ERROR_OBJECT_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIRECTORY_NOT_EMPTY;
    // errno does not say which kind of access was refused, so both permission errors share one
    // code.
    case EACCES:
    case EPERM:
      return ERROR_WRITE_PROTECTED;
    case EROFS:
      return ERROR_DISK_WRITE_PROTECTED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NO_FREE_STORE;
    case EBUSY:
      return ERROR_OBJECT_IN_USE;
    case EXDEV:
      return ERROR_RENAME_ACROSS_DEVICES;
    case ENAMETOOLONG:
      return ERROR_LINE_TOO_LONG;
    case EISDIR:
      return ERROR_OBJECT_WRONG_TYPE;
    case ELOOP:
      return ERROR_TOO_MANY_LEVELS;
    case ESPIPE:
    case EINVAL:
      return ERROR_SEEK_ERROR;
    case ENOEXEC:
      return ERROR_FILE_NOT_OBJECT;
    // An errno value without a case still gives a nonzero code, so a failure cannot look like the
    // 0 of success.
    default:
      return ERROR_ACTION_NOT_KNOWN;
  }
}

}  // namespace host
