#include "tools/hulva-run/HulvaRun.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace HulvaRun {
namespace {

// "2024-05-06T07:08:09".
std::optional<SYSTEMTIME> parseTime(const std::string& text) {
    int parts[6] = {};
    const char separators[] = "--T::";
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 6; ++i) {
        const auto [stop, ec] = std::from_chars(at, end, parts[i]);
        if (ec != std::errc() || (i < 5 && (stop == end || *stop != separators[i])) ||
            (i == 5 && stop != end)) {
            return std::nullopt;
        }
        at = stop + 1;
    }
    if (parts[0] < 1601 || parts[0] > 30827 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 ||
        parts[2] > 31 || parts[3] > 23 || parts[4] > 59 || parts[5] > 59 || parts[3] < 0 || parts[4] < 0 ||
        parts[5] < 0) {
        return std::nullopt;
    }
    // Day of the week by Sakamoto's method (0 Sunday).
    static constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = parts[0] - (parts[1] < 3 ? 1 : 0);
    const int weekday = (y + y / 4 - y / 100 + y / 400 + kMonthOffsets[parts[1] - 1] + parts[2]) % 7;
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(parts[0]);
    time.wMonth = static_cast<WORD>(parts[1]);
    time.wDayOfWeek = static_cast<WORD>(weekday);
    time.wDay = static_cast<WORD>(parts[2]);
    time.wHour = static_cast<WORD>(parts[3]);
    time.wMinute = static_cast<WORD>(parts[4]);
    time.wSecond = static_cast<WORD>(parts[5]);
    return time;
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
    static const std::map<std::string, Start> kStarts{
        {"ok", Start::ok},
        {"unregistered", Start::unregistered},
        {"olerun", Start::oleRun},
        {"nointerface", Start::noInterface},
        {"nullinterface", Start::nullInterface},
        {"cancel", Start::cancel},
    };
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        const std::string value = hasValue ? arguments[i + 1] : std::string();
        if (a == "--root" && hasValue && !value.empty()) {
            options.root = value;
        } else if (a == "--scene" && hasValue) {
            options.scene = value;
        } else if (a == "--svg" && hasValue) {
            options.svg = value;
        } else if (a == "--local-time" && hasValue && parseTime(value)) {
            options.localTime = parseTime(value);
        } else if (a == "--start" && hasValue && kStarts.count(value) != 0) {
            options.start = kStarts.at(value);
        } else if ((a == "-" || a.rfind("--", 0) != 0) && !options.script) {
            options.script = a;
            continue;
        } else {
            error = "bad argument " + a;
            return std::nullopt;
        }
        ++i;
    }
    if (options.root.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "hulva-run-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error = "no temporary root folder";
            return std::nullopt;
        }
        options.root = pattern;
    }
    return options;
}

} // namespace HulvaRun
