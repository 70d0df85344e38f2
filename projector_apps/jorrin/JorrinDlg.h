// The program's main dialog (template 102): projection, part files, colour, alignment and the
// projector's status and properties. Its first timer tick connects the projector.
#pragma once

#include "platform/hostlink/DockWrapper.h"
#include "platform/rudave/DialogSupport.h"
#include "projector_apps/jorrin/CommandView.h"

class OVKSTProjector;

namespace Jorrin {
class Projector;
}

class CJorrinDlg : public TVXModuleDialog, public Jorrin::CommandView {
public:
    CJorrinDlg(OVKSTProjector& instrument, Jorrin::Projector& device, CWnd* parent = nullptr);

    // The device layer's and the host commands' view of the dialog.
    Jorrin::DialogValues ReadDialog() override;
    void ShowAlignmentPath(const CString& path) override;
    void ShowProjectionPath(const CString& path) override;
    void SetDeviceLabel(const CString& text) override;
    CWnd* Window() override { return this; }
    void Next() override { step(true); }
    void Previous() override { step(false); }
    void SetPartMode(int mode) override;
    void SetColourChoice(int choice) override;
    void WriteDialog(const Jorrin::DialogValues& values) override;
    void SetFilterCaption(const CString& caption) override;

    int m_partMode = 1; // 0 "Add to Part", 1 "Make New Part"
    int m_colour = 1;   // 0 Red, 1 Green, 2 Yellow
    int m_intensity = 100;
    double m_searchRadius = 0.3;
    double m_searchTimeout = 2.0;

    static constexpr UINT_PTR kConnectTimer = 1026;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Every command goes to the docking wrapper first; always handled.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    // Minimised, the icon centred in the client area; else the default painting.
    void OnPaint();
    HICON OnQueryDragIcon() { return m_hIcon; }
    void OnClose();
    void OnChoosePattern();
    void OnCurrent();
    void OnPause();
    void OnResume();
    void OnPartMode();
    void OnNext() { step(true); }
    void OnPrevious() { step(false); }
    void OnMpHelp();
    void OnDefault() {}
    void OnToggleCross();
    void OnRed() { onColour(1); }
    void OnGreen() { onColour(2); }
    void OnYellow() { onColour(3); }
    void OnAutoAlign();
    void OnChooseAlignment();
    void OnStatus();
    void OnProperties();
    void OnFilter();

private:
    // Reads the pattern field into the projection path and projects the file after (or before) it.
    void step(bool forward);
    void onColour(int colour);
    CString fieldText(int id) const;
    // The save-style file dialog; empty when cancelled.
    CString chooseFile(const char* title, const char16_t* filter);

    OVKSTProjector& m_instrument;
    Jorrin::Projector& m_device;
    HICON m_hIcon = nullptr;
    CDockingBtnCtrl m_docking;

    DECLARE_MESSAGE_MAP()
};
