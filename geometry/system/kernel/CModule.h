// A module handle, freed on destruction when the object owns it.
#pragma once

#include "platform/win32/WinTypes.h"

namespace System::Kernel {

class CModule {
public:
    // A handle handed in from outside is not owned.
    explicit CModule(HMODULE module = nullptr, BOOL owned = FALSE) : m_module(module), m_owned(owned) {}
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    virtual ~CModule();

    HMODULE GetModule() const { return m_module; }

protected:
    HMODULE m_module;
    BOOL m_owned; // FreeLibrary on destruction
};

} // namespace System::Kernel
