// Feskar's main dialog (template 102, "LPT"): the Operator's status list, the projector and offline
// part and tool names, the job and units label, the projection buttons and the ply filter. Its
// first timer tick runs the Operator connect sequence and reports the interface ready to the host.
// It is the Operator client's program side together with the instrument.
#pragma once

#include "platform/hostlink/DockWrapper.h"
#include "platform/rudave/DialogSupport.h"
#include "projector_apps/feskar/operator/OperatorProgram.h"

class CFeskarDlg : public TVXModuleDialog, public LPTProgramLink {
public:
    static constexpr UINT IDD = 102;
    static constexpr UINT_PTR kFirstTick = 1025;
    static constexpr int kProjectorPartEdit = 1013;
    // Above this many lines the status list is emptied before the next one.
    static constexpr int kMaxStatusLines = 100;

    explicit CFeskarDlg(CWnd* parent = nullptr);

    // The second and third comma-separated items of an Operator reply, CR and LF removed.
    void AddStatusLine(const CString& reply) override;
    void AddPlainStatusLine(const CString& line) override;
    void SetCaption(const CString& caption) override;
    CString GetProjectorPartField() override;
    CString GetOfflinePartField() override;
    CString GetOfflineToolField() override;
    void SetOfflineToolField(const CString& name) override;
    void OnSelectToolFile() override;
    CString GetOperatorComputer() override;
    bool SendProjectorTransform() override;

    // Spaces removed, ".xml" appended without an extension; the offline part's name and edit 1017.
    void SetOfflinePartName(const CString& name);

    // Radio group 1009: 0 projector part, 1 offline part.
    int m_partTarget = 0;
    // Combo box 1034 by index: 0 inches, 1 millimetres.
    int m_unitsIndex = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Every command goes to the docking wrapper first.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    LRESULT OnShowWindow(WPARAM show, LPARAM status);
    void OnDestroy();
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnAutoAlign();
    void OnNext();
    void OnCurrent();
    void OnPrevious();
    void OnPause();
    void OnResume();
    void OnToggleFieldOfView();
    void OnToggleCross();
    void OnAddToProjectorPart();
    void OnAddToOfflinePart();
    void OnBrowseProjectorPart();
    void OnSelectPartFile();
    void OnUnitsChanged();
    void OnPlyFilter();
    void OnMPHelp();
    void OnDefault() {}

private:
    void firstTick();
    void addStatusText(const CString& text);
    // The open-file dialog of the part and tool buttons; empty when cancelled.
    CString chooseFile(const char* title, const char16_t* filter);
    void enable(std::initializer_list<int> ids, bool on);

    CDockingBtnCtrl m_docking;
    HICON m_hIcon;

    DECLARE_MESSAGE_MAP()
};
