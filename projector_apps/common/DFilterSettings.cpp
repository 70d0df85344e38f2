/*
 * Shows the filter settings in a modal dialog and writes them back if it is confirmed. Edit copies
 * the settings into the dialog's members, and DoDataExchange carries these to and from the
 * controls.
 */
#include "projector_apps/common/DFilterSettings.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/DialogButtons.h"
#include "projector_apps/common/FilterSettings.h"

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
    // The local variable serves both directions: it fills the control when the dialog opens and
    // brings back the typed value on saving.
    TVXDDXFunctions::DDX_TextTVX(dx, 1028, numPoints);
    m_numPoints = static_cast<unsigned>(numPoints);
    TVXDDXFunctions::DDX_TextTVX(dx, 1029, m_minDistance);
}

void DFilterSettings::Edit(FilterSettings& settings, UINT templateId, CWnd* parent) {
    DFilterSettings dialog(templateId, parent);
    dialog.m_filterType = settings.m_filterType;
    dialog.m_minAngle = settings.m_minAngle;
    dialog.m_numPoints = static_cast<unsigned>(settings.m_numPoints);
    dialog.m_minDistance = settings.m_minDistance;
    // The dialog works on its own copies, so any result other than IDOK leaves the caller's
    // settings untouched.
    if (dialog.DoModal() == IDOK) {
        settings.m_filterType = dialog.m_filterType;
        settings.m_minAngle = dialog.m_minAngle;
        settings.m_numPoints = static_cast<int>(dialog.m_numPoints);
        settings.m_minDistance = dialog.m_minDistance;
    }
}
