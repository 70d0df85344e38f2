/*
 * Holds the device's projector together with the target object and calibration used for alignment,
 * and runs target searches and the cross. ScanTarget prepares and starts a search, then pollSearch
 * waits for its end and enters the measured point into m_calibration, so replaceCalibration has to
 * succeed before points can be entered. ShowCross goes through a ProjectionRoad with a calibration
 * of its own and leaves the alignment's alone. Reports and dialog values pass through the
 * instrument and dialog references, which must outlive this object.
 */
#include "projector_apps/jorrin/Projector.h"

#include "platform/mfc/CWnd.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/BeepLog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "projector/tracking/IPoint.h"
#include "projector_apps/jorrin/ColourWord.h"
#include "projector_apps/jorrin/FixedTargets.h"
#include "projector_apps/jorrin/ProjectionRoad.h"

#include <cmath>
#include <numbers>

namespace Jorrin {
namespace {

using Quorix::Device::Projector::Tracking::IPoint;

constexpr BYTE kSearchOption = 255;
constexpr BYTE kMeasured = 0x04;
constexpr BYTE kPrepared = 0x20;

bool notFound(BYTE status) {
    // Whole values are compared, not bits: 24 contains the bit of 8, and a status of exactly 8
    // counts as found in pollSearch.
    return status == 16 || status == 24 || status == 25;
}

} // namespace

Projector::Projector(KstInstrument& instrument, JorrinDialogView& dialog)
    : m_filters(std::make_unique<Filters>()), m_instrument(instrument), m_dialog(dialog) {}

Projector::~Projector() {
    Stop();
    // Released in reverse order of making: the calibration came from the projector and the target
    // object, so it goes first and the projector last.
    ReleaseAndClear(m_calibration);
    ReleaseAndClear(m_targetObject);
    ReleaseAndClear(m_projector);
}

void Projector::Adopt(Quorix::Device::IProjectorControl* control, Quorix::Device::IProjector* projector) {
    m_control = control;
    // The projector passed in is owned from here on and released by the next Adopt or the
    // destructor; the control is only kept as a pointer.
    ReleaseAndClear(m_projector);
    m_projector = projector;
}

bool Projector::Stop() {
    return m_projector != nullptr && m_projector->Stop() != 0;
}

void Projector::showBox(const CString& caption, const CString& text, bool translate) const {
    const std::u16string wideCaption =
        tvx::Utf8ToUtf16((translate ? TVXLang.Translate(caption) : caption).str());
    const std::u16string wideText = tvx::Utf8ToUtf16((translate ? TVXLang.Translate(text) : text).str());
    CWnd* owner = m_dialog.Window();
    MessageBoxW(owner != nullptr ? owner->GetSafeHwnd() : nullptr, wideText.c_str(), wideCaption.c_str(),
                MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void Projector::noteLine(const AddedLine& line) const {
    if (m_lineObserver) {
        m_lineObserver(line);
    }
}

WORD Projector::searchTimeoutMs(const DialogValues& values) const {
    // 2.0 seconds give 2000; 70 seconds would give 70000 and are held at 65535.
    const double ms = values.searchTimeoutSec * 1000.0;
    // Held to the 16 bits of the device's field instead of wrapping; NaN gives 0.
    return ms >= 65535.0 ? WORD{65535} : (ms > 0.0 ? static_cast<WORD>(ms) : WORD{0});
}

bool Projector::sendReport(const CString& title, const CStringArray& lines) {
    return m_instrument.SendReport(title, "", lines);
}

// Takes over the object in every case: it is kept on success and released on failure, so the
// caller must not release it. The old calibration is gone even when the new one cannot be made.
bool Projector::replaceCalibration(Quorix::Device::Projector::Calibration::IObject3D* object) {
    Stop();
    ReleaseAndClear(m_calibration);
    ReleaseAndClear(m_targetObject);
    m_targetObject = object;
    if (m_targetObject == nullptr || m_projector == nullptr) {
        ReleaseAndClear(m_targetObject);
        return false;
    }
    m_calibration = m_projector->CreateCalibration(m_targetObject);
    if (m_calibration == nullptr) {
        ReleaseAndClear(m_targetObject);
        return false;
    }
    return true;
}

bool Projector::ScanTarget(int theta, int phi, double radiusDeg, const CString& targetName) {
    if (m_projector == nullptr) {
        return false;
    }
    IPoint* point = m_projector->GetTrackingPoint();
    if (point == nullptr) {
        return false;
    }
    const WORD timeoutMs = searchTimeoutMs(m_dialog.ReadDialog());
    // A point that already carries this bit keeps its own settings, and the angles and radius
    // passed in have no effect on it.
    if ((point->GetStatus() & kPrepared) == 0) {
        point->SetPhi(static_cast<float>(phi));
        point->SetTheta(static_cast<float>(theta));
        point->SetSearchRadius(static_cast<float>(radiusDeg));
        point->SetTimeout(timeoutMs);
        point->SetColor(SearchColour(m_colour));
        point->SetIntensity(kSearchOption);
    }
    const BOOL started = m_projector->StartTracking(point);
    // This reference is no longer needed, as pollSearch fetches the point afresh in each round.
    point->Release();
    if (!started) {
        return true; // refused: reported as success, without a sound
    }
    const bool found = pollSearch(targetName, timeoutMs);
    MessageBeep(found ? MB_ICONASTERISK : MB_ICONHAND);
    return found;
}

bool Projector::pollSearch(const CString& targetName, WORD timeoutMs) {
    const std::u16string name = tvx::Utf8ToUtf16(targetName.str());
    tvx::Clock& clock = tvx::CurrentClock();
    // A device that stops reporting would otherwise keep the loop going for ever.
    const std::uint64_t deadline = clock.NowMs() + timeoutMs + 2000;
    while (true) {
        if (IPoint* point = m_projector->GetTrackingPoint()) {
            const BYTE status = point->GetStatus();
            bool ended = true;
            bool found = false;
            // The measured bit alone is not enough; the calibration must also accept the point
            // under its name. If it refuses a status of 4, no later test matches and polling goes
            // on.
            if ((status & kMeasured) != 0 && m_calibration != nullptr &&
                m_calibration->SetPointTracking(name.c_str(), point)) {
                found = true;
            } else if (notFound(status)) {
                found = false;
            } else if (status == 8) {
                found = true;
            } else {
                ended = false; // any other status: poll again, up to the deadline
            }
            // Comes before the return so that each fetched point is released on every path.
            point->Release();
            if (ended) {
                return found;
            }
        }
        // Tested after the poll, so the device is asked at least once. A missing point also leads
        // here and is tried again.
        if (clock.NowMs() >= deadline) {
            return false;
        }
        Sleep(1);
    }
}

bool Projector::ShowCross() {
    if (m_projector == nullptr || m_control == nullptr) {
        return false;
    }
    ProjectionRoad road(*this);
    // Opening stops the projector, so whatever was showing is gone even if a later step fails.
    if (!road.Open()) {
        return false;
    }
    // Declared before the calibration made from it, so it is destroyed after it.
    Released<Quorix::Device::Projector::Calibration::IObject3D> object(CreateFixedTargets(*m_control));
    if (!object) {
        return false;
    }
    // This calibration, not the alignment's, places the cross: it shows before any alignment.
    Released<Quorix::Device::Projector::ICalibration> calibration(
        m_projector->CreateCalibration(object.get()));
    if (!calibration) {
        return false;
    }
    const DWORD colour = ColourWord(m_colour, 100.0);
    road.AddLine(-250, 0, 0, 250, 0, 0, colour);
    road.AddLine(0, -250, 0, 0, 250, 0, colour);
    // The angle is turned from degrees to radians for tan. At 45 degrees h is 5000, and the four
    // lines below close a square with sides of 10000 mm.
    const double h = 5000.0 / std::tan(calibration->GetMaxAngle() * std::numbers::pi / 180.0);
    constexpr double z = -5000.0;
    road.AddLine(-h, h, z, h, h, z, colour);
    road.AddLine(h, h, z, h, -h, z, colour);
    road.AddLine(h, -h, z, -h, -h, z, colour);
    road.AddLine(-h, -h, z, -h, h, z, colour);
    return road.Project(calibration.get());
}

bool Projector::ToggleCross() {
    if (!m_crossShown) {
        m_crossShown = ShowCross();
        return m_crossShown;
    }
    // If stopping fails the flag stays set, so the next call tries to stop again instead of
    // drawing a second cross.
    if (!Stop()) {
        return false;
    }
    m_crossShown = false;
    return true;
}

} // namespace Jorrin
