/*
 * Maps drive-letter paths to folders under a root taken from the environment, purely as text and
 * without touching the file system.
 */
#include "platform/win32/DrivePath.h"

#include <cctype>
#include <cstdlib>

namespace tvx {

std::string DriveRoot() {
    if (const char* root = std::getenv("TVX_DRIVE_ROOT"); root != nullptr && *root != '\0') {
        return root;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/tvx/drives";
}

std::string MapToLocalPath(std::string_view path) {
    const bool hasDrive =
        path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    if (!hasDrive) {
        return std::string(path);
    }
    std::string local = DriveRoot();
    // A root given with a final slash would otherwise yield a double one.
    if (!local.empty() && local.back() == '/') {
        local.pop_back();
    }
    local += '/';
    local += static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    std::string_view rest = path.substr(2);
    // "C:a" has no separator after the colon, so one is added; it maps to the same place as
    // "C:\a", under the folder C.
    if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) {
        local += '/';
    }
    for (const char c : rest) {
        local += c == '\\' ? '/' : c;
    }
    return local;
}

} // namespace tvx
