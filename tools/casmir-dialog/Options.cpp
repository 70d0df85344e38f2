/*
 * Turns the command line into an Options value and starts the run with it. Main owns the parser
 * and the Options; addOptions ties the two together by reference, so values land in the fields
 * while tvx::cli::Run parses. The body that calls Run is reached only when the parse succeeded.
 * Exceptions from the parse or the run end in tvx::cli::Run, which turns them into a message and
 * an exit status.
 */
#include "tools/casmir-dialog/DialogSession.h"
#include "tools/common/CommandLine.h"

#include <charconv>
#include <sstream>

namespace CasmirDialog {
namespace {

// True only when the whole text is decimal digits that fit in 64 bits. "" and "-1" fail with an
// error, since from_chars takes no sign for an unsigned type; "5x" reads 5 but stops before the
// end. In that last case value has been written all the same, so callers look at the result first.
bool toUnsigned(const std::string& text, std::uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Comma-separated bus addresses, each 1 to 127; nothing when the text is no such list.
std::optional<std::vector<BYTE>> readAddresses(const std::string& text) {
    std::vector<BYTE> addresses;
    std::istringstream items(text);
    std::string item;
    std::uint64_t address = 0;
    while (std::getline(items, item, ',')) {
        // An empty item fails in toUnsigned, which is how "2,,5" is refused.
        if (!toUnsigned(item, address) || address < 1 || address > 127) {
            return std::nullopt;
        }
        addresses.push_back(static_cast<BYTE>(address));
    }
    // getline yields no empty last item, so "2," gives just 2 and the comma must be looked for in
    // the text. The empty test stands first because back() must not be called on an empty text.
    if (addresses.empty() || text.back() == ',') {
        return std::nullopt;
    }
    return addresses;
}

// An option that names a file or folder, kept only when given.
CLI::Option* addPath(CLI::App& app, const std::string& name, std::optional<std::string>& into,
                     const std::string& description) {
    // The callback runs during the parse, after this function has returned, so `into` must still
    // exist then.
    return app.add_option_function<std::string>(
        name, [&into](const std::string& path) { into = path; }, description);
}

void addOptions(CLI::App& app, Options& options) {
    // This goes before the options because they take over the parser's option defaults at the
    // moment they are added.
    tvx::cli::Describe(app,
                       "Runs one of Casmir's dialogs or property sheets against simulated projectors, a "
                       "person's steps from a script, and prints a JSON line per step: what the step "
                       "changed in the dialogs, the device transactions and the file dialogs.",
                       "printf 'click 1081\\nremote 6 6 5\\nremote 254 6\\nwait 400\\n' | casmir-dialog "
                       "ProjectorCalibrationDialog -");
    std::string names;
    for (const std::string& name : ExportNames()) {
        names += (names.empty() ? "" : ", ") + name;
    }
    app.add_option("export", options.exportName, "the export to run: " + names)
        ->required()
        ->check(CLI::IsMember(ExportNames()).description(""))
        ->type_name("EXPORT");
    // The path is not checked here, so "-" passes, and a missing file fails the run with status 1
    // instead of counting as wrong usage.
    app.add_option_function<std::string>(
           "script", [&options](const std::string& script) { options.script = script; },
           "the steps, one a line (see platform/win32/driver/DialogDriver.h and the verbs remote KEY "
           "FOCUS [N], page N, device SETTING VALUE); - reads them as they are typed")
        ->type_name("SCRIPT|-");
    app.add_option("--language", options.language, "the dialogs' language: 0 English, 7 German")
        ->check(CLI::IsMember({0, 7}));
    app.add_option("--firmware", options.firmware, "the simulated projectors' firmware version")
        ->check(CLI::Range(0, 65535));
    addPath(app, "--object", options.objectFile, "the calibration object's file (default: six targets)")
        ->check(CLI::ExistingFile);
    addPath(app, "--calibration", options.calibrationFile, "a calibration file to load")
        ->check(CLI::ExistingFile);
    // The option stores through a callback, so the default shown in the help is written out by
    // hand and has to match Options::pose.
    tvx::cli::AddNumbers(app, "--pose", options.pose, 6,
                         "the first projector's pose before the targets: RX,RY,RZ in degrees, TX,TY,TZ "
                         "in mm")
        ->default_str("0,0,0,0,0,-2500");
    // Each use takes exactly two words. Without allow_extra_args(false), a script path after
    // "--device ready 1" would be taken as the start of another pair.
    app.add_option_function<std::vector<std::pair<std::string, std::string>>>(
           "--device",
           [&options](const std::vector<std::pair<std::string, std::string>>& settings) {
               for (const auto& [setting, text] : settings) {
                   std::uint64_t value = 0;
                   if (!toUnsigned(text, value)) {
                       throw CLI::ValidationError("--device", "\"" + text + "\" is no whole number");
                   }
                   options.device.emplace_back(setting, value);
               }
           },
           "a setting of the first simulated projector before the dialog opens (repeatable)")
        ->allow_extra_args(false)
        ->type_name("SETTING VALUE");
    app.add_flag("--edit", options.edit,
                 "calibration properties: editable; properties sheet: the parameter page in edit mode");
    // The check below runs before this callback, so the list is known to be readable when it is
    // dereferenced.
    app.add_option_function<std::string>(
           "--devices", [&options](const std::string& text) { options.devices = *readAddresses(text); },
           "bus addresses of the simulated projectors, each 1 to 127; the first is opened")
        ->check(CLI::Validator(
            [](std::string& text) {
                return readAddresses(text) ? std::string()
                                           : "\"" + text + "\" is no list of addresses 1 to 127";
            },
            "", ""))
        ->type_name("A,B,...")
        ->default_str("1");
    app.add_option("--capacity", options.capacity, "the device records handed to the open dialog")
        ->check(CLI::Range(0, 4096));
    addPath(app, "--bitmaps", options.bitmaps, "a folder for the images of the bitmap statics");
    addPath(app, "--save-object", options.saveObject, "where to save the calibration object at the end");
    addPath(app, "--save-calibration", options.saveCalibration, "where to save the calibration at the end");
    app.add_flag_callback(
        "--no-device-log", [&options] { options.deviceLog = false; }, "leave the device transactions out");
    app.add_flag("--full", options.full,
                 "print every open dialog's whole state after each step, not only what the step changed");
    options.view.AddOption(app);
}

} // namespace

int Main(int argc, char** argv, std::FILE* out) {
    CLI::App app{"", "casmir-dialog"};
    Options options;
    addOptions(app, options);
    // --help is printed to standard output, not to `out`, which gets only the run's lines.
    return tvx::cli::Run(app, argc, argv, [&] { return Run(options, out); });
}

} // namespace CasmirDialog
