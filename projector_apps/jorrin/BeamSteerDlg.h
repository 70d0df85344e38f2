// The beam-steer dialog: the operator aims the projector at each target of the host's tool
// calibration (dragging in the mouse area projects the target's name there) and scans it (right
// click). Targets are walked in the packet's order; OK after the last one lets the alignment be
// computed. The alignment file is backed up and opened empty at start and restored from this run's
// backup whenever the dialog ends (without one, the empty file is removed again).
#pragma once

#include "platform/mfc/CDialog.h"
#include "projector_apps/common/SteeringArea.h"
#include "projector_apps/common/WatchControl.h"
#include "projector_apps/jorrin/BeamSteer.h"

#include <cstdio>
#include <memory>

class OVIPProjectorCAL;

namespace Jorrin {

class Projector;

class BeamSteerDlg : public CDialog {
public:
    BeamSteerDlg(Projector& projector, OVIPProjectorCAL& packet, double searchRadiusDeg,
                 const CString& alignmentPath, CWnd* parent);
    ~BeamSteerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The current target's index and the search radius (degrees), for tests and the tool.
    std::size_t CurrentTarget() const { return m_current; }
    double SearchRadius() const { return m_searchRadius; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CString targetName(std::size_t index) const;
    BeamSteer::Angles steerAngles(bool fine) const;
    void layout();
    void showTarget();
    void drive();
    void scan();
    void nextTarget();
    void readRadius();
    void finish();
    void onTimer();
    bool key(UINT message, WPARAM key);

    Projector& m_projector;
    OVIPProjectorCAL& m_packet;
    CString m_alignmentPath;
    CString m_backupPath;
    bool m_backedUp = false;
    std::FILE* m_file = nullptr;
    std::size_t m_current = 0;
    SteeringArea m_mouseArea;
    WatchControl m_display;
    bool m_control = false;
    bool m_shift = false; // tracked, not used
    double m_searchRadius;
    bool m_finished = false;
};

} // namespace Jorrin
