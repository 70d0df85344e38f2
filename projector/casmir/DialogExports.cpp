// The dialog exports: each runs its dialog modally in the caller's language with the caller's parent
// and returns its end value (0 when the library failed to attach). The dialogs have their shared
// behaviour so far; the objects passed are theirs to use when they gain their own.
#include "projector/casmir/CasmirModule.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/CModalDialog.h"

namespace {

template <class Dialog> INT_PTR RunDialog(LANGID language, HWND parent) {
    if (!Casmir::IsAttached()) {
        return 0;
    }
    Dialog dialog;
    return dialog.Run(language, parent);
}

} // namespace

using namespace Quorix::Device::Projector;

INT_PTR CalibrationObjectPropertiesDialog(Calibration::IObject3D*, LANGID language, HWND parent) {
    return RunDialog<Calibration::CDialogObjectProperties>(language, parent);
}

INT_PTR CalibrationObjectReferencePlaneDialog(Calibration::IObject3D*, LANGID language, HWND parent) {
    return RunDialog<Calibration::CDialogObjectReferencePlane>(language, parent);
}

INT_PTR ProjectorCalibrationAreaDialog(ICalibration*, LANGID language, HWND parent) {
    return RunDialog<Calibration::CDialogProjectionArea>(language, parent);
}

INT_PTR ProjectorCalibrationDialog(ICalibration*, WORD language, HWND parent) {
    return RunDialog<Calibration::CDialogPerform>(language, parent);
}

INT_PTR ProjectorCalibrationPropertiesDialog(ICalibration*, BOOL, LANGID language, HWND parent) {
    return RunDialog<Calibration::CDialogProperties>(language, parent);
}

INT_PTR ProjectorConfigurationDialog(Quorix::Device::IProjector*, LANGID language, HWND parent) {
    return RunDialog<CDialogConfiguration>(language, parent);
}

INT_PTR ProjectorOpenDialog(Quorix::Port::IPort*, DeviceRecord*, DWORD, LANGID language, HWND parent) {
    return RunDialog<CDialogOpen>(language, parent);
}
