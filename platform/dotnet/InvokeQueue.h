// The tasks that other threads hand to a form's thread (Form::BeginInvoke): a guarded queue that is
// announced by one posted message to the form's hidden window and drained by its window procedure,
// on the form's thread, in whatever message loop runs there (modal ones too). Whoever posts holds a
// shared handle to the queue, never the form: once the form closes it, queued tasks are dropped and
// later posts are refused, so a late poster touches nothing freed.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace System::Windows::Forms {

class InvokeQueue {
public:
    // The message that announces tasks to the window.
    static constexpr UINT kMessage = 0x8000 + 0x3A1; // WM_APP + 0x3A1

    explicit InvokeQueue(HWND window) : m_window(window) {}

    // Queues the task; false when the queue is closed (the task is dropped).
    bool Post(std::function<void()> task);
    // Runs the queued tasks one by one, in order, until none is left or the queue closes. Only on
    // the form's thread.
    void Drain();
    // Drops what is queued and refuses every later post.
    void Close();
    bool IsClosed() const;
    // Tasks queued or running.
    std::size_t Pending() const;

private:
    const HWND m_window;
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
    bool m_announced = false;
    bool m_closed = false;
    std::size_t m_running = 0;
};

} // namespace System::Windows::Forms
