// The scanner program's main dialog (template 102): the collection, group, target and cloud names
// and the STL path under which measurements and scans reach the host, the "Cloud" and "STL File"
// choices, the signed-on instrument and the active probe, and Start Scan. It keeps no copies: every
// read goes to a control's text. Whenever it ends (close box, Escape, a quit), the names and both
// choices go to the instrument.
#pragma once

#include "platform/hostlink/DockWrapper.h"
#include "platform/hostlink/HostNamePicker.h"
#include "platform/rudave/DialogSupport.h"
#include "scanner/instrument/ILuskoDialog.h"

class CreaformInteractor;
class OVLusko;

class CLuskoDlg : public TVXModuleDialog, public ILuskoDialog {
public:
    CLuskoDlg(OVLusko& instrument, CreaformInteractor& interactor, CWnd* parent = nullptr);

    CString GetCollectionName() override;
    CString GetGroupName() override;
    CString GetTargetName() override;
    CString GetCloudName() override;
    CString GetSTLPath() override;
    void SetCollectionName(const CString& name) override;
    void SetGroupName(const CString& name) override;
    void SetTargetName(const CString& name) override;
    void DisplayInstColNameIdx(const CString& name) override;
    bool SendCloud() override;
    bool SendSTL() override;
    void SetProbeNameAndOffset(const CString& name, float diameter) override;
    void IncrementTarget(int step) override;
    void OnBnClickedButtonIncCloud() override;
    void OnBnClickedButtonIncStlPath() override;

    void IncrementGroup(int step);
    void IncrementCloud(int step);
    void IncrementSTLPath(int step);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Every command goes to the docking wrapper first; a command is always handled.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnSysCommand(UINT id, LPARAM lParam);
    // Minimised, the program icon centred in the client area.
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnClose();
    void OnDestroy();
    void OnStartScan();
    void OnGroupInc() { stepGroup(1); }
    void OnGroupDec() { stepGroup(-1); }
    void OnTargetInc() { stepTarget(1); }
    void OnTargetDec() { stepTarget(-1); }
    void OnCloudInc() { stepCloud(1); }
    void OnCloudDec() { stepCloud(-1); }
    void OnStlInc() { stepStl(1); }
    void OnStlDec() { stepStl(-1); }
    void OnCloudCheck();
    void OnStlCheck();
    void OnDefault() {}

private:
    void FixBlankNames();
    void stepGroup(int step);
    void stepTarget(int step);
    void stepCloud(int step);
    void stepStl(int step);
    // The control's text stepped, written back and focused.
    void stepControl(int id, int step);
    CString text(int id) const;
    bool checked(int id) const;
    void copyToInstrument();

    OVLusko& m_instrument;
    CreaformInteractor& m_interactor;
    GroupNamePicker m_groupPicker;
    CollectionNamePicker m_collectionPicker;
    CDockingBtnCtrl m_dockButton;
    HICON m_hIcon;

    DECLARE_MESSAGE_MAP()
};
