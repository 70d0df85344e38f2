// The projector library's module: its one control object and the exports.
#include "projector/casmir/CasmirModule.h"
#include "projector/casmir/Exports.h"

namespace Casmir {

Quorix::Device::Projector::CControl& Control() {
    static Quorix::Device::Projector::CControl control;
    return control;
}

} // namespace Casmir

Quorix::Device::IProjectorControl* OpenProjectorControl() {
    return Casmir::IsAttached() ? &Casmir::Control() : nullptr;
}
