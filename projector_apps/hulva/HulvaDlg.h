// Hulva's main dialog (template 102): status line, projector address, target and pattern files,
// part mode, filter and focus; it connects the projector on its first timer tick.
#pragma once

#include "platform/hostlink/DockWrapper.h"
#include "platform/rudave/DialogSupport.h"
#include "projector_apps/common/IPAddressField.h"

class HulvaDlg : public TVXModuleDialog {
public:
    explicit HulvaDlg(HICON icon, CWnd* parent = nullptr);

    void SetStatus(const CString& text);
    // The component's text of the result code in the status line; "NOT CONNECTED" without one.
    void ShowDeviceStatus(LONG code);
    void ShowPatternFile(const CString& path);
    void ShowTargetFile(const CString& path);
    // The part-mode radios take the value (0 add to part, 1 make new part).
    void SetPartMode(int value);
    void ShowFilterText();
    // AutoAlign with the target edit's text, which AutoAlignFile takes on success.
    bool AutoAlignCommand();

    // Radio 1041/1042 and the focus edit, through data exchange.
    int m_partMode = 1;
    int m_focus = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Every command goes to the docking wrapper first.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnTimer(UINT_PTR id);
    void OnConnect();
    void OnSetFocusDistance();
    void OnShowProjectorWindow();
    void OnToggleCross();
    void OnCurrent();
    void OnPause();
    void OnNext();
    void OnPrevious();
    void OnChoosePattern();
    void OnPartMode();
    void OnFilter();
    void OnDefault() {}
    void OnAutoAlign() { AutoAlignCommand(); }
    void OnChooseTarget();
    void OnHelp();
    // Four echo requests to the address control's address; only its four numbers reach the
    // program, which runs without a command processor.
    void OnPing();
    // Item 16 opens the About box.
    void OnSysCommand(UINT id, LPARAM lParam);
    // Minimised, the icon centred in the client area; else the dialog's own painting.
    void OnPaint();
    HCURSOR OnQueryDragIcon() { return m_hIcon; }

private:
    // The address control's four bytes into the instrument's ProjectorAddress.
    IPAddressField& StoreAddress();

    HICON m_hIcon;
    CDockingBtnCtrl m_docking;

    DECLARE_MESSAGE_MAP()
};
