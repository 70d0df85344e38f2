// A calibration object file loaded into a calibration object.
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzFile file(data, size);
    auto* object = new Quorix::Device::Projector::Calibration::CObject3D();
    object->Load(file.path(), 0);
    object->Release();
    return 0;
}
