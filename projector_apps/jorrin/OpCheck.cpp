// The host's measurement-plan commands. Start tests compare the command's beginning as it stands;
// prefix tests compare its first characters case-blind and take the rest as the parameter.
#include "platform/rudave/Delay.h"
#include "platform/rudave/StringHelper.h"
#include "projector_apps/jorrin/CommandView.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/Projector.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace {

bool startsWith(const CString& command, std::string_view keyword) {
    // Whatever follows the keyword is ignored: "Next part" counts as "Next".
    return command.str().starts_with(keyword);
}

// The keyword's length in characters is the test's length.
bool leads(const CString& command, std::string_view keyword, CString& parameter) {
    // A keyword's closing blank is part of the test. "Set Part Name A1" yields "A1", but "Set Part
    // Name" without the blank is one character short and does not match.
    const int length = static_cast<int>(keyword.size());
    if (command.GetLength() < length ||
        !StringHelper::NameCompare(command.Left(length), CString(std::string(keyword)))) {
        return false;
    }
    parameter = command.Mid(length);
    return true;
}

double number(const CString& parameter) {
    return StringHelper::AdjustDoubleForRounding(Jorrin::LeadingNumber(parameter));
}

} // namespace

namespace Jorrin {

// Text after the number is ignored: " -12.5 deg" gives -12.5, while "abc", a lone "-" and empty
// text give 0. A caller cannot tell such a 0 from a written one.
double LeadingNumber(const CString& text) {
    const std::string& s = text.str();
    std::size_t at = s.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return 0.0;
    }
    // The sign is taken off by hand because from_chars accepts no leading plus.
    double sign = 1.0;
    if (s[at] == '+' || s[at] == '-') {
        sign = s[at] == '-' ? -1.0 : 1.0;
        ++at;
    }
    // Without this test from_chars would take a second minus or the words "inf" and "nan"; so
    // "--5" and "inf" give 0.
    if (at >= s.size() || (std::isdigit(static_cast<unsigned char>(s[at])) == 0 && s[at] != '.')) {
        return 0.0;
    }
    double value = 0.0;
    const std::from_chars_result read =
        std::from_chars(s.data() + at, s.data() + s.size(), value, std::chars_format::general);
    // A lone "." fails to parse and 1e999 is out of range; both give 0.
    if (read.ec != std::errc() || !std::isfinite(value)) {
        return 0.0;
    }
    return sign * value;
}

} // namespace Jorrin

void OVKSTProjector::setColour(int choice) {
    if (m_view != nullptr) {
        m_view->SetColourChoice(choice);
        Delay(0.1, 1);
        m_view->ReadDialog();
    }
    if (m_device != nullptr) {
        // Button choices count from 0 and the device's colours from 1, so Green, choice 1, is
        // stored as 2.
        m_device->m_colour = static_cast<BYTE>(choice + 1);
    }
}

template <class Change> void OVKSTProjector::changeDialog(Change change) {
    if (m_view == nullptr) {
        return;
    }
    // The whole set is read, changed in one place and written back, so the other numbers in the
    // dialog survive. Without a dialog the function passed in is not called.
    Jorrin::DialogValues values = m_view->ReadDialog();
    change(values);
    m_view->WriteDialog(values);
}

bool OVKSTProjector::filterCommand(int type, const CString& parameter) {
    if (m_device == nullptr) {
        return false;
    }
    Filters& filters = *m_device->m_filters;
    // The type is set before its parameter. In the lines below the setter stands to the left of
    // "&& done", so it runs even when setting the type has failed; the result is true only if both
    // succeed.
    bool done = filters.SetFilterType(type);
    const double value = number(parameter);
    if (type == Filters::kMinAngle) {
        done = filters.SetMinAngle(value) && done;
    } else if (type == Filters::kNumPoints) {
        // A fraction is cut toward zero, 12.7 to 12. The range test must come before the cast,
        // since converting a double that does not fit the integer type is undefined; a value
        // outside it fails the command without reaching SetNumPoints.
        const double whole = std::trunc(value);
        done = whole >= INT_MIN && whole <= INT_MAX && filters.SetNumPoints(static_cast<long>(whole)) && done;
    } else if (type == Filters::kMinDistance) {
        done = filters.SetMinDistance(value) && done;
    }
    if (m_view != nullptr) {
        // The caption is refreshed after a failed command as well, so the button shows the filter
        // as it now stands.
        m_view->SetFilterCaption(filters.GetFilterDescription());
    }
    return done;
}

