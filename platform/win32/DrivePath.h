// Paths as the system writes them ("C:\QZTemp\CloudTest.tvxE57") are kept as text; opening a file
// maps them once, here, onto the local file system.
#pragma once

#include <string>
#include <string_view>

namespace tvx {

// The folder that stands for drive letters: $TVX_DRIVE_ROOT, or ~/.local/share/tvx/drives.
std::string DriveRoot();

// "X:\a\b" and "X:/a/b" become DriveRoot()/X/a/b (the letter in upper case); in a path with a
// drive letter backslashes become slashes. Relative and Linux paths pass unchanged.
std::string MapToLocalPath(std::string_view path);

} // namespace tvx
