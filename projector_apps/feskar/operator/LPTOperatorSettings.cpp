// The client's settings record inside the instrument's settings archive.
#include "platform/mfc/CArchive.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

namespace {

// Raise this whenever a field is added at the end of the record, and give the field its own
// version check in the loading branch.
constexpr BYTE kSettingsVersion = 4;

} // namespace

// Storing and loading must pass the same fields in the same order, because the archive carries no
// field names.
void LPTOperator::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kSettingsVersion << BYTE{1};
        m_tool->Serialize(ar);
        m_part->Serialize(ar);
        m_offlinePart->Serialize(ar);
        ar << static_cast<DWORD>(m_target);
        m_offlineTool->Serialize(ar);
        m_filter->Serialize(ar);
        ar << static_cast<DWORD>(m_units);
        return;
    }
    // A field an older record lacks keeps its value.
    BYTE version = 0;
    // The second byte is written as 1 and not used on loading, but it must still be read to keep
    // the archive position in step.
    BYTE skipped = 0;
    ar >> version >> skipped;
    m_tool->Serialize(ar);
    m_part->Serialize(ar);
    m_offlinePart->Serialize(ar);
    DWORD value = 0;
    if (version >= 1) {
        ar >> value;
        m_target = static_cast<int>(value);
    }
    // Each check admits one later field: a version 2 record ends with the offline tool, so
    // m_filter and m_units stay as they were.
    if (version >= 2) {
        m_offlineTool->Serialize(ar);
    }
    if (version >= 3) {
        m_filter->Serialize(ar);
    }
    if (version >= 4) {
        ar >> value;
        m_units = static_cast<int>(value);
    }
}
