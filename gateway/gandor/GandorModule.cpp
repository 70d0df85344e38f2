// The gateway module: its one control object and the exports.
#include "gateway/gandor/GandorModule.h"
#include "gateway/dialogs/EthernetConfiguration.h"
#include "gateway/gandor/Exports.h"

namespace Gandor {

Quorix::Gateway::Ethernet::CControl& Control() {
    // A local static rather than a global: the attachment object in ModuleAttach.cpp calls
    // Control() during static initialization, so the control must be built at that first call,
    // whatever order the module's source files initialize in.
    static Quorix::Gateway::Ethernet::CControl control;
    return control;
}

} // namespace Gandor

Quorix::Gateway::IEthernetControl* OpenEthernetControl() {
    return Gandor::IsAttached() ? &Gandor::Control() : nullptr;
}

int EthernetConfigurationDialog(WORD language, HWND parent) {
    if (!Gandor::IsAttached()) {
        return 0;
    }
    return Quorix::Gateway::Ethernet::RunEthernetConfiguration(
        Gandor::Control(), Gandor::Control().GetModule(), language, parent);
}
