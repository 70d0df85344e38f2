/*
 * Points the three variables at paths under m_folder, which must stay declared first because the
 * initializers here already use it.
 */
#include "testing/ScratchEnvironment.h"

namespace tvx::test {

ScratchEnvironment::ScratchEnvironment()
    : m_driveRoot("TVX_DRIVE_ROOT", driveRoot()), m_registryFile("TVX_REGISTRY_FILE", registryFile()),
      m_settingsFolder("TVX_SETTINGS_DIR", settingsFolder()) {}

} // namespace tvx::test
