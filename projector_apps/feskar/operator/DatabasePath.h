// Paths into the Operator's database keep the system's form ("D:\LPT\PARTS\Wing.xml") until a
// file is opened. A folder the Operator names as a local absolute path ("/srv/lpt/") takes the
// subfolder names with slashes then; drive letters are mapped by the platform's file layer.
#pragma once

#include "platform/mfc/CString.h"

#include <string>

namespace tvx::feskar {

std::string LocalDatabasePath(const CString& path);

bool DatabaseFileExists(const CString& path);

} // namespace tvx::feskar
