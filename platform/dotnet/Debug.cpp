/*
 * Runs the listener under the same mutex that guards its replacement, so a listener must not call
 * WriteLine or SetListener itself.
 */
#include "platform/dotnet/Debug.h"

#include <mutex>

namespace System::Diagnostics {
namespace {

std::mutex g_mutex;
Debug::Listener g_listener;

} // namespace

void Debug::WriteLine(const std::string& line) {
    const std::lock_guard lock(g_mutex);
    if (g_listener) {
        g_listener(line);
    }
}

void Debug::SetListener(Listener listener) {
    const std::lock_guard lock(g_mutex);
    g_listener = std::move(listener);
}

} // namespace System::Diagnostics
