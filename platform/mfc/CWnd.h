// The framework's window: an object bound to a window handle, whose messages are routed through the
// message maps of its class. Framework windows and subclassed controls use the framework's window
// procedure; dialogs use the framework's dialog procedure (CDialog.h).
#pragma once

#include "platform/mfc/AfxDisp.h"
#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinUser.h"

class CDataExchange;
class CMenu;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys a window this object still holds.
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object bound to the window; for a window no object is bound to, a wrapper that lives
    // as long as the thread (FromHandle) or nullptr (FromHandlePermanent).
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);

    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Routes the window's messages through this object; unhandled ones go to its former procedure.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    // An ActiveX control by its class identifier; the one known is the web browser
    // (platform/webbrowser). FALSE for any other.
    BOOL CreateControl(LPCTSTR classId, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id);
    // Calls the control's method by dispatch number with the arguments that paramInfo's type codes
    // (VTS_I4, VTS_BSTR, VTS_PVARIANT) describe; a call the control does not know does nothing.
    void InvokeHelper(DISPID dispId, WORD flags, VARTYPE returnType, void* result, const char* paramInfo,
                      ...);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    CMenu* GetSystemMenu(BOOL revert) const;
    BOOL ShowWindow(int command);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    CWnd* GetParent() const;
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

    // Runs DoDataExchange: saveAndValidate TRUE reads the controls, FALSE fills them.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Finds and runs the handler of the message; FALSE when the maps have none.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Handlers of the base class: the default processing of the message being handled.
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnClose();
    void OnDestroy();
    void OnPaint();

    // The window procedure of framework windows and subclassed controls.
    static LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    // After the window is gone (WM_NCDESTROY); the object may delete itself here.
    virtual void PostNcDestroy() {}
    // The default processing of the message this object is handling now.
    LRESULT Default();

    // Messages are routed to this object from the first message its window receives.
    static void SetPendingCreation(CWnd* wnd);
    // The object for a window, binding the pending one on the window's first message.
    static CWnd* BindOnFirstMessage(HWND hwnd);
    // Forgets the window once it is gone, then calls PostNcDestroy.
    void UnbindAfterDestroy();

    // The message being handled, for Default().
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    class MessageScope {
    public:
        MessageScope(UINT message, WPARAM wParam, LPARAM lParam);
        ~MessageScope();
        MessageScope(const MessageScope&) = delete;
        MessageScope& operator=(const MessageScope&) = delete;

    private:
        CurrentMessage m_saved;
    };
    static thread_local CurrentMessage s_current;

    WNDPROC m_pfnSuper = nullptr;

    DECLARE_MESSAGE_MAP()
};
