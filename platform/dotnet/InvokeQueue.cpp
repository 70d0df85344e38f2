#include "platform/dotnet/InvokeQueue.h"

#include "platform/dotnet/Debug.h"
#include "platform/win32/WinUser.h"

#include <exception>
#include <string>

namespace System::Windows::Forms {

bool InvokeQueue::Post(std::function<void()> task) {
    const std::lock_guard lock(m_mutex);
    if (m_closed) {
        return false;
    }
    m_tasks.push_back(std::move(task));
    // One message announces any number of tasks; posting under the lock keeps it before Close, which
    // runs before the window goes (and with it every message still posted to it).
    if (!m_announced) {
        m_announced = PostMessageW(m_window, kMessage, 0, 0) != FALSE;
    }
    return true;
}

void InvokeQueue::Drain() {
    while (true) {
        std::function<void()> task;
        {
            const std::lock_guard lock(m_mutex);
            if (m_closed || m_tasks.empty()) {
                m_announced = false;
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_running;
        }
        try {
            task();
        } catch (const std::exception& e) {
            Diagnostics::Debug::WriteLine(std::string("BeginInvoke: unhandled exception: ") + e.what());
        } catch (...) {
            Diagnostics::Debug::WriteLine("BeginInvoke: unhandled exception");
        }
        const std::lock_guard lock(m_mutex);
        --m_running;
    }
}

void InvokeQueue::Close() {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    m_tasks.clear();
}

bool InvokeQueue::IsClosed() const {
    const std::lock_guard lock(m_mutex);
    return m_closed;
}

std::size_t InvokeQueue::Pending() const {
    const std::lock_guard lock(m_mutex);
    return m_tasks.size() + m_running;
}

} // namespace System::Windows::Forms
