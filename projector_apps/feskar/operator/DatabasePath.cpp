/*
 * Converts database paths for opening: backslashes become slashes only when the path starts with a
 * slash.
 */
#include "projector_apps/feskar/operator/DatabasePath.h"

#include "platform/win32/DrivePath.h"

#include <filesystem>

namespace tvx::feskar {

std::string LocalDatabasePath(const CString& path) {
    std::string local = path.str();
    if (!local.empty() && local.front() == '/') {
        for (char& c : local) {
            c = c == '\\' ? '/' : c;
        }
    }
    return local;
}

bool DatabaseFileExists(const CString& path) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    return std::filesystem::is_regular_file(MapToLocalPath(LocalDatabasePath(path)), error);
}

} // namespace tvx::feskar
