// A target list file loaded into a calibration object that already holds targets.
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzFile file(data, size);
    auto* object = new Quorix::Device::Projector::Calibration::CObject3D();
    object->AddTarget(u"T 1", 1, 2, 3);
    object->Load(file.path(), 1);
    object->Release();
    return 0;
}
