/*
 * Turns the command line into an Options value and starts the run with it. Main binds the options,
 * then hands tvx::cli::Run a callback that fills in a missing root folder and calls Run. The
 * option lambdas write straight into the Options object in Main, so it has to live as long as the
 * CLI::App that holds them. A local time goes through the same parser twice, once to check it and
 * once to store it.
 */
#include "tools/common/CommandLine.h"
#include "tools/hulva-run/HulvaRun.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace HulvaRun {
namespace {

// "2024-05-06T07:08:09".
std::optional<SYSTEMTIME> parseTime(const std::string& text) {
    int parts[6] = {};
    const char separators[] = "--T::";
    const char* at = text.data();
    const char* end = text.data() + text.size();
    // Each number must be followed by its own separator, and the last one by the end of the text.
    // Digit counts are free, so 2024-5-6T7:8:9 passes as well.
    for (int i = 0; i < 6; ++i) {
        const auto [stop, ec] = std::from_chars(at, end, parts[i]);
        if (ec != std::errc() || (i < 5 && (stop == end || *stop != separators[i])) ||
            (i == 5 && stop != end)) {
            return std::nullopt;
        }
        at = stop + 1;
    }
    // from_chars accepts a minus sign, so 07:-8:09 gets this far and the lower bounds have to be
    // tested too. 1601 to 30827 are the years a SYSTEMTIME can hold.
    if (parts[0] < 1601 || parts[0] > 30827 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 ||
        parts[2] > 31 || parts[3] > 23 || parts[4] > 59 || parts[5] > 59 || parts[3] < 0 || parts[4] < 0 ||
        parts[5] < 0) {
        return std::nullopt;
    }
    // Day of the week by Sakamoto's method (0 Sunday).
    static constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the year before, which puts the leap day last. For
    // 2024-05-06: 2024 + 506 - 20 + 5 + 0 + 6 = 2521, and 2521 % 7 = 1, a Monday.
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

void addOptions(CLI::App& app, Options& options) {
    // Static, as the --start lambda reads it after addOptions has returned.
    static const std::map<std::string, Start> kStarts{
        {"ok", Start::ok},
        {"unregistered", Start::unregistered},
        {"olerun", Start::oleRun},
        {"nointerface", Start::noInterface},
        {"nullinterface", Start::nullInterface},
        {"cancel", Start::cancel},
    };
    tvx::cli::Describe(
        app,
        "Runs Hulva in this process against the simulated host and LaserGuide component on a "
        "manual clock, a person's steps from the script, and prints JSON Lines.",
        "hulva-run --root /tmp/wing --scene samples/hulva/wing-scene.ini samples/hulva/wing.script");
    app.add_option_function<std::string>(
           "script", [&options](const std::string& script) { options.script = script; },
           "the steps, one a line (the dialog driver's and host project|command|cal|measgroup, steer, sim "
           "fault|dead|transforms, dump PATH, state); - reads them as they are typed")
        ->type_name("SCRIPT|-");
    options.view.AddOption(app);
    app.add_option("--root", options.root,
                   "the run's folder: drive C: is ROOT/C/, settings are in ROOT/settings/ (default: a new "
                   "temporary folder)")
        ->check(CLI::Validator(
            [](std::string& root) {
                // An empty name is refused because Main takes an empty root to mean that none was
                // given.
                return root.empty() ? std::string("an empty folder name") : std::string();
            },
            "", ""))
        ->type_name("DIR");
    app.add_option_function<std::string>(
           "--scene", [&options](const std::string& scene) { options.scene = scene; },
           "the simulated component's scene file (INI)")
        ->type_name("FILE");
    app.add_option_function<std::string>(
           "--svg", [&options](const std::string& svg) { options.svg = svg; },
           "a folder for an SVG picture of every accepted pattern")
        ->type_name("DIR");
    app.add_option_function<std::string>(
           "--local-time", [&options](const std::string& text) { options.localTime = parseTime(text); },
           "the local time the program sees (report titles), as 2024-05-06T07:08:09")
        ->check(CLI::Validator(
            [](std::string& text) {
                return parseTime(text) ? std::string()
                                       : "\"" + text + "\" is no time such as 2024-05-06T07:08:09";
            },
            "", ""))
        ->type_name("TIME");
    std::vector<std::string> starts;
    for (const auto& entry : kStarts) {
        starts.push_back(entry.first);
    }
    // IsMember lets only the map's keys through, so at() finds its entry. default_str is just the
    // text shown in the help; the real default is the initialiser in Options.
    app.add_option_function<std::string>(
           "--start", [&options](const std::string& start) { options.start = kStarts.at(start); },
           "how the component's creation goes at start-up")
        ->check(CLI::IsMember(starts).description(""))
        ->type_name("ok|unregistered|olerun|nointerface|nullinterface|cancel")
        ->default_str("ok");
}

} // namespace

int Main(int argc, char** argv, std::FILE* out) {
    CLI::App app{"", "hulva-run"};
    Options options;
    addOptions(app, options);
    return tvx::cli::Run(app, argc, argv, [&] {
        if (options.root.empty()) {
            // mkdtemp writes the chosen name over the six X's in place, so it needs a writable
            // buffer, and pattern then holds the real path.
            std::string pattern = (std::filesystem::temp_directory_path() / "hulva-run-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                throw std::runtime_error("cannot make a temporary root folder");
            }
            options.root = pattern;
        }
        return Run(options, out);
    });
}

} // namespace HulvaRun
