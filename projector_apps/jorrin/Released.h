// Ownership of the projector library's objects, which end through their own Release.
#pragma once

#include <memory>

namespace Jorrin {

struct ReleaseObject {
    template <class T> void operator()(T* object) const { object->Release(); }
};

template <class T> using Released = std::unique_ptr<T, ReleaseObject>;

// Releases what the pointer holds and sets it null.
template <class T> void ReleaseAndClear(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

} // namespace Jorrin
