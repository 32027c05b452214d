// Load: the file (a regular file of bounded size, else nothing) into a new dataspace, then
// MUIM_Import. Save: MUIM_Export into a new dataspace,
// then the file, written beside its place and renamed over it so a reader never sees half.
#include "host/mui/appdata.h"

#include <filesystem>
#include <system_error>

#include "host/dos/assigns.h"
#include "host/dos/errors.h"
#include "host/dos/files.h"
#include "host/mui/application.h"
#include "host/mui/dataspace.h"

namespace host::mui {

namespace {

// Far more than any application keeps here; a file beyond it is not one of ours.
constexpr LONG kMaxFile = 4 << 20;

// Moves an application's settings between its objects and a file. Both directions first turn the
// name into a path, and an empty path ends the call with FALSE. The dataspace object lives only
// for the call and is disposed of on each way out, including the early returns.
struct Dataspace {
  Object *obj = MUI_NewObject(MUIC_Dataspace, TAG_DONE);
  ~Dataspace() { MUI_DisposeObject(obj); }
};

}  // namespace

std::string ApplicationDataPath(const std::string &base, CONST_STRPTR name) {
  // The two special names are pointer values, 0 and -1, not texts, so they are compared as
  // pointers and must not reach ResolvePath.
  if (name != MUIV_Application_Load_ENV && name != MUIV_Application_Load_ENVARC)
    return ResolvePath(name);
  // The base becomes a single file name, as "Foo" gives "ENV:Foo.appdata"; a separator in it would
  // lead elsewhere.
  if (base.empty() || base.find('/') != std::string::npos || base.find(':') != std::string::npos)
    return "";
  const std::string volume = name == MUIV_Application_Load_ENV ? "ENV:" : "ENVARC:";
  return ResolvePath((volume + base + ".appdata").c_str());
}

BOOL LoadApplicationData(Object *app, const std::string &base, CONST_STRPTR name) {
  const std::string path = ApplicationDataPath(base, name);
  std::string bytes;
  if (path.empty()) {
    SetIoErr(ERROR_OBJECT_NOT_FOUND);
    return FALSE;
  }
  if (!ReadWholeFile(path.c_str(), kMaxFile, &bytes))
    return FALSE;
  Dataspace ds;
  if (!ds.obj || !DataspaceFromBytes(ds.obj, bytes)) {
    SetIoErr(ds.obj ? ERROR_OBJECT_WRONG_TYPE : ERROR_NO_FREE_STORE);
    return FALSE;
  }
  DoMethod(app, MUIM_Import, ds.obj);
  return TRUE;
}

BOOL SaveApplicationData(Object *app, const std::string &base, CONST_STRPTR name) {
  const std::string path = ApplicationDataPath(base, name);
  if (path.empty())
    return FALSE;
  Dataspace ds;
  if (!ds.obj)
    return FALSE;
  DoMethod(app, MUIM_Export, ds.obj);
  const std::string bytes = DataspaceBytes(ds.obj);
  std::error_code ec;
  // An error here is ignored, because the write that follows reports whether saving worked.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return WriteWholeFile(path.c_str(), bytes.data(), LONG(bytes.size()));
}

}  // namespace host::mui