int OVKSTProjector::OpCheck(CString& command) {
    // Only the auto align, filter and zero transform branches assign this. The others leave it
    // true whatever their calls return, and so does a command that matches no keyword.
    bool result = true;
    CString parameter;
    Jorrin::Projector* device = m_device;
    if (startsWith(command, "Pause")) {
        if (device != nullptr) {
            device->Stop();
        }
    } else if (startsWith(command, "Resume") || startsWith(command, "Current")) {
        if (device != nullptr) {
            // Both commands project the file at the current path, so a Resume after "Set Part Name
            // " shows the newly named file and not the one that was paused.
            device->ProjectFile(m_projectionPath);
        }
    } else if (startsWith(command, "Next")) {
        if (m_view != nullptr) {
            m_view->Next();
        }
    } else if (startsWith(command, "Previous")) {
        if (m_view != nullptr) {
            m_view->Previous();
        }
    } else if (startsWith(command, "Cross")) {
        if (device != nullptr) {
            device->ToggleCross();
        }
    } else if (leads(command, "Set Part Name ", parameter)) {
        m_projectionPath = parameter;
        if (m_view != nullptr) {
            m_view->ShowProjectionPath(m_projectionPath);
        }
    } else if (startsWith(command, "Add Patterns to Existing Part") || startsWith(command, "Make New Part")) {
        m_newPart = startsWith(command, "Make New Part") ? 1 : 0;
        if (m_view != nullptr) {
            m_view->SetPartMode(m_newPart);
            m_view->ReadDialog();
        }
    } else if (leads(command, "Set Auto Align File ", parameter)) {
        m_alignmentPath = parameter;
        if (m_view != nullptr) {
            m_view->ShowAlignmentPath(m_alignmentPath);
        }
    } else if (startsWith(command, "Auto Align")) {
        // Without a device the right side is skipped and the host is answered with 3.
        result = device != nullptr && device->AutoAlign(m_alignmentPath);
    } else if (startsWith(command, "Set Color Red")) {
        setColour(0);
    } else if (startsWith(command, "Set Color Green")) {
        setColour(1);
    } else if (startsWith(command, "Set Color Yellow")) {
        setColour(2);
    } else if (leads(command, "Set Intensity Percent ", parameter)) {
        // The dialog holds whole percents and the device keeps the fraction: a value of 62.5 is
        // shown as 62 and stored as 62.5. A command for 150 gives 100 in both.
        const double value = std::clamp(number(parameter), 0.0, 100.0);
        changeDialog(
            [&](Jorrin::DialogValues& values) { values.intensityPercent = static_cast<int>(value); });
        if (device != nullptr) {
            device->m_intensityPercent = value;
        }
    } else if (leads(command, "Set SearchRadius Degrees ", parameter)) {
        // Text without a number reads as 0 and so ends at the lower limit, 0.1.
        const double value = std::clamp(number(parameter), 0.1, 2.0);
        changeDialog([&](Jorrin::DialogValues& values) { values.searchRadiusDeg = value; });
    }

    // The second list is tried whatever the first did; no keyword is in both.
    if (leads(command, "Set Search Time Out Seconds ", parameter)) {
        // Writing the dialog is enough, because ScanTarget reads the time-out from it at the start
        // of each search. The limits become 250 to 10000 ms there, which fits the device's 16-bit
        // field.
        const double value = std::clamp(number(parameter), 0.25, 10.0);
        changeDialog([&](Jorrin::DialogValues& values) { values.searchTimeoutSec = value; });
    } else if (leads(command, "Set Filter None", parameter)) {
        result = filterCommand(Filters::kNone, parameter);
    } else if (leads(command, "Set Filter Angle ", parameter)) {
        result = filterCommand(Filters::kMinAngle, parameter);
    } else if (leads(command, "Set Filter Points ", parameter)) {
        result = filterCommand(Filters::kNumPoints, parameter);
    } else if (leads(command, "Set Filter Distance ", parameter)) {
        result = filterCommand(Filters::kMinDistance, parameter);
    } else if (leads(command, "Get Alignment Transform ", parameter)) {
        SendAlignmentFrame(parameter);
    } else if (leads(command, "Zero Projector Transform", parameter)) {
        result = device != nullptr && device->ZeroPose();
    }

    // The single answer to the host, sent after both lists so that it covers whichever branch ran.
    ProcessCompleted(result ? 2 : 3);
    return result ? 1 : 0;
}
