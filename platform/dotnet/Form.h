// A window form of the platform's forms library, as far as hidden forms need it: a hidden window on
// the creating thread, the layout properties a designer sets (recorded, nothing is drawn),
// Activate, Dispose and BeginInvoke. Tasks handed over with BeginInvoke run on the creating thread
// from its message loop (InvokeQueue.h).
#pragma once

#include "platform/dotnet/InvokeQueue.h"
#include "platform/win32/CrossThreadPosts.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace System::Windows::Forms {

struct Size {
    int Width = 0;
    int Height = 0;
};

struct Padding {
    int All = 0;
};

enum class AutoScaleMode { None = 0, Font = 1, Dpi = 2, Inherit = 3 };

class Form {
public:
    Form();
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Size GetSize() const { return m_size; }
    void SetSize(Size size) { m_size = size; }
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    Padding GetPadding() const { return m_padding; }
    void SetPadding(Padding padding) { m_padding = padding; }
    AutoScaleMode GetAutoScaleMode() const { return m_autoScaleMode; }
    void SetAutoScaleMode(AutoScaleMode mode) { m_autoScaleMode = mode; }
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // Makes the form the active one of its thread (recorded; the form stays hidden).
    void Activate() { ++m_activations; }
    int Activations() const { return m_activations; }

    // Dispose(true) once; the window and the invoke queue close.
    void Dispose();
    bool IsDisposed() const { return m_disposed; }

    // Queues the task for the form's thread; false once the form is disposed.
    bool BeginInvoke(std::function<void()> task) { return m_invokeQueue->Post(std::move(task)); }
    // The queue behind BeginInvoke, for posters that must not hold the form itself.
    std::shared_ptr<InvokeQueue> GetInvokeQueue() const { return m_invokeQueue; }
    // True on any thread but the form's.
    bool InvokeRequired() const { return std::this_thread::get_id() != m_thread; }
    HWND Handle() const { return m_window; }

protected:
    // Releases what the form holds; the base closes the queue and destroys the window.
    virtual void Dispose(bool disposing);

private:
    std::thread::id m_thread;
    HWND m_window = nullptr;
    std::shared_ptr<InvokeQueue> m_invokeQueue;
    std::optional<tvx::ExpectPostsFromOtherThreads> m_expectingPosts;
    Size m_size;
    std::string m_text;
    Padding m_padding;
    AutoScaleMode m_autoScaleMode = AutoScaleMode::Inherit;
    bool m_visible = false;
    int m_activations = 0;
    bool m_disposed = false;
};

} // namespace System::Windows::Forms
