// The program's device layer: the one object through which it reaches its KST projector. It finds
// the projector through the device framework and the projector library, searches targets, projects
// lines, the cross with the field-of-view square and part files, and aligns the projector to
// measured targets. It reads the main dialog and reports to the host through the interfaces it is
// given. Everything runs on the user-interface thread.
//
// Without an open projector every device operation returns false.
#pragma once

#include "platform/brantel/Filters.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "projector/calibration/ICalibration.h"
#include "projector/calibration/IObject3D.h"
#include "projector/control/IProjectorControl.h"
#include "projector_apps/jorrin/JorrinDialogView.h"
#include "projector_apps/jorrin/KstInstrument.h"
#include "projector_apps/jorrin/PartFile.h"

#include <functional>
#include <memory>
#include <vector>

class OVIPProjector;
class OVIPProjectorCAL;

namespace Jorrin {

class ProjectionRoad;

// One line handed to the projection: both ends in millimetres, its colour word and whether the
// projection took it.
struct AddedLine {
    double coordinates[6];
    DWORD colour;
    BOOL added;
};

class Projector : public CObject {
public:
    Projector(KstInstrument& instrument, JorrinDialogView& dialog);
    // Stops the projector and releases what it holds; the control is never released.
    ~Projector() override;
    Projector(const Projector&) = delete;
    Projector& operator=(const Projector&) = delete;

    // Device layer.
    bool Connect();
    // One guided search for the named target of the current calibration around (theta, phi).
    bool ScanTarget(int theta, int phi, double radiusDeg, const CString& targetName);
    bool ShowCross();
    // Shows the cross when it is off, stops the projector when it is on.
    bool ToggleCross();
    bool Stop();

    // Alignment and files.
    bool ManualAlign(OVIPProjectorCAL& packet);
    bool ComputeAlignment();
    bool AutoAlign(const CString& path);
    bool Remeasure();
    bool RestorePose();
    bool ZeroPose();
    bool ProjectRequest(OVIPProjector& packet);
    bool ProjectFile(const CString& path);
    // Every "*.txt" of the projection path's folder as a full path; the index of the projection path
    // among them, or -1.
    int ListPartFiles(CStringArray& paths);

    // Hands an open projector to the layer (the program gets one through Connect).
    void Adopt(Quorix::Device::IProjectorControl* control, Quorix::Device::IProjector* projector);
    // Told of every line handed to a projection.
    void SetLineObserver(std::function<void(const AddedLine&)> observer) {
        m_lineObserver = std::move(observer);
    }
    // Whether an alignment (beam steering, measuring all targets) is running.
    bool Aligning() const { return m_aligning; }

    BYTE m_colour = 2;
    double m_intensityPercent = 100.0;
    std::unique_ptr<Filters> m_filters;
    bool m_crossShown = false;
    Quorix::Device::IProjector* m_projector = nullptr;
    Quorix::Device::IProjectorControl* m_control = nullptr;
    Quorix::Device::Projector::ICalibration* m_calibration = nullptr;
    Quorix::Device::Projector::Calibration::IObject3D* m_targetObject = nullptr;

    // The results file of every successful fit.
    static constexpr const char* kResultsPath = "C:\\Orvalis Data\\AlignmentResults.txt";

private:
    friend class ProjectionRoad;

    // Searches every target of the current calibration, then computes the alignment.
    bool measureAll();
    // Polls the device's tracking state until the search of the named target ends; true when its
    // measurement was stored or the status was exactly 8.
    bool pollSearch(const CString& targetName, WORD timeoutMs);
    // Replaces the calibration by a new one over the object; false (both released and null) when
    // none could be made.
    bool replaceCalibration(Quorix::Device::Projector::Calibration::IObject3D* object);
    bool sendReport(const CString& title, const CStringArray& lines);
    void showBox(const CString& caption, const CString& text, bool translate = true) const;
    void noteLine(const AddedLine& line) const;
    // The dialog's search time-out in milliseconds, held to 0..65535.
    WORD searchTimeoutMs(const DialogValues& values) const;
    bool projectPoints(const OVIPProjector& packet, const CString& partName, std::string& text,
                       ProjectionRoad& road);

    KstInstrument& m_instrument;
    JorrinDialogView& m_dialog;
    std::function<void(const AddedLine&)> m_lineObserver;
    bool m_aligning = false;
};

} // namespace Jorrin
