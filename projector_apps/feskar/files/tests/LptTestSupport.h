// What the LPT file tests share: a folder of their own, the fixed clock and file reading.
#pragma once

#include "platform/win32/LocalTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace feskar::test {

// SYSTEMTIME puts the day of the week before the day, so the 1 is Monday and the 6 is the day of
// the month.
inline constexpr SYSTEMTIME kNow = {2024, 5, 1, 6, 7, 8, 9, 0}; // "2024/05/06 07:08:09"
inline constexpr const char* kNowText = "2024/05/06 07:08:09";

class LptFileTest : public ::testing::Test {
protected:
    LptFileTest() {
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("tvx-lpt-" + std::to_string(::getpid()) + "-" + info->name());
        // A killed run may have left a folder of this name, and tests that count files need an
        // empty one.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~LptFileTest() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    static std::string Contents(const std::string& path) {
        // Binary, so that CR LF reaches the comparison unchanged. A missing file gives an empty
        // string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path m_dir;
    // Local time stays at kNow while the fixture lives, which lets tests expect kNowText in
    // written files.
    tvx::ScopedLocalTime m_clock{kNow};
};

} // namespace feskar::test
