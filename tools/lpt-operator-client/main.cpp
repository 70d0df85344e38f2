// lpt-operator-client [--computer NAME] [--offline] [--target 0|1] [--units 0|1]
//                     [--filter angle:A|points:N|distance:D] [--fields PART,OFFPART,OFFTOOL] STEP...
// Runs Feskar's LPT Operator client step by step and prints JSON Lines: what the client asks of
// the program (status, caption, progress, msgbox, beep, transform, file) and after each step a
// result. Host data comes from JSON files (HostDataFile.h); save and load write and read the
// client's settings record.
// Exit 0; 1 a step failed (the steps after it do not run); 2 bad usage.
#include "platform/hostlink/GetMyHostname.h"
#include "platform/json/JsonObject.h"
#include "platform/rudave/ProgressJournal.h"
#include "projector_apps/common/FilterSettings.h"
#include "tools/lpt-operator-client/ClientSession.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: lpt-operator-client [--computer NAME] [--offline] [--target 0|1] [--units 0|1] "
                 "[--fields PART,OFFPART,OFFTOOL] STEP...\n"
                 "steps: connect version next previous current pause resume cross fov autoalign "
                 "set-part NAME wait MS\n");
    return 2;
}

bool zeroOrOne(const std::string& text, int& value) {
    if (text != "0" && text != "1") {
        return false;
    }
    value = text == "1" ? 1 : 0;
    return true;
}

bool parseFilter(const std::string& text, FilterSettings& filter) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    const std::string kind = text.substr(0, colon);
    const std::string value = text.substr(colon + 1);
    double number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    if (result.ec != std::errc() || result.ptr != value.data() + value.size() || !std::isfinite(number)) {
        return false;
    }
    if (kind == "angle") {
        filter.m_filterType = FilterSettings::kMinAngle;
        filter.m_minAngle = number;
    } else if (kind == "points" && number >= 0 && number <= 1e9 && number == std::floor(number)) {
        filter.m_filterType = FilterSettings::kNumPoints;
        filter.m_numPoints = static_cast<int>(number);
    } else if (kind == "distance") {
        filter.m_filterType = FilterSettings::kMinDistance;
        filter.m_minDistance = number;
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    tvx::feskar::ClientSession session;
    session.program.operatorComputer = GetMyHostname();
    std::vector<std::pair<std::string, std::string>> steps;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--computer" && hasValue) {
            session.program.operatorComputer = CString(argv[++i]);
        } else if (arg == "--offline") {
            session.client.m_offline = 1;
        } else if (arg == "--target" && hasValue) {
            if (!zeroOrOne(argv[++i], session.client.m_target)) {
                return usage();
            }
        } else if (arg == "--units" && hasValue) {
            if (!zeroOrOne(argv[++i], session.client.m_units)) {
                return usage();
            }
        } else if (arg == "--filter" && hasValue) {
            if (!parseFilter(argv[++i], *session.client.m_filter)) {
                return usage();
            }
        } else if (arg == "--fields" && hasValue) {
            const std::string fields = argv[++i];
            const std::size_t first = fields.find(',');
            const std::size_t second = first == std::string::npos ? first : fields.find(',', first + 1);
            if (second == std::string::npos) {
                return usage();
            }
            session.program.projectorPartField = CString(fields.substr(0, first));
            session.program.offlinePartField = CString(fields.substr(first + 1, second - first - 1));
            session.program.offlineToolField = CString(fields.substr(second + 1));
        } else {
            bool takesArgument = false;
            if (!tvx::feskar::ClientSession::KnownStep(arg, takesArgument) || (takesArgument && !hasValue)) {
                return usage();
            }
            steps.emplace_back(arg, takesArgument ? argv[++i] : "");
        }
    }
    if (steps.empty()) {
        return usage();
    }
    // Progress windows print their texts and bars; nothing cancels them.
    tvx::ScopedProgressAbortHook progress([&session](const tvx::ProgressReport& report, std::size_t) {
        session.FlushRecords();
        tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
        line.text("event", "progress");
        switch (report.kind) {
        case tvx::ProgressReport::Kind::title:
        case tvx::ProgressReport::Kind::message:
            line.text("text", report.text.c_str());
            break;
        case tvx::ProgressReport::Kind::progress:
            line.signedInteger("position", report.position).signedInteger("total", report.total);
            break;
        case tvx::ProgressReport::Kind::closed:
            line.boolean("closed", true);
            break;
        }
        std::fprintf(stdout, "%s\n", line.close().c_str());
        return false;
    });
    tvx::ProgressJournal::Instance().SetEcho(false);
    for (const auto& [step, argument] : steps) {
        const bool ok = session.Run(step, argument);
        session.PrintResult(step, ok);
        if (!ok) {
            return 1;
        }
    }
    return 0;
}
