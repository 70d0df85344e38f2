// The trajectory commands of kst-projector-sim on the opened projector: a trajectory file loaded
// and projected, and the target mark with its label.
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "projector/trajectory/ITrajectory.h"
#include "tools/kst-projector-sim/CommandWords.h"
#include "tools/kst-projector-sim/ToolSession.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace KstProjectorSim {

namespace {

// A value as float, refused as bad usage beyond the range of float.
float ParseFloat(std::string_view word) {
    const double value = ParseDecimal(word);
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        throw UsageError("out of range: " + std::string(word));
    }
    return static_cast<float>(value);
}

} // namespace

// Firmware 213 and above know the newer encoding.
bool ToolSession::NewerEncodingPossible() const {
    constexpr DWORD kFirstNewerFirmware = 213;
    Quorix::Device::Projector::IInfo* info = m_projector->GetInfo(TRUE);
    const bool possible = info != nullptr && info->GetFirmwareVersion() >= kFirstNewerFirmware;
    if (info != nullptr) {
        info->Release();
    }
    return possible;
}

// trajectory FILE [older=0|1] [clip=0|1] [timing=R]: CreateTrajectory, Load, Project (only what
// loaded whole), Release. The clip mode is 1 for the newer encoding and 0 for the older (the
// projector's firmware may force it) unless given; the timing 50.
Outcome ToolSession::Trajectory(const Words& words) {
    constexpr const char* kForm = "trajectory FILE [older=0|1] [clip=0|1] [timing=R]";
    if (words.size() < 2) {
        throw UsageError(std::string("usage: ") + kForm);
    }
    std::optional<DWORD> older;
    std::optional<DWORD> clip;
    DWORD timing = 50;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::size_t equals = word.find('=');
        const std::string_view key = word.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? "" : word.substr(equals + 1);
        if (key == "older" || key == "clip") {
            (key == "older" ? older : clip) = static_cast<DWORD>(ParseNumber(value, 1));
        } else if (key == "timing") {
            timing = static_cast<DWORD>(ParseNumber(value, 255));
        } else {
            throw UsageError(std::string("usage: ") + kForm);
        }
    }
    if (!clip) {
        clip = older.value_or(0) != 0 || !NewerEncodingPossible() ? 0 : 1;
    }
    const auto release = [](Quorix::Device::Projector::ITrajectory* trajectory) { trajectory->Release(); };
    const std::unique_ptr<Quorix::Device::Projector::ITrajectory, decltype(release)> trajectory(
        m_projector->CreateTrajectory(older.value_or(0), *clip), release);
    if (trajectory == nullptr) {
        return {false, GetLastError(), {}};
    }
    SetLastError(0);
    const BOOL loaded = trajectory->Load(tvx::Utf8ToUtf16(words[1]).c_str());
    const WORD count = trajectory->GetCount();
    // A file without a single trajectory line loads (such lines are skipped) but has nothing to show.
    const BOOL projected = loaded && count > 0 ? m_projector->Project(trajectory.get(), timing) : FALSE;
    const bool ok = loaded && projected;
    Outcome outcome{ok,
                    ok ? 0 : GetLastError(),
                    {{"loaded", loaded != FALSE},
                     {"older", trajectory->IsOlderEncoding() != FALSE},
                     {"count", std::uint64_t{count}},
                     {"projected", projected != FALSE}}};
    if (!loaded) {
        outcome.fields.emplace_back("error", "cannot read " + words[1]);
    } else if (count == 0) {
        outcome.fields.emplace_back("error", "no trajectory point in " + words[1]);
    } else if (!projected) {
        outcome.fields.emplace_back("error", "the projector did not take the trajectory");
    }
    return outcome;
}

// text PHI THETA RADIUS COLOUR ROTATION [TEXT...]: ProjectText; the words of the text are joined
// by single blanks.
Outcome ToolSession::Text(const Words& words) {
    if (words.size() < 6) {
        throw UsageError("usage: text PHI THETA RADIUS COLOUR ROTATION [TEXT]");
    }
    std::string text;
    for (std::size_t i = 6; i < words.size(); ++i) {
        text += (i > 6 ? " " : "") + words[i];
    }
    const std::string label = tvx::Utf16ToCp1252(tvx::Utf8ToUtf16(text));
    SetLastError(0);
    const BOOL ok =
        m_projector->ProjectText(ParseFloat(words[1]), ParseFloat(words[2]), ParseFloat(words[3]),
                                 static_cast<DWORD>(ParseNumber(words[4], 0xFFFFFFFF)),
                                 words.size() > 6 ? label.c_str() : nullptr, ParseFloat(words[5]));
    return {ok != FALSE, ok ? 0 : GetLastError(), {}};
}

} // namespace KstProjectorSim
