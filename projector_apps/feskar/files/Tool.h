// An LPT tool: the calibration targets the Operator aligns a projector to, with the projector's
// placement. Archive record: BYTE version (0 written, any read), BYTE m_transformValid (0 or 1
// written, nonzero read as set), CString m_dbVersion, m_modified, m_name, the Transform record,
// then m_targets as an object array.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/Transform.h"
#include "projector_apps/feskar/files/CalTarget.h"

#include <string>

class Tool : public CObject {
    DECLARE_SERIAL(Tool)
public:
    void Serialize(CArchive& ar) override;
    void AssertValid() const {}
    void Dump() const {}

    // Writes the tool file; m_modified becomes the time of the write and m_name the path. False,
    // with the old file kept, when it cannot be written at the path nor under its base name in the
    // working folder. The local path of the file written goes to writtenTo when given.
    bool WriteFile(const CString& path, std::string* writtenTo = nullptr);

    TVXObArray<CalTarget> m_targets;
    Transform m_transform;
    BYTE m_transformValid = 0;
    CString m_dbVersion = "3.11.1";
    CString m_modified;
    CString m_name;
};
