/*
 * Reads the file whole and passes its bytes to the wrapped format reader, turning a standard
 * exception into FALSE with its text kept as the message.
 */
#include "tools/cad-dump/ReportingReader.h"

#include <exception>

namespace CadDump {

BOOL ReportingReader::Read(const WCHAR* path, Geometry::Model::IObject3D& object) const noexcept {
    try {
        std::string bytes;
        if (!Geometry::Model::ReadWholeFile(path, bytes)) {
            m_message = "the file cannot be read";
            return FALSE;
        }
        m_named.reader->ReadBytes(bytes, object);
        // Reached only when ReadBytes did not throw.
        m_accepted = true;
        return TRUE;
    } catch (const std::exception& e) {
        m_message = e.what();
        return FALSE;
    }
}

} // namespace CadDump
