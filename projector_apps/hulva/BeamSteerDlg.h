// The beam-steering dialog (template 129): the operator drags the beam onto each point's target and
// scans it (right click); every found target gives a line of the target file. The file is written
// as a temporary beside the instrument's AutoAlignFile and takes its place only when the dialog
// ends with OK (the last scan or Accept); otherwise the previous file stays as it was.
#pragma once

#include "platform/rudave/DialogSupport.h"
#include "projector_apps/common/SteeringArea.h"
#include "projector_apps/common/WatchControl.h"

#include <cstdio>

class OVIPProjectorCAL;

class BeamSteerDlg : public TVXModuleDialog {
public:
    BeamSteerDlg(OVIPProjectorCAL& packet, CWnd* parent = nullptr);
    ~BeamSteerDlg() override;
    BeamSteerDlg(const BeamSteerDlg&) = delete;
    BeamSteerDlg& operator=(const BeamSteerDlg&) = delete;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    std::size_t CurrentPoint() const { return m_current; }
    // What tools that steer as a person would look at: the points, the target file it writes and
    // the steering centre in the area's pixels.
    const OVIPProjectorCAL& Packet() const { return m_packet; }
    const CString& TargetFile() const { return m_path; }
    POINT SteeringCentre() const { return {m_area.Centre().x, m_area.Centre().y}; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CString pointName(std::size_t index) const;
    std::size_t pointCount() const;
    bool openFile();
    void fail();
    void layout();
    void showName();
    void onTimer();
    void drive();
    void scan();
    // Closes the file; with `keep` it replaces the target file (true when it did), else it is
    // removed, as it is when it could not be written in full.
    bool closeFile(bool keep);

    OVIPProjectorCAL& m_packet;
    CString m_path;
    CString m_tempPath;
    std::FILE* m_file = nullptr;
    std::size_t m_current = 0;
    SteeringArea m_area;
    WatchControl m_panel;
};
