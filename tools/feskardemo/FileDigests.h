// The files of the demo's folder with their size, time and SHA-256, so that the files a run wrote
// (new or changed since an earlier look) can be listed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace feskardemo {

struct FileState {
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type written;
    std::string sha256; // lower-case hex

    bool operator==(const FileState&) const = default;
};

using FileStates = std::map<std::filesystem::path, FileState>;

// Every regular file below the folder.
FileStates LookAtFiles(const std::filesystem::path& folder);

// The SHA-256 of a file's bytes as lower-case hex; empty when it cannot be read.
std::string Sha256OfFile(const std::filesystem::path& path);

// The files of `after` that are not in `before` or differ from it, in path order.
std::vector<std::filesystem::path> WrittenFiles(const FileStates& before, const FileStates& after);

} // namespace feskardemo
