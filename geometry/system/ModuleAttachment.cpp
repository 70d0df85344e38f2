/*
 * Ties a process attach and its matching detach to one object's lifetime.
 */
#include "geometry/system/ModuleAttachment.h"

namespace System {
namespace {

constexpr DWORD kProcessDetach = 0;
constexpr DWORD kProcessAttach = 1;

} // namespace

ModuleAttachment::ModuleAttachment(CExecutable& executable, HMODULE module)
    : m_executable(executable), m_module(module),
      m_attached(executable.OnModuleEntry(module, kProcessAttach) != FALSE) {}

ModuleAttachment::~ModuleAttachment() {
    // A failed attach was never counted, so a detach here would unbalance the count.
    if (m_attached) {
        m_executable.OnModuleEntry(m_module, kProcessDetach);
    }
}

} // namespace System
