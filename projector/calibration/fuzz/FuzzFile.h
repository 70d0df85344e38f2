// The fuzz input as a file: written to a scratch path of this process, given to the reader by its
// wide path, removed afterwards.
#pragma once

#include "platform/win32/TextConversion.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzFile {
public:
    FuzzFile(const std::uint8_t* data, std::size_t size)
        : m_path(
              (std::filesystem::temp_directory_path() / ("tvx-calibration-fuzz-" + std::to_string(getpid())))
                  .string()) {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        m_wide = tvx::Utf8ToUtf16(m_path);
    }
    ~FuzzFile() { std::remove(m_path.c_str()); }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    const char16_t* path() const { return m_wide.c_str(); }

private:
    std::string m_path;
    std::u16string m_wide;
};
