// Helpers of the calibration tests: wide paths in a scratch folder, whole files as bytes, and
// calibrations of a few targets.
#pragma once

#include "platform/win32/TextConversion.h"
#include "projector/calibration/CCalibration.h"
#include "projector/calibration/CObject3D.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Quorix::Device::Projector::Calibration {

template <class T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};
template <class T> using Owned = std::unique_ptr<T, Releaser<T>>;
template <class T> Owned<T> Own(T* object) {
    return Owned<T>(object);
}

inline std::u16string Wide(const std::string& text) {
    return tvx::Utf8ToUtf16(text);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline Owned<CObject3D> NewObject() {
    return Own(new CObject3D());
}

// A target of the given name and position, unmeasured.
inline CTarget MakeTarget(const std::u16string& name, const Geometry::CVector3D& position) {
    CTarget target;
    target.position = position;
    std::copy(name.begin(), name.end(), target.name.begin());
    return target;
}

// A calibration of a = 42 and L = 20000 in the default pose over the given targets.
inline Owned<CCalibration> NewCalibration(std::vector<CTarget> points = {}) {
    return Own(new CCalibration(std::move(points), nullptr, 42.0f, 20000.0));
}

} // namespace Quorix::Device::Projector::Calibration
