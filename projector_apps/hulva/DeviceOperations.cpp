// The device layer: one component call per operation, its progress and answer in the status line.
#include "platform/mfc/Afx.h"
#include "platform/rudave/TVXLang.h"
#include "platform/rudave/TVXProgress.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "projector_apps/hulva/DeviceCall.h"
#include "projector_apps/hulva/HulvaApp.h"

namespace {

using hulva::Guarded;
using hulva::WaitCursor;

constexpr LONG kDeviceProjector = 1;
constexpr LONG kProjectedOutsideField = 12; // ProjectFile: projected, some points outside the field

// Wait cursor, the status text, the call, the component's text of its result; success.
template <class Call>
bool simple(HulvaApp& app, const char* status, Call call, bool outsideFieldCounts = false) {
    return Guarded(app, [&](ILaserGuide& guide) {
        const WaitCursor wait;
        app.ShowStatus(TVXLang.Translate(status));
        const LONG code = call(guide);
        app.ShowDeviceStatus(code);
        // Code 12 is a success only for a caller that asks for it: with the default flag it gives
        // false, with true it gives true. The status line shows the component's text in both
        // cases.
        return code == 0 || (outsideFieldCounts && code == kProjectedOutsideField);
    });
}

// The format must hold one %d, filled after translation: a limit of 6 gives "Minimum Distance is 6
// ft.".
void rangeBox(const char* format, SHORT feet) {
    CString text;
    text.Format(TVXLang.Translate(format).GetString(), static_cast<int>(feet));
    MessageBoxW(nullptr, tvx::Utf8ToUtf16(text.str()).c_str(),
                tvx::Utf8ToUtf16(TVXLang.Translate("Invalid Distance").str()).c_str(),
                MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
}

} // namespace

bool HulvaApp::SetProjectorIP(const CString& address) {
    return simple(*this, "Setting Projector IP...",
                  [&](ILaserGuide& g) { return g.SetIPAddress(kDeviceProjector, address.GetString()); });
}

bool HulvaApp::SetLogging(const CString& path) {
    return simple(*this, "Setting Logging ON...",
                  [&](ILaserGuide& g) { return g.EnableLogging(kDeviceProjector, path.GetString()); });
}

bool HulvaApp::ProjectCrossAndRange() {
    const bool done = simple(*this, "Projecting Cross and Range...",
                             [](ILaserGuide& g) { return g.ShowCrossAndRange(kDeviceProjector, 0, 0.0); });
    // The flag follows the device: it changes only after the component has confirmed, so a failed
    // call leaves the last known state. ProjectionOff clears it by the same rule.
    if (done) {
        g_crossShown = 1;
    }
    return done;
}

bool HulvaApp::ProjectionOff() {
    const bool done = simple(*this, "Turning Projection Off...",
                             [](ILaserGuide& g) { return g.StopProjection(kDeviceProjector); });
    if (done) {
        g_crossShown = 0;
    }
    return done;
}

bool HulvaApp::ProjectPattern(const CString& path) {
    // Tested here as well as in Guarded, so that a missing component ends quietly before the
    // message about an empty path.
    if (!g_pLaserGuide) {
        return false;
    }
    if (path.IsEmpty()) {
        AfxMessageBox(TVXLang.Translate("No projection file specified.").GetString(), MB_OK);
        return false;
    }
    return simple(
        *this, "Projecting Pattern...",
        [&](ILaserGuide& g) { return g.ProjectFile(kDeviceProjector, path.GetString(), 0, 1.0, 0, 0, 0); },
        true);
}

bool HulvaApp::SetProjectorOnline() {
    // Written out instead of using simple because the progress window has to exist before the call
    // and go after it.
    return Guarded(*this, [&](ILaserGuide& guide) {
        const WaitCursor wait;
        const CString title = TVXLang.Translate("Setting Projector Online...");
        TVXProgress progress; // closed however the call ends
        progress.Create(title);
        progress.SetMsg(TVXLang.Translate(""));
        progress.SetMsg(title);
        ShowStatus(title);
        const LONG code = guide.GoOnline(kDeviceProjector);
        ShowDeviceStatus(code);
        progress.Kill();
        return code == 0;
    });
}

// feet is written only on success; on false it keeps the caller's value.
bool HulvaApp::GetFocusDistance(SHORT& feet) {
    return Guarded(*this, [&](ILaserGuide& guide) {
        FocusRange range;
        const LONG code = guide.GetFocusRange(kDeviceProjector, 0, range);
        ShowDeviceStatus(code);
        if (code != 0) {
            return false;
        }
        feet = range.current;
        return true;
    });
}

bool HulvaApp::GotoFocusDistance(SHORT feet) {
    return Guarded(*this, [&](ILaserGuide& guide) {
        FocusRange range;
        // The limits are asked from the device for every move instead of being remembered.
        LONG code = guide.GetFocusRange(kDeviceProjector, 0, range);
        ShowDeviceStatus(code);
        if (code != 0) {
            return false;
        }
        // Both limits are themselves allowed: with a range of 5 to 50, 4 and 51 bring up the box
        // and send nothing, while 5 and 50 are sent.
        if (feet < range.minimum) {
            rangeBox("Minimum Distance is %d ft.", range.minimum);
            return false;
        }
        if (feet > range.maximum) {
            rangeBox("Maximum Distance is %d ft.", range.maximum);
            return false;
        }
        // From here code holds the answer to the move, no longer that of the range query, and it
        // decides the result.
        code = guide.SendFocusCommand(kDeviceProjector, 0, "GOTO", feet);
        ShowDeviceStatus(code);
        return code == 0;
    });
}
