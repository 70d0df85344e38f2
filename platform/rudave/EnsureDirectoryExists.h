// Creates the folders a file path lies in. The path is written as the system writes it
// ("c:\Orvalis Data\STL\MetraMesh.stl") and mapped to the local file system once (DrivePath.h).
#pragma once

#include "platform/mfc/CString.h"

// True when the parent folders of the file path exist afterwards; a path without a folder part is
// true as it stands.
bool EnsureDirectoryExists(const CString& path);
