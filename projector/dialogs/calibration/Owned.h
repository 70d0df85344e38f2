// Objects the calibration interfaces hand out are released through their own Release.
#pragma once

#include <memory>

namespace Quorix::Device::Projector::Calibration {

template <class T> struct Releaser {
    void operator()(T* p) const {
        if (p != nullptr) {
            p->Release();
        }
    }
};
template <class T> using Owned = std::unique_ptr<T, Releaser<T>>;

} // namespace Quorix::Device::Projector::Calibration
