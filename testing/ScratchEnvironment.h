// A test's own drive root, registry file and settings folder, all in a scratch folder of its own:
// TVX_DRIVE_ROOT, TVX_REGISTRY_FILE and TVX_SETTINGS_DIR name them while the object lives, for the
// test and for the programs it starts, and say what they said before afterwards. None of them is made
// in advance: the code under test makes what it needs.
#pragma once

#include "testing/ScopedVariable.h"
#include "testing/TempFolder.h"

#include <string>

namespace tvx::test {

class ScratchEnvironment {
public:
    ScratchEnvironment();

    // A file or folder in the scratch folder (the folder itself, ending in '/', for an empty name).
    std::string path(const std::string& name) const { return m_folder.path(name); }
    std::string driveRoot() const { return path("drives"); }
    std::string registryFile() const { return path("registry.ini"); }
    std::string settingsFolder() const { return path("settings"); }

private:
    TempFolder m_folder;
    ScopedVariable m_driveRoot;
    ScopedVariable m_registryFile;
    ScopedVariable m_settingsFolder;
};

} // namespace tvx::test
