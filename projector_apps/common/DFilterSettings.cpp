#include "projector_apps/common/DFilterSettings.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/DialogButtons.h"

IMPLEMENT_DYNAMIC(DFilterSettings, CDialog)

DFilterSettings::DFilterSettings(UINT templateId, CWnd* parent) : TVXModuleDialog(templateId, parent) {
    UseTemplate(AfxGetResourceHandle(), templateId);
}

void DFilterSettings::DoDataExchange(CDataExchange* dx) {
    DDX_Radio(dx, 1020, m_filterType);
    TVXDDXFunctions::DDX_TextTVX(dx, 1021, m_minAngle);
    // The count goes through the signed exchange and is kept as the bits typed, unchecked, as the
    // filter itself refuses fewer than 2 points.
    int numPoints = static_cast<int>(m_numPoints);
    TVXDDXFunctions::DDX_TextTVX(dx, 1028, numPoints);
    m_numPoints = static_cast<unsigned>(numPoints);
    TVXDDXFunctions::DDX_TextTVX(dx, 1029, m_minDistance);
}
