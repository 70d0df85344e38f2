/*
 * Maps the path to the local file system and creates the folders above its last component.
 */
#include "platform/rudave/EnsureDirectoryExists.h"

#include "platform/win32/DrivePath.h"

#include <filesystem>
#include <system_error>

bool EnsureDirectoryExists(const CString& path) {
    const std::filesystem::path folder = std::filesystem::path(tvx::MapToLocalPath(path.str())).parent_path();
    if (folder.empty()) {
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Decides the result by itself, so folders that already existed count as success.
    return std::filesystem::is_directory(folder, error);
}
