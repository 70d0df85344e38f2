// A pointer that holds one reference to an interface, as the platform's `_com_ptr_t`: the interface
// type names its identifier as `I::kIid`. Assigning an IUnknown asks it for that interface.
#pragma once

#include "platform/com/ComTypes.h"

#include <utility>

template <class I> class _com_ptr_t {
public:
    _com_ptr_t() = default;
    _com_ptr_t(std::nullptr_t) {}
    // Takes a reference of its own.
    explicit _com_ptr_t(I* p) : m_p(p) {
        if (m_p != nullptr) {
            m_p->AddRef();
        }
    }
    _com_ptr_t(const _com_ptr_t& o) : _com_ptr_t(o.m_p) {}
    _com_ptr_t(_com_ptr_t&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    _com_ptr_t& operator=(_com_ptr_t o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~_com_ptr_t() { Release(); }

    // Asks the object for this pointer's interface; what the pointer held is released first.
    HRESULT QueryFrom(IUnknown* unknown) {
        Release();
        if (unknown == nullptr) {
            return E_POINTER;
        }
        void* out = nullptr;
        const HRESULT hr = unknown->QueryInterface(I::kIid, &out);
        m_p = SUCCEEDED(hr) ? static_cast<I*>(out) : nullptr;
        return hr;
    }
    // Gives up the reference it holds.
    void Release() {
        if (m_p != nullptr) {
            std::exchange(m_p, nullptr)->Release();
        }
    }
    // Takes over a reference the caller owned.
    void Attach(I* p) {
        Release();
        m_p = p;
    }

    I* GetInterfacePtr() const { return m_p; }
    I* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    I* m_p = nullptr;
};
