// A scratch folder of one test, unique to it among the tests that run side by side, removed with
// everything in it afterwards.
#pragma once

#include <string>

namespace tvx::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // A file or folder in it (the folder itself, ending in '/', for an empty name).
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace tvx::test
