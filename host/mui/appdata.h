// The application's data file: MUIM_Application_Load and _Save through a dataspace.
#pragma once

#include <string>

#include "host/intuition.h"

namespace host::mui {
// The Linux path of the data file for base under name (see MUIM_Application_Load); "" when
// there is no base name to store it under.
std::string ApplicationDataPath(const std::string &base, CONST_STRPTR name);
// FALSE with IoErr set when there is no data file, or it is not one to read (see ReadWholeFile)
// or not in the dataspace's form (ERROR_OBJECT_WRONG_TYPE); the application imports nothing then.
BOOL LoadApplicationData(Object *app, const std::string &base, CONST_STRPTR name);
BOOL SaveApplicationData(Object *app, const std::string &base, CONST_STRPTR name);
}  // namespace host::mui
