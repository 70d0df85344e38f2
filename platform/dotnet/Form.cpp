/*
 * Gives a form its hidden window and ties it to the invoke queue: the window's user data holds the
 * queue's address, and the window procedure drains the queue when the announcing message arrives.
 * Disposing closes the queue before the window is destroyed, so nothing is posted to a dead
 * window.
 */
#include "platform/dotnet/Form.h"

#include "platform/win32/WinUser.h"

#include <mutex>

namespace System::Windows::Forms {
namespace {

constexpr LPCWSTR kClassName = u"TvxFormWindow";

LRESULT CALLBACK formWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == InvokeQueue::kMessage) {
        if (auto* queue = reinterpret_cast<InvokeQueue*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
            queue->Drain();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND createWindow() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSW wc;
        wc.lpfnWndProc = formWindowProc;
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
    });
    return CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

Form::Form()
    : m_thread(std::this_thread::get_id()), m_window(createWindow()),
      m_invokeQueue(std::make_shared<InvokeQueue>(m_window)) {
    // The queue lives as long as the form; the window goes first (Dispose).
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_invokeQueue.get()));
    m_expectingPosts.emplace();
}

Form::~Form() {
    // During destruction the virtual call reaches only this class's Dispose(bool); a derived
    // override runs only when Dispose() was called earlier.
    Dispose();
}

void Form::Dispose() {
    if (m_disposed) {
        return;
    }
    // Set first, so that an override calling Dispose() again returns at once.
    m_disposed = true;
    Dispose(true);
}

void Form::Dispose(bool) {
    m_invokeQueue->Close();
    if (m_window != nullptr) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_expectingPosts.reset();
}

} // namespace System::Windows::Forms
