// The gateway module: its one control object and the exports.
#include "gateway/gandor/GandorModule.h"
#include "gateway/gandor/Exports.h"

namespace Gandor {

Quorix::Gateway::Ethernet::CControl& Control() {
    static Quorix::Gateway::Ethernet::CControl control;
    return control;
}

} // namespace Gandor

Quorix::Gateway::IEthernetControl* OpenEthernetControl() {
    return Gandor::IsAttached() ? &Gandor::Control() : nullptr;
}

int EthernetConfigurationDialog(WORD, HWND) {
    // The access dialog and the configuration sheet are not part of the module yet, so no gateway is
    // ever chosen.
    return 0;
}
