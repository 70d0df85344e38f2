/*
 * Binds C++ objects to window handles and runs window messages through the bound object's message
 * map. Bound objects sit in one process-wide map behind a mutex, while wrappers for unbound
 * handles belong to the thread that asked. CreateEx marks its object as pending, the window's
 * first message binds it, and AfxWndProc hands messages to WindowProc, which tries OnWndMsg and
 * falls back to DefWindowProc. WM_NCDESTROY undoes the binding.
 */
#include "platform/mfc/CWnd.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/AfxException.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CMenu.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"

#include <map>
#include <memory>
#include <mutex>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

thread_local CWnd::CurrentMessage CWnd::s_current;

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Guards g_permanent alone. It is not recursive, so FromHandlePermanent, Attach and Detach must
// not be called while it is held.
std::mutex g_mapMutex;
std::map<HWND, CWnd*> g_permanent;
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temporary;
// Per thread, because a window's first messages arrive on the thread that creates it.
thread_local CWnd* t_pending = nullptr;

std::u16string WideText(LPCTSTR text) {
    return tvx::Utf8ToUtf16(text != nullptr ? text : "");
}

} // namespace

// Scopes nest: if an OnClose handler destroys the window, WM_DESTROY gets its own scope, and once
// that ends Default() refers to WM_CLOSE again.
CWnd::MessageScope::MessageScope(UINT message, WPARAM wParam, LPARAM lParam) : m_saved(s_current) {
    s_current = CurrentMessage{message, wParam, lParam};
}

CWnd::MessageScope::~MessageScope() {
    s_current = m_saved;
}

CWnd::~CWnd() {
    // Only the bound object destroys the window; a temporary wrapper just drops the handle.
    // Derived parts are gone by now, so messages sent during destruction reach the CWnd versions
    // of the virtual methods.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        ::DestroyWindow(m_hWnd);
    }
    if (m_hWnd != nullptr) {
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    std::lock_guard lock(g_mapMutex);
    const auto it = g_permanent.find(hwnd);
    return it != g_permanent.end() ? it->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    if (CWnd* permanent = FromHandlePermanent(hwnd); permanent != nullptr) {
        return permanent;
    }
    std::unique_ptr<CWnd>& temporary = t_temporary[hwnd];
    if (temporary == nullptr) {
        temporary = std::make_unique<CWnd>();
    }
    // Set again on each call, since Detach on the wrapper would have cleared it.
    temporary->m_hWnd = hwnd;
    return temporary.get();
}

BOOL CWnd::Attach(HWND hwnd) {
    if (hwnd == nullptr || m_hWnd != nullptr) {
        return FALSE;
    }
    std::lock_guard lock(g_mapMutex);
    g_permanent[hwnd] = this;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND hwnd = m_hWnd;
    std::lock_guard lock(g_mapMutex);
    // The entry may belong to another object, or be absent for a temporary wrapper, so it is
    // erased only when it points here. A null handle finds nothing, as Attach refuses it.
    if (const auto it = g_permanent.find(hwnd); it != g_permanent.end() && it->second == this) {
        g_permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    // Attach comes before the procedure is swapped: a message reaching AfxWndProc with no object
    // bound would bypass this one and go to the system default.
    if (!::IsWindow(hwnd) || !Attach(hwnd)) {
        return FALSE;
    }
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent != nullptr ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

void CWnd::SetPendingCreation(CWnd* wnd) {
    t_pending = wnd;
}

CWnd* CWnd::BindOnFirstMessage(HWND hwnd) {
    if (CWnd* wnd = FromHandlePermanent(hwnd); wnd != nullptr) {
        return wnd;
    }
    // Taken and cleared in one step, so that a window created while this message is handled cannot
    // claim the same object.
    CWnd* pending = std::exchange(t_pending, nullptr);
    if (pending != nullptr) {
        pending->Attach(hwnd);
    }
    return pending;
}

void CWnd::UnbindAfterDestroy() {
    // Clearing m_hWnd first keeps the destructor from destroying the window again when
    // PostNcDestroy deletes the object. That call must stay last, since no member may be touched
    // after it.
    Detach();
    m_pfnSuper = nullptr;
    PostNcDestroy();
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = BindOnFirstMessage(hwnd);
    if (wnd == nullptr) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    {
        MessageScope scope(message, wParam, lParam);
        try {
            result = wnd->WindowProc(message, wParam, lParam);
        } catch (const CException& e) {
            // Stopped here, as an exception must not unwind through the system code that called
            // this procedure. For WM_CREATE, -1 makes the creation fail; other messages answer 0.
            AfxReportHandlerException(e);
            result = message == WM_CREATE ? -1 : 0;
        }
    }
    // Runs even when the handler threw a CException. The object may be gone afterwards, so only
    // the local result is used.
    if (message == WM_NCDESTROY) {
        wnd->UnbindAfterDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, wParam, lParam);
    if (entry == nullptr) {
        return FALSE;
    }
    const LRESULT r = entry->pfn(this, wParam, lParam);
    if (result != nullptr) {
        *result = r;
    }
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_pfnSuper != nullptr ? ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam)
                                 : ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Uses the parameters as they arrived, so values a handler changed for itself have no effect
    // here.
    return DefWindowProc(s_current.message, s_current.wParam, s_current.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    // The other overload wants a size: a rect of 10, 20, 110, 70 becomes position 10, 20 and size
    // 100 by 50. The id travels in the menu argument, as the system expects for child windows.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    SetPendingCreation(this);
    const HWND hwnd =
        ::CreateWindowExW(exStyle, WideText(className).c_str(), WideText(windowName).c_str(), style, x, y,
                          width, height, parent, idOrMenu, AfxGetInstanceHandle(), param);
    // Cleared in case no message claimed it, as when the class has another procedure; otherwise
    // the next unbound window reaching AfxWndProc would be bound to this object.
    SetPendingCreation(nullptr);
    if (hwnd != nullptr && m_hWnd == nullptr) {
        SubclassWindow(hwnd); // a class of another procedure: route its messages through this object now
    }
    return hwnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd != nullptr ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapseMs, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

void CWnd::SetWindowText(LPCTSTR text) {
    ::SetWindowTextW(m_hWnd, WideText(text).c_str());
}

void CWnd::GetWindowText(CString& text) const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    // One extra unit holds the terminator: for length 5 the buffer has 6, and the resize to the
    // returned count cuts it off again.
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    buffer.resize(static_cast<std::size_t>(::GetWindowTextW(m_hWnd, buffer.data(), length + 1)));
    text = CString(tvx::Utf16ToUtf8(buffer));
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
    ::SetDlgItemTextW(m_hWnd, id, WideText(text).c_str());
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    const HWND control = ::GetDlgItem(m_hWnd, id);
    if (control == nullptr) {
        text.Empty();
        return 0;
    }
    FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

void CWnd::GetWindowRect(RECT* rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(RECT* rect) const {
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    return ::MessageBoxW(m_hWnd, WideText(text).c_str(),
                         WideText(caption != nullptr ? caption : AfxGetAppName()).c_str(), type);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// The arguments can be ignored because Default() takes the message from s_current; this holds for
// the four handlers below too.
void CWnd::OnTimer(UINT_PTR) {
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CWnd::OnClose() {
    Default();
}

void CWnd::OnDestroy() {
    Default();
}

void CWnd::OnPaint() {
    Default();
}
