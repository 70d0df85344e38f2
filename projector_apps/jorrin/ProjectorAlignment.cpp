// Alignment: the projector pose fitted to measured targets, sent to the host and kept in the
// alignment file, from which later runs restore it.
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/rudave/Delay.h"
#include "platform/win32/Clock.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/TextConversion.h"
#include "projector/tracking/IPoint.h"
#include "projector_apps/jorrin/BeamSteerDlg.h"
#include "projector_apps/jorrin/FixedTargets.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/Released.h"

#include <cstdio>
#include <numbers>

namespace Jorrin {
namespace {

using Quorix::Device::Projector::Tracking::IPoint;

// Host points and the transform's translation are in inches, the calibration's coordinates in
// millimetres; the conversions in this file go through this factor, so a target at 10 inches is
// added at 254 mm.
constexpr double kMmPerInch = 25.4;
constexpr BYTE kAlignmentSearchOption = 255;

// The calibration interfaces take UTF-16 text. The result is a temporary: its c_str() lasts to the
// end of the full expression, long enough for a call's argument but not for a pointer that is
// kept.
std::u16string wide(const CString& text) {
    return tvx::Utf8ToUtf16(text.str());
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Sets a flag for a scope.
class Running {
public:
    explicit Running(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag on every way out of the scope. It does not restore an earlier value, so two
    // of these must not nest on one flag: the inner one would end the running state of the outer.
    ~Running() { m_flag = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& m_flag;
};

} // namespace

// Builds a calibration from the packet's first tool, lets the person steer the beam to its targets
// in a modal dialog and then fits the pose. By the time the dialog opens the former calibration
// has been replaced, so cancelling does not bring it back.
bool Projector::ManualAlign(OVIPProjectorCAL& packet) {
    // The modal dialog below keeps dispatching messages, so a second request can arrive while the
    // first is open; m_aligning turns it away. The size test has to precede the access to
    // tools[0].
    if (m_aligning || m_projector == nullptr || m_control == nullptr || packet.tools.GetSize() == 0) {
        return false;
    }
    const ProjectorToolCal& tool = *packet.tools[0];
    const int count = static_cast<int>(tool.points.GetSize());
    // Refused before the calibration is replaced, so a packet with 3 points leaves the current one
    // usable. ComputeAlignment applies the same minimum again, but to the points actually
    // measured.
    if (count < 4) {
        CStringArray lines;
        CString line;
        line.Format("Alignment has %d pts. Must have at least 4.", count);
        lines.Add(line);
        sendReport("Manual Alignment Failed", lines);
        return false;
    }
    Quorix::Device::Projector::Calibration::IObject3D* object = m_control->CreateCalibrationObject();
    if (object != nullptr) {
        for (std::size_t i = 0; i < tool.points.GetSize(); ++i) {
            const ProjectorToolCalPoint& point = *tool.points[i];
            object->AddTarget(wide(point.name).c_str(), point.position.x * kMmPerInch,
                              point.position.y * kMmPerInch, point.position.z * kMmPerInch);
        }
    }
    // A null object is not reported above; it only skips the filling, and the result of this call
    // decides whether the alignment goes on.
    if (!replaceCalibration(object)) {
        return false;
    }
    // The path has to be settled before the dialog opens: the dialog receives it, and
    // ComputeAlignment saves the fitted calibration there.
    if (m_instrument.m_alignmentPath.IsEmpty()) {
        m_instrument.m_alignmentPath = kDefaultAlignmentPath;
        m_dialog.ShowAlignmentPath(m_instrument.m_alignmentPath);
    }
    INT_PTR result = IDCANCEL;
    {
        // The block ends the running state together with the dialog, so Aligning() is already
        // false during the Stop and the fit below. In measureAll the flag stays set through the
        // fit.
        const Running running(m_aligning);
        BeamSteerDlg dialog(*this, packet, m_dialog.ReadDialog().searchRadiusDeg,
                            m_instrument.m_alignmentPath, m_dialog.Window());
        result = dialog.DoModal();
    }
    if (result != IDOK) {
        return false;
    }
    Stop();
    return ComputeAlignment();
}

// Fits the pose to the measurements already held by m_calibration; ManualAlign and measureAll both
// end here. A failed fit returns before anything is saved, so the alignment file and the
// instrument's transform keep their earlier values.
bool Projector::ComputeAlignment() {
    if (m_calibration == nullptr) {
        return false;
    }
    const unsigned valid = m_calibration->GetMeasuredPointCount();
    if (valid < 4) {
        CStringArray lines;
        CString line;
        line.Format("Alignment has %d valid pts. Must have at least 4.", static_cast<int>(valid));
        lines.Add(line);
        sendReport("Alignment Failed", lines);
        return false;
    }
    if (!m_calibration->CalculateRotationTranslation()) {
        CStringArray lines;
        lines.Add("KST Calibration CalculateRotationTranslation Failed.");
        lines.Add("Check Target Naming");
        sendReport("Alignment Results", lines);
        return false;
    }
    // AutoAlign and RestorePose load this file again, which is why it is written only after the
    // fit has succeeded.
    m_calibration->Save(wide(m_instrument.m_alignmentPath).c_str());
    {
        Released<Geometry::CVector3D> position(m_calibration->GetProjectorPosition());
        Released<Geometry::CRotation3D> rotation(m_calibration->GetRotation());
        // If the position, the rotation or one of its rows is null, the transform stays as it was
        // and is not sent; the results file and the report still follow.
        if (position && rotation) {
            Released<Geometry::IVector3D> rows[3] = {Released<Geometry::IVector3D>(rotation->GetRow0()),
                                                     Released<Geometry::IVector3D>(rotation->GetRow1()),
                                                     Released<Geometry::IVector3D>(rotation->GetRow2())};
            if (rows[0] && rows[1] && rows[2]) {
                // Row i of the rotation becomes axis i of the transform.
                const auto axis = [&](int i) {
                    return Vector(rows[i]->GetX(), rows[i]->GetY(), rows[i]->GetZ());
                };
                m_instrument.m_transform.SetAxes(axis(0), axis(1), axis(2));
                // Millimetres to inches; the axes stay unit vectors.
                m_instrument.m_transform.SetTranslation(Vector(position->x, position->y, position->z) *
                                                        (1.0 / kMmPerInch));
                m_instrument.SendTransform();
            }
        }
    }
    CStringArray lines;
    CString line;
    line.Format("Alignment %s", m_instrument.m_alignmentPath.GetString());
    lines.Add(line);
    lines.Add("(Look in file, last part labeled [Calibration] contains detailed results.)");
    // This is the total of targets in the calibration, while valid counts those with a
    // measurement: with 6 targets and 5 found, the lines read 6 and 5.
    line.Format("Points Used %d", static_cast<int>(m_calibration->GetPointCount()));
    lines.Add(line);
    line.Format("Valid Points %d", static_cast<int>(valid));
    lines.Add(line);
    // The error is scaled by 1000 for the report: 0.012 prints as 12.000000 milliDeg.
    line.Format("Max Error %f milliDeg", m_calibration->GetMaxError() * 1000.0);
    lines.Add(line);
    line.Format("Mean Error %f milliDeg", m_calibration->GetMeanError() * 1000.0);
    lines.Add(line);
    // A results file that cannot be created loses its lines; the report still goes.
    if (std::FILE* results = std::fopen(tvx::MapToLocalPath(kResultsPath).c_str(), "wb")) {
        for (const CString& entry : lines) {
            // The file is opened in binary mode, where line ends are not translated, so the
            // carriage return is written explicitly. Mode "wb" also drops the results of the
            // previous fit.
            std::fprintf(results, "%s\r\n", entry.GetString());
        }
        std::fclose(results);
    }
    sendReport("Alignment Results", lines);
    return true;
}

// Takes both the targets and the calibration from one alignment file, then searches every target
// again and fits anew; the loaded pose is the starting point, not the result.
bool Projector::AutoAlign(const CString& path) {
    if (m_aligning || m_projector == nullptr || m_control == nullptr) {
        return false;
    }
    if (path.IsEmpty()) {
        showBox("No File Specified", "Specify an Alignment Path if you'd like to be able to Auto-Align.");
        return false;
    }
    Stop();
    // Held by Released until the calibration takes it over, so a failed load lets go of the object
    // on return.
    Released<Quorix::Device::Projector::Calibration::IObject3D> object(m_control->CreateCalibrationObject());
    if (!object || !object->Load(wide(path).c_str(), 0)) {
        showBox("Could not Load Alignment File", path + " is not a valid alignment file!");
        return false;
    }
    if (!replaceCalibration(object.release())) {
        showBox("Could not Create KST Calibration", path);
        return false;
    }
    // The file is read a second time because replaceCalibration has just made a new calibration;
    // the first load filled only the target object.
    m_calibration->Load(wide(path).c_str());
    return measureAll();
}

bool Projector::Remeasure() {
    if (m_projector == nullptr) {
        return false;
    }
    // Comes before the calibration test, so a call without a calibration also stops the projector.
    Stop();
    if (m_calibration == nullptr) {
        showBox("No Valid Calibration Object", "No current calibration object. Run a Manual Calibration.");
        return false;
    }
    return measureAll();
}

// Takes the targets one after another: starts a search, polls the device until it ends, then
// stores or resets the measurement. A target that is not found does not end the run;
// ComputeAlignment decides at the end whether enough were measured.
bool Projector::measureAll() {
    const Running running(m_aligning);
    // Read once, so changes made in the dialog during the run do not affect it.
    const DialogValues values = m_dialog.ReadDialog();
    const WORD timeoutMs = searchTimeoutMs(values);
    const auto radius = static_cast<float>(values.searchRadiusDeg);
    tvx::Clock& clock = tvx::CurrentClock();
    for (unsigned i = 0; m_calibration != nullptr && i < m_calibration->GetPointCount(); ++i) {
        const WCHAR* name = m_calibration->GetPoint(i);
        if (name == nullptr) {
            continue;
        }
        // Copied, because the name is needed throughout the delay and the polling, without relying
        // on how long the calibration's own buffer lasts.
        const std::u16string targetName(name);
        IPoint* point = m_calibration->GetPointTracking(targetName.c_str());
        if (point == nullptr) {
            continue;
        }
        Delay(0.5, 1);
        // Read before the search starts; both tests of status below use this earlier value, while
        // the polling loop reads its own.
        const BYTE status = point->GetStatus();
        // A point the calibration marks with bit 5 is not searched, but what the device tracks is
        // still read, as it is after a refused start.
        if ((status & 0x20) == 0) {
            point->SetTimeout(timeoutMs);
            point->SetSearchRadius(radius);
            point->SetIntensity(kAlignmentSearchOption);
            m_projector->StartTracking(point);
        }
        point->Release();
        if ((status & 0x18) != 0 || m_calibration == nullptr) {
            continue;
        }
        // Allows two seconds beyond the device's own time-out, so that the device can report its
        // end first: with 5000 ms the loop gives up after 7000 ms.
        const std::uint64_t deadline = clock.NowMs() + timeoutMs + 2000;
        while (true) {
            // Starts at 0 in each round, so a round without a tracking point cannot end the loop
            // on an old status; only the deadline can.
            BYTE seen = 0;
            if (IPoint* fresh = m_projector->GetTrackingPoint()) {
                seen = fresh->GetStatus();
                // Bit 0x04 stores the measurement, and bits 0x08 and 0x10 end the loop below. So 4
                // stores and polls on, 12 stores and ends, 16 resets and ends, and 8 ends with
                // neither.
                if ((seen & 0x04) != 0) {
                    m_calibration->SetPointTracking(targetName.c_str(), fresh);
                } else if (seen == 16 || seen == 24 || seen == 25) {
                    m_calibration->ResetPoint(targetName.c_str());
                }
                fresh->Release();
            }
            if ((seen & 0x18) != 0) {
                break;
            }
            if (clock.NowMs() >= deadline) {
                m_calibration->ResetPoint(targetName.c_str());
                break;
            }
            Sleep(1);
        }
    }
    Stop();
    return ComputeAlignment();
}

// Restores the pose without measuring, over the fixed targets. An alignment file takes precedence;
// without a path the calibration is computed from the instrument's transform. An identity
// transform counts as nothing to restore and gives false.
bool Projector::RestorePose() {
    if (m_projector == nullptr || m_control == nullptr || m_instrument.m_transform.IsIdentity()) {
        return false;
    }
    if (!replaceCalibration(CreateFixedTargets(*m_control))) {
        return false;
    }
    if (!m_instrument.m_alignmentPath.IsEmpty()) {
        // Only the calibration takes its pose from the file; what goes to the host is the
        // transform the instrument already holds.
        m_calibration->Load(wide(m_instrument.m_alignmentPath).c_str());
        m_instrument.SendTransform();
        return true;
    }
    Released<Geometry::CRotation3D> rotation(m_calibration->GetRotation());
    Released<Geometry::CVector3D> vector(m_calibration->GetTranslation());
    if (!rotation || !vector) {
        return false;
    }
    Vector translation;
    Vector angles;
    m_instrument.m_transform.GetTranslationRotation(translation, angles);
    // The vector first carries the angles and then the translation, so SetAngles must run before
    // it is overwritten. The angles go in reverse order and in radians: (10, 20, 90) degrees gives
    // about (1.571, 0.349, 0.175).
    vector->SetX(radians(angles.z));
    vector->SetY(radians(angles.y));
    vector->SetZ(radians(angles.x));
    rotation->SetAngles(vector.get());
    // Kept as the program always did: (y, -x, -z), inches to millimetres.
    vector->SetX(translation.y * kMmPerInch);
    vector->SetY(-translation.x * kMmPerInch);
    vector->SetZ(-translation.z * kMmPerInch);
    m_calibration->SetRotationTranslation(rotation.get(), vector.get());
    m_instrument.SendTransform();
    return true;
}

// Gives the calibration a pose without rotation or translation over the fixed targets. The
// instrument's transform is left alone and nothing is sent to the host.
bool Projector::ZeroPose() {
    if (m_aligning || m_projector == nullptr || m_control == nullptr) {
        return false;
    }
    if (!replaceCalibration(CreateFixedTargets(*m_control))) {
        return false;
    }
    const Geometry::CRotation3D rotation(0.0, 0.0, 0.0);
    const Geometry::CVector3D translation(0.0, 0.0, 0.0);
    m_calibration->SetRotationTranslation(&rotation, &translation);
    return true;
}

} // namespace Jorrin
