/*
 * Shows a calibration's rotation, translation, errors and the position derived from them, and can
 * change the translation or export the results. Opening fills the controls and records the
 * translation texts as a baseline. Leaving a translation edit refreshes only the displayed
 * position; the calibration changes on "OK", in edit mode and if the texts differ from the
 * baseline. The export reads the calibration and not the edits, so a typed but unconfirmed
 * translation is not in the file.
 */
#include "projector/dialogs/calibration/CDialogProperties.h"

#include "geometry/system/user/FileDialogs.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinBase.h"
#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/calibration/Owned.h"
#include "projector/dialogs/calibration/ResultsFile.h"

namespace Quorix::Device::Projector::Calibration {
namespace {

Geometry::CVector3D vectorOf(const ShownGroup::Texts& texts) {
    return Geometry::CVector3D(TypedNumber(texts[0]), TypedNumber(texts[1]), TypedNumber(texts[2]));
}

} // namespace

ShownGroup::Texts CDialogProperties::translationTexts() {
    return {ItemText(*this, IDC_PROPERTIES_TRANSLATION, 256),
            ItemText(*this, IDC_PROPERTIES_TRANSLATION + 1, 256),
            ItemText(*this, IDC_PROPERTIES_TRANSLATION + 2, 256)};
}

// Takes the translation as an argument so that typed values can be tried out before they are
// stored; the rotation comes from the calibration. m_calibration must not be null, which both
// callers check. Without a rotation the old position stays on screen.
void CDialogProperties::showPosition(const Geometry::CVector3D& translation) {
    const Owned<Geometry::CRotation3D> rotation(m_calibration->GetRotation());
    if (!rotation) {
        return;
    }
    const Owned<Geometry::IVector3D> position(rotation->InverseRotateNegated(&translation));
    if (position) {
        SetItemText(*this, IDC_PROPERTIES_POSITION, Formatted("%.2lf", position->GetX()));
        SetItemText(*this, IDC_PROPERTIES_POSITION + 1, Formatted("%.2lf", position->GetY()));
        SetItemText(*this, IDC_PROPERTIES_POSITION + 2, Formatted("%.2lf", position->GetZ()));
    }
}

BOOL CDialogProperties::OnInitDialog(HWND focus) {
    if (!CDialog::OnInitDialog(focus)) {
        return FALSE;
    }
    // Edit mode unlocks the three translation edits and hides the two error fields, which are
    // still filled below.
    if (m_edit) {
        for (int i = 0; i < 3; ++i) {
            SendDlgItemMessage(IDC_PROPERTIES_TRANSLATION + i, EM_SETREADONLY, FALSE, 0);
        }
        ShowWindow(GetDlgItem(IDC_PROPERTIES_MEAN).GetHwnd(), SW_HIDE);
        ShowWindow(GetDlgItem(IDC_PROPERTIES_MAXIMUM).GetHwnd(), SW_HIDE);
    }
    if (m_calibration == nullptr) {
        return TRUE;
    }
    const Owned<Geometry::CRotation3D> rotation(m_calibration->GetRotation());
    const Owned<Geometry::CVector3D> translation(m_calibration->GetTranslation());
    // The errors are shown multiplied by 1000, so 0.0123 appears as 12.30.
    SetItemText(*this, IDC_PROPERTIES_MEAN, Formatted("%.2lf", m_calibration->GetMeanError() * 1000.0));
    SetItemText(*this, IDC_PROPERTIES_MAXIMUM, Formatted("%.2lf", m_calibration->GetMaxError() * 1000.0));
    if (rotation) {
        const Owned<Geometry::IVector3D> rows[3] = {Owned<Geometry::IVector3D>(rotation->GetRow0()),
                                                    Owned<Geometry::IVector3D>(rotation->GetRow1()),
                                                    Owned<Geometry::IVector3D>(rotation->GetRow2())};
        for (int r = 0; r < 3; ++r) {
            if (rows[r]) {
                // Row r fills three consecutive ids: row 2 starts at IDC_PROPERTIES_ROTATION + 6
                // and ends at + 8.
                const int first = IDC_PROPERTIES_ROTATION + 3 * r;
                SetItemText(*this, first, Formatted("%.4lf", rows[r]->GetX()));
                SetItemText(*this, first + 1, Formatted("%.4lf", rows[r]->GetY()));
                SetItemText(*this, first + 2, Formatted("%.4lf", rows[r]->GetZ()));
            }
        }
    }
    if (translation) {
        SetItemText(*this, IDC_PROPERTIES_TRANSLATION, Formatted("%.2lf", translation->x));
        SetItemText(*this, IDC_PROPERTIES_TRANSLATION + 1, Formatted("%.2lf", translation->y));
        SetItemText(*this, IDC_PROPERTIES_TRANSLATION + 2, Formatted("%.2lf", translation->z));
        showPosition(*translation);
    }
    // Read back from the edits after they are filled, so the baseline has the same rounding as the
    // texts compared on "OK".
    m_translation.Show(translationTexts());
    return TRUE;
}

LRESULT CDialogProperties::OnCommand(WORD id, WORD code, HWND control) {
    const bool translationEdit = id >= IDC_PROPERTIES_TRANSLATION && id < IDC_PROPERTIES_TRANSLATION + 3;
    // The position follows when the focus leaves an edit, not on each keystroke, so half-typed
    // numbers are not evaluated.
    if (translationEdit && code == EN_KILLFOCUS && m_calibration != nullptr) {
        showPosition(vectorOf(translationTexts()));
    } else if (id == IDOK) {
        const ShownGroup::Texts texts = translationTexts();
        // An unchanged translation is not written back, as that would cut it to the two decimals
        // shown: 12.344 would become 12.34.
        if (m_edit && m_calibration != nullptr && m_translation.ChangedIn(texts)) {
            const Owned<Geometry::CVector3D> translation(m_calibration->GetTranslation());
            if (translation) {
                *translation = vectorOf(texts);
                // Only the translation is handed over; null stands in place of a rotation.
                m_calibration->SetRotationTranslation(nullptr, translation.get());
            }
        }
        EndDialog(1);
    } else if (id == IDCANCEL) {
        EndDialog(0);
    } else if (id == IDC_PROPERTIES_FILE_EXPORT && code == BN_CLICKED) {
        exportFile();
    }
    return CDialog::OnCommand(id, code, control);
}

void CDialogProperties::exportFile() {
    WCHAR path[System::User::kPathCapacity] = {};
    // The null check comes first, so no file dialog opens without a calibration. Cancelling it
    // returns before any file is touched.
    if (m_calibration == nullptr || !System::User::SaveFileDialog(u"Save file", path)) {
        return;
    }
    // CREATE_ALWAYS empties an existing file of that name, and share mode 0 keeps others from
    // opening it until the handle is closed.
    const HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = CalibrationResultsText(*m_calibration);
    DWORD written = 0;
    // The string's bytes go out as they are, without a byte order mark or a closing zero.
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace Quorix::Device::Projector::Calibration
