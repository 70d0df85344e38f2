// The dialog exports: each runs its dialog modally in the caller's language with the caller's parent
// and returns its end value (0 when the library failed to attach).
#include "geometry/system/CExecutable.h"
#include "projector/casmir/CasmirModule.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/calibration/CDialogObjectProperties.h"
#include "projector/dialogs/calibration/CDialogObjectReferencePlane.h"
#include "projector/dialogs/calibration/CDialogPerform.h"
#include "projector/dialogs/calibration/CDialogProjectionArea.h"
#include "projector/dialogs/calibration/CDialogProperties.h"
#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/device/CDialogConfiguration.h"
#include "projector/dialogs/device/CDialogOpen.h"

namespace {

// Runs a dialog made for the caller's object on its template.
template <class Dialog, class... Arguments>
INT_PTR RunOn(WORD templateId, LANGID language, HWND parent, Arguments... arguments) {
    // Tested before the dialog is constructed, so after a failed attach no dialog object is made
    // and no template is looked up.
    if (!Casmir::IsAttached()) {
        return 0;
    }
    // The dialog lives on this stack frame, which is enough because DoModal returns only after the
    // dialog has ended. The trailing arguments go to its constructor unchanged and in the order
    // given.
    Dialog dialog(arguments...);
    return dialog.DoModal(System::CExecutable::LibraryModule(), templateId, parent, language);
}

} // namespace

using namespace Quorix::Device::Projector;

INT_PTR CalibrationObjectPropertiesDialog(Calibration::IObject3D* object, LANGID language, HWND parent) {
    // Only the dialog type is named; the constructor's argument types are deduced from what
    // follows the parent.
    return RunOn<Calibration::CDialogObjectProperties>(IDD_CALIBRATION_OBJECT_PROPERTIES, language, parent,
                                                       object);
}

INT_PTR CalibrationObjectReferencePlaneDialog(Calibration::IObject3D* object, LANGID language, HWND parent) {
    return RunOn<Calibration::CDialogObjectReferencePlane>(IDD_CALIBRATION_OBJECT_REFERENCE_PLANE, language,
                                                           parent, object);
}

INT_PTR ProjectorCalibrationAreaDialog(ICalibration* calibration, LANGID language, HWND parent) {
    return RunOn<Calibration::CDialogProjectionArea>(IDD_CALIBRATION_PROJECTION_AREA, language, parent,
                                                     calibration);
}

INT_PTR ProjectorCalibrationDialog(ICalibration* calibration, WORD language, HWND parent) {
    // The language is passed twice: first to select the template's language, then to the dialog
    // itself.
    return RunOn<Calibration::CDialogPerform>(IDD_CALIBRATION_PERFORM, language, parent, calibration,
                                              language);
}

INT_PTR ProjectorCalibrationPropertiesDialog(ICalibration* calibration, BOOL edit, LANGID language,
                                             HWND parent) {
    // The edit flag goes to the dialog's constructor; the template is the same in both modes.
    return RunOn<Calibration::CDialogProperties>(IDD_CALIBRATION_PROPERTIES, language, parent, calibration,
                                                 edit);
}

INT_PTR ProjectorConfigurationDialog(Quorix::Device::IProjector* projector, LANGID language, HWND parent) {
    // A null projector is accepted: the dialog still opens and ends with 0.
    return RunOn<CDialogConfiguration>(104, language, parent, projector);
}

INT_PTR ProjectorOpenDialog(Quorix::Port::IPort* port, DeviceRecord* records, DWORD capacity, LANGID language,
                            HWND parent) {
    // The arguments are evaluated before RunOn tests the attach, so Control() is called even when
    // the attach failed; it builds the object on first use and the pointer is valid then too.
    return RunOn<CDialogOpen>(134, language, parent, &Casmir::Control(), port, records, capacity);
}
