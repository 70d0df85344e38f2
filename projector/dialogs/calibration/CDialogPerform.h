// The calibration perform dialog (template 142): the projector draws the target figure at the aim;
// the user steers it onto the targets with the on-screen keys or the projector's remote control,
// lets the projector track them, runs a calibration over all of them and accepts the fit shown in
// the results dialog. Everything is done on a copy of the caller's calibration; only acceptance
// writes the tracking records into the caller's calibration and fits it. A tracking's result goes
// into the row selected when it started. While the results dialog runs (owned by this dialog's
// owner) this dialog is disabled and its ticks and posted commands do nothing.
#pragma once

#include "geometry/system/user/CDialog.h"
#include "projector/calibration/ICalibration.h"
#include "projector/dialogs/calibration/CalibrationRun.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/calibration/FigureAim.h"
#include "projector/dialogs/calibration/RemoteKeyDecoder.h"

#include <string>

namespace Quorix::Device {
class IProjector;
} // namespace Quorix::Device

namespace Quorix::Device::Projector::Calibration {

class CDialogPerform : public System::User::CDialog {
public:
    // The timer that polls the projector.
    static constexpr UINT_PTR kTimerId = 4660;
    static constexpr UINT kTimerPeriodMs = 50;

    CDialogPerform(ICalibration* calibration, WORD language)
        : m_calibration(calibration), m_language(language) {}
    ~CDialogPerform() override;
    CDialogPerform(const CDialogPerform&) = delete;
    CDialogPerform& operator=(const CDialogPerform&) = delete;

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnNotify(WPARAM id, NMHDR* header) override;
    void OnTimer(WPARAM id, LPARAM lParam) override;
    LRESULT OnHScroll(WORD code, WORD position, HWND scrollBar) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    IProjector* projector() const;
    void readParameterSet();
    void fillRow(int row, const WCHAR* name);
    void showAim();
    void takeAim(const Tracking::IPoint& record, bool withRadius);
    std::u16string selectedName();

    void keyCode(BYTE code);
    void onScreenKey(WORD id);
    void followLocalRemote(LocalRemote local);
    void tick();

    void ProjectFigure();
    void SetLaser(bool on);
    void MoveReticle();
    bool StartTargetTracking(WORD timeout);
    bool StoreTrackingResult(int row, BYTE status);
    bool FitAndRefresh();
    bool ResetTarget();
    void ApplyRadiusToAll();
    void MoveSelection(bool down);
    void NextRunStep();
    void ToggleRun();
    void RetrackRule();
    void StartRun();
    void EndRun();
    void CloseDialog();

    ICalibration* m_calibration;
    WORD m_language;
    ICalibration* m_copy = nullptr;
    TargetList m_list;
    bool m_laserOn = false;
    bool m_trackingBusy = false;
    bool m_nested = false;
    FigureAim m_aim;
    int m_colour = 0;
    int m_rotation = 0;
    CalibrationRun m_run;
    DWORD m_projectorAddress = 0xFFFFFFFF;
    bool m_projectorLocal = true;
    bool m_redLaser = false;
    float m_maxAngle = 41.4F;
    RemoteKeyDecoder m_decoder{m_projectorAddress, m_projectorLocal};
    std::u16string m_remoteCaption;
    std::u16string m_trackingsCaption;
};

} // namespace Quorix::Device::Projector::Calibration
