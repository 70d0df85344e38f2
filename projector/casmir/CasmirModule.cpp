// The projector library's module: its one control object and the exports.
#include "projector/casmir/CasmirModule.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/device/DeviceSheets.h"

namespace Casmir {

Quorix::Device::Projector::CControl& Control() {
    // The module's lifetime object calls this from its constructor, so the control is complete
    // before that object is. Static objects are destroyed in reverse order, which keeps the
    // control alive for the unload call.
    static Quorix::Device::Projector::CControl control;
    return control;
}

} // namespace Casmir

Quorix::Device::IProjectorControl* OpenProjectorControl() {
    return Casmir::IsAttached() ? &Casmir::Control() : nullptr;
}

int ProjectorStatusDialog(Quorix::Device::IProjector* projector, WORD language, HWND parent) {
    return Casmir::IsAttached() ? Quorix::Device::Projector::RunStatusSheet(projector, language, parent) : 0;
}

int ProjectorPropertiesDialog(Quorix::Device::IProjector* projector, WORD language, HWND parent) {
    return Casmir::IsAttached() ? Quorix::Device::Projector::RunPropertiesSheet(projector, language, parent)
                                : 0;
}

// Not tied to the attach, unlike the exports above. Any nonzero value counts as TRUE.
void CasmirTestingEditParameters(BOOL edit) {
    Quorix::Device::Projector::SetParameterPageEditMode(edit != FALSE);
}
