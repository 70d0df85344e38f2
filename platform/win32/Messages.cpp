/*
 * Carries window messages to the code that handles them. PostMessageW puts a message into the
 * queue of the window's thread; that thread takes it out with PeekMessageW or GetMessageW, may
 * pass it to TranslateMessage, and gives it to DispatchMessageW, which picks a timer callback,
 * internal display work or the window procedure. SendMessageW skips the queue and calls the
 * procedure at once. DefWindowProcW is the fallback that keeps the window's text, font and icons.
 * Waiting, peeking and timers use the calling thread's own queue.
 */
#include "platform/win32/Clock.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/detail/DisplayLink.h"
#include "platform/win32/detail/MessageQueue.h"
#include "platform/win32/detail/Window.h"

#include <algorithm>

using tvx::detail::MessageQueue;
using tvx::detail::WindowPtr;
using tvx::detail::WindowTable;

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

// A window is used from the thread that created it, so a sent message is a direct call of its procedure.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowPtr window = WindowTable::Require(hwnd);
    if (window == nullptr) {
        return 0;
    }
    const LRESULT result = CallWindowProcW(window->wndProc, hwnd, message, wParam, lParam);
    // Reported after the procedure returns, whatever the message was, since a handler may have
    // changed the window.
    tvx::detail::NoteWindowChanged(*window);
    return result;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<MessageQueue> queue;
    // Without a window the message goes to the caller's own queue, with one to the queue of
    // window->thread, so a post may cross threads where a send is a direct call.
    if (hwnd == nullptr) {
        queue = MessageQueue::ForThread(std::this_thread::get_id());
    } else if (const WindowPtr window = WindowTable::Require(hwnd); window != nullptr) {
        queue = MessageQueue::ForThread(window->thread);
    }
    if (queue == nullptr) {
        return FALSE;
    }
    queue->Post(MSG{hwnd, message, wParam, lParam, GetTickCount(), {}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    MessageQueue::ForThisThread().PostQuit(exitCode);
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tvx::detail::NotifyActivity();
    return MessageQueue::ForThisThread().Peek(*msg, hwnd, filterMin, filterMax,
                                              (removeFlags & PM_REMOVE) != 0)
               ? TRUE
               : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    MessageQueue& queue = MessageQueue::ForThisThread();
    // The wait has no time limit and uses the same filter as the peek; a wait for just any message
    // could return at once for one that the peek passes over, and the loop would spin.
    while (!queue.Peek(*msg, hwnd, filterMin, filterMax, true)) {
        queue.Wait(std::nullopt, hwnd, filterMin, filterMax);
    }
    return msg->message != WM_QUIT ? TRUE : FALSE;
}

DWORD WaitMessageFor(DWORD timeoutMs) {
    // Wait takes a signed count, so long finite limits are cut: 0xFFFFFFFE becomes 0x7FFFFFFF
    // instead of a negative number, while INFINITE becomes no limit.
    const std::optional<int> limit =
        timeoutMs == INFINITE ? std::nullopt
                              : std::optional<int>(static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
    return MessageQueue::ForThisThread().Wait(limit) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL WaitMessage() {
    return WaitMessageFor(INFINITE) == WAIT_OBJECT_0 ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN) {
        return FALSE;
    }
    const WPARAM key = msg->wParam;
    WPARAM character = 0;
    // The codes of these keys equal their characters; letter keys carry the capital's code, so
    // 0x41 becomes 0x61, 'a'. Other keys yield no WM_CHAR.
    if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_ESCAPE ||
        key == VK_TAB) {
        character = key;
    } else if (key >= 'A' && key <= 'Z') {
        character = key - 'A' + 'a'; // no shift state exists here
    } else {
        return FALSE;
    }
    PostMessageW(msg->hwnd, WM_CHAR, character, msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    // Tested before the window check, so that a timer without a window reaches its callback too;
    // with lParam 0 the message goes on like others.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr) {
        if (msg->message == tvx::detail::kDisplayInputMessage) {
            if (tvx::detail::DisplayLink* link = tvx::detail::CurrentDisplayLink()) {
                link->RunInput();
            }
        } else if (msg->message == tvx::detail::kPictureRequestMessage) {
            tvx::detail::AnswerPictureRequest();
        }
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// The timer is kept in the calling thread's queue, and KillTimer looks only in its own caller's
// queue, so both must run on the same thread.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (hwnd != nullptr && WindowTable::Require(hwnd) == nullptr) {
        return 0;
    }
    return MessageQueue::ForThisThread().SetTimer(hwnd, id, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    if (MessageQueue::ForThisThread().KillTimer(hwnd, id)) {
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowPtr window = WindowTable::Find(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_SETTEXT:
        window->text = lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0) {
            return 0;
        }
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        // wParam counts the terminator: with 5 and the text "Window", 4 characters are copied and
        // 4 is returned. The check for 0 above keeps wParam - 1 from wrapping round.
        const std::size_t n = std::min(window->text.size(), static_cast<std::size_t>(wParam - 1));
        std::copy_n(window->text.begin(), n, buffer);
        buffer[n] = u'\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case WM_SETICON: {
        HICON& slot = wParam == ICON_BIG ? window->iconBig : window->iconSmall;
        const HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? window->iconBig : window->iconSmall);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing, so 0xF061 still counts as SC_CLOSE
        // (0xF060).
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Sent rather than destroying the window here, so that its procedure can handle
            // WM_CLOSE and keep the window open.
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
        case SC_RESTORE:
            ShowWindow(hwnd, (wParam & 0xFFF0) == SC_MINIMIZE ? SW_MINIMIZE : SW_RESTORE);
            UpdateWindow(hwnd);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}
