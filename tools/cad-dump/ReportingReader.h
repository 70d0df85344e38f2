// A reader for LoadFile that hands the file to one format's reader and keeps what that said, so
// that cad-dump can tell which format accepted the file and why the others refused it.
#pragma once

#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/IModelReader.h"

#include <string>

namespace CadDump {

class ReportingReader final : public Geometry::Model::IModelReader {
public:
    explicit ReportingReader(const Geometry::Cad::NamedReader& named) : m_named(named) {}

    BOOL Read(const WCHAR* path, Geometry::Model::IObject3D& object) const noexcept override;

    const char* name() const { return m_named.name; }
    bool accepted() const { return m_accepted; }
    // Why the reader refused the file; "not tried" when LoadFile did not ask it.
    const std::string& message() const { return m_message; }

private:
    Geometry::Cad::NamedReader m_named;
    mutable bool m_accepted = false;
    mutable std::string m_message = "not tried";
};

} // namespace CadDump
