/*
 * Makes a uniquely named folder under the system's temporary folder and deletes it again.
 */
#include "testing/TempFolder.h"

#include <cstdlib>
#include <filesystem>

namespace tvx::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tvx-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real name.
    m_path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace tvx::test
