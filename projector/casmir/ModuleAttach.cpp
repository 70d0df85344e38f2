// The entry point run at load (reason 1) and unload (reason 0); thread reasons are not delivered on
// this platform. This file is linked after the library's resources, so their registration is in place
// when the attach reads the version record.
#include "platform/win32/WinRes.h"
#include "projector/casmir/CasmirModule.h"
#include "projector/casmir/Exports.h"

namespace Casmir {
namespace {

class ModuleLifetime {
public:
    ModuleLifetime()
        : m_module(tvx::ModuleFromAddress(reinterpret_cast<const void*>(&OpenProjectorControl))),
          m_attached(Control().OnModuleEntry(m_module, 1) != FALSE) {}
    ~ModuleLifetime() {
        if (m_attached) {
            Control().OnModuleEntry(m_module, 0);
        }
    }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;

    bool IsAttached() const { return m_attached; }

private:
    HMODULE m_module;
    bool m_attached;
};

const ModuleLifetime g_lifetime;

} // namespace

bool IsAttached() {
    return g_lifetime.IsAttached();
}

} // namespace Casmir
