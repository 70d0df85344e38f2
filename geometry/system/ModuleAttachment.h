// A library module's entry point as a load-time object: constructed when the module is loaded, it
// runs the process attach (reason 1) of the module's executable object; destroyed when the module is
// unloaded, it runs the process detach (reason 0) when the attach succeeded. An ELF library cannot
// refuse its load, so a failed attach is kept for the library's exports to read: they act as if the
// library were not there.
#pragma once

#include "geometry/system/CExecutable.h"

namespace System {

class ModuleAttachment {
public:
    ModuleAttachment(CExecutable& executable, HMODULE module);
    ~ModuleAttachment();
    ModuleAttachment(const ModuleAttachment&) = delete;
    ModuleAttachment& operator=(const ModuleAttachment&) = delete;

    bool IsAttached() const { return m_attached; }

private:
    CExecutable& m_executable;
    HMODULE m_module;
    bool m_attached;
};

} // namespace System
