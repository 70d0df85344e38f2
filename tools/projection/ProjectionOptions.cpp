/*
 * Registers the tool's options with CLI11 and turns the parsed command line into a Command. An
 * option that acts in order is stored in m_steps with a function that makes a Step from one of its
 * values. The option checks run the same parsers or equivalent tests during the parse, so bad text
 * is refused there, before Read converts it for use. Read then follows the parse order, builds the
 * steps and replays them over one Settings object, copying it into each input. Output options such
 * as --svg bypass the steps and write straight to members.
 */
#include "tools/projection/ProjectionOptions.h"

#include "platform/win32/TextConversion.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace ProjectionTool {

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Step = ProjectionOptions::Step;

// A colour word 0xIIRRGGBB: "0x" and one to eight hexadecimal digits.
unsigned ParseColour(const std::string& text) {
    // The length test stands first, so that begin() + 2 is within the text when the digits are
    // examined. It also limits the value to 32 bits.
    const bool hex = text.size() >= 3 && text.size() <= 10 &&
                     (text.starts_with("0x") || text.starts_with("0X")) &&
                     std::all_of(text.begin() + 2, text.end(),
                                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    if (!hex) {
        throw std::invalid_argument("\"" + text + "\" is not a colour 0xIIRRGGBB");
    }
    // With base 16, stoul accepts the 0x prefix itself.
    return static_cast<unsigned>(std::stoul(text, nullptr, 16));
}

// Comma-separated finite numbers, as many as one of the counts allows.
std::vector<double> ParseCounted(const std::string& text, const std::vector<std::size_t>& counts) {
    std::vector<double> numbers = tvx::cli::ParseNumbers(text, 0);
    if (std::find(counts.begin(), counts.end(), numbers.size()) == counts.end()) {
        // For the counts 4 and 6 and a list of five, the message reads "needs 4 or 6 numbers
        // separated by commas, got 5".
        std::string allowed;
        for (const std::size_t count : counts) {
            allowed += (allowed.empty() ? "" : " or ") + std::to_string(count);
        }
        throw std::invalid_argument("needs " + allowed + " numbers separated by commas, got " +
                                    std::to_string(numbers.size()));
    }
    return numbers;
}

// A whole number from 0 to 255.
BYTE ParseTiming(const std::string& text) {
    const double timing = tvx::cli::ParseNumber(text);
    // The range is tested before the cast, because converting a double that int cannot hold is
    // undefined. 12.5 is refused since the cast makes it 12.
    if (timing < 0 || timing > 255 || timing != static_cast<int>(timing)) {
        throw std::invalid_argument(text + " is not a whole number from 0 to 255");
    }
    return static_cast<BYTE>(timing);
}

// Formats defaults for the help text; %g shows 10 where std::to_string would show 10.000000.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The change function of an input step stays empty and must not be called. The settings are a
// placeholder that Read replaces with those in force.
Step InputStep(Op op, std::string text = {}, std::vector<double> numbers = {}) {
    return {Input{op, std::move(text), std::move(numbers), {}}, {}};
}

// The missing input is what tells Read that this step changes settings.
Step Change(std::function<void(Settings&)> change) {
    return {std::nullopt, std::move(change)};
}

// An option that takes one value each time it is given.
CLI::Option* OneValue(CLI::App& app, const std::string& name, const std::string& description) {
    // In "--layer A part.dxf" the file therefore remains an input of its own and is not taken as a
    // second layer.
    return app.add_option(name, description)->allow_extra_args(false);
}

} // namespace

// TakeAll keeps the values of all uses, where CLI11's default policy refuses a repeated option.
// The app owns the option, so the pointer used as key is valid as long as the app lives. Each
// option may be registered here only once, as emplace leaves an existing entry unchanged.
CLI::Option* ProjectionOptions::AddInOrder(CLI::Option* option, StepOf step) {
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    m_steps.emplace(option, std::move(step));
    return option;
}

void ProjectionOptions::AddNumbersInput(CLI::App& app, const std::string& name, Op op,
                                        const std::vector<std::size_t>& counts,
                                        const std::string& description) {
    // The check parses only to find errors and drops the numbers; the step parses the text again
    // to keep them. Both lambdas hold their own copy of the counts, because they run long after
    // the caller's list is gone.
    AddInOrder(
        OneValue(app, name, description)
            ->type_name("N,N,...")
            ->check(tvx::cli::ReadableBy([counts](const std::string& text) { ParseCounted(text, counts); })),
        [op, counts](const std::string& text) { return InputStep(op, {}, ParseCounted(text, counts)); });
}

void ProjectionOptions::AddFlagInput(CLI::App& app, const std::string& name, Op op,
                                     const std::string& description) {
    // disable_flag_override: "--build=FILE" is refused, not taken as a flag value and dropped.
    AddInOrder(app.add_flag(name, description)->disable_flag_override(),
               [op](const std::string&) { return InputStep(op); });
}

void ProjectionOptions::AddNumbersSetting(CLI::App& app, const std::string& name, std::size_t count,
                                          const std::string& description,
                                          std::function<void(Settings&, const std::vector<double>&)> set) {
    AddInOrder(
        OneValue(app, name, description)
            ->type_name("N,N,...")
            ->check(tvx::cli::ReadableBy([count](const std::string& text) { ParseCounted(text, {count}); })),
        [count, set](const std::string& text) {
            // The numbers are parsed when the step is made and stored in the change, which can
            // then be applied more than once; Read does this with the settings after the last
            // input.
            return Change(
                [set, numbers = ParseCounted(text, {count})](Settings& settings) { set(settings, numbers); });
        });
}

ProjectionOptions::ProjectionOptions(CLI::App& app) {
    AddInputs(app);
    AddSettings(app);
    // These outputs have no entry in m_steps, so their place on the command line has no effect.
    app.add_option("--svg", m_svg, "draws the projection")->type_name("FILE");
    app.add_flag("--trajectory", m_trajectory,
                 "prints the trajectory's points, runs and summary (without trajectory inputs it is built at "
                 "the end)");
    app.add_flag("--frames", m_frames, "prints the trajectory's encoded frame");
    app.add_option("--device-svg", m_deviceSvg, "draws the trajectory in device angles")->type_name("FILE");
}

void ProjectionOptions::AddInputs(CLI::App& app) {

    // No file at all is allowed, since the other inputs can stand alone. Several files become one
    // input each, in the order given.
    AddInOrder(app.add_option("file", "a DXF, QMT or IGES file to add")
                   ->expected(0, CLI::detail::expected_max_vector_size)
                   ->allow_extra_args()
                   ->type_name("FILE"),
               [](const std::string& path) { return InputStep(Op::File, path); });
    AddInOrder(OneValue(app, "--text", "adds a text at --at, --height high")->type_name("TEXT"),
               [](const std::string& text) { return InputStep(Op::Text, text); });
    AddNumbersInput(app, "--line", Op::Line, {6}, "adds a line X1,Y1,Z1,X2,Y2,Z2");
    // Only four or six numbers pass, so a START without its SWEEP is refused.
    AddNumbersInput(app, "--circle", Op::Circle, {4, 6}, "adds a circle or arc X,Y,Z,R[,START,SWEEP]");
    AddNumbersInput(app, "--ellipse", Op::Ellipse, {7}, "adds an ellipse X,Y,Z,A,B,START,SWEEP");
    AddNumbersInput(app, "--rectangle", Op::Rectangle, {5}, "adds a rectangle X,Y,Z,W,H");
    AddFlagInput(app, "--glyphs", Op::Glyphs, "adds the table of glyphs 0x2B to 0x7A at --at");

    AddFlagInput(app, "--build", Op::Build, "builds the trajectory of the projection so far");
    // Shares Op::Build with --build; the two differ only in the text, which is the file here and
    // empty there.
    AddInOrder(OneValue(app, "--build-to", "builds the trajectory as --build does and writes it to the file")
                   ->type_name("FILE"),
               [](const std::string& path) { return InputStep(Op::Build, path); });
    AddNumbersInput(app, "--point", Op::Point, {2}, "adds a trajectory point PHI,THETA (device degrees)");
    AddNumbersInput(app, "--move", Op::Move, {2},
                    "adds a move from the last point to PHI,THETA (device degrees)");
    AddInOrder(OneValue(app, "--load-trajectory", "loads a trajectory file")->type_name("FILE"),
               [](const std::string& path) { return InputStep(Op::Load, path); });
    AddFlagInput(app, "--clear-trajectory", Op::Clear, "empties the trajectory");
}

void ProjectionOptions::AddSettings(CLI::App& app) {
    // The help text takes its defaults from the same initialisers that Read starts from, so the
    // two cannot drift apart. default_str only changes what is displayed and creates no step.
    const Settings defaults;
    char colour[16];
    // Ten characters and the terminating zero fit the buffer; the default shows as 0x0F00FF00.
    std::snprintf(colour, sizeof colour, "0x%08X", defaults.colour);
    AddInOrder(OneValue(app, "--colour", "colour of the inputs after it")
                   ->type_name("0xIIRRGGBB")
                   ->default_str(colour)
                   ->check(tvx::cli::ReadableBy([](const std::string& text) { ParseColour(text); })),
               [](const std::string& text) {
                   return Change(
                       [colour = ParseColour(text)](Settings& settings) { settings.colour = colour; });
               });
    AddInOrder(OneValue(app, "--height", "text and glyph height")
                   ->type_name("NUMBER")
                   ->default_str(Shown(defaults.height))
                   ->check(tvx::cli::FiniteNumber()),
               [](const std::string& text) {
                   return Change([height = tvx::cli::ParseNumber(text)](Settings& settings) {
                       settings.height = height;
                   });
               });
    AddNumbersSetting(
        app, "--at", 3, "where texts and glyphs go X,Y,Z (default 0,0,0)",
        [](Settings& settings, const std::vector<double>& n) { settings.at = CVector3D(n[0], n[1], n[2]); });
    AddNumbersSetting(app, "--angles", 3, "rotation A,B,C of texts, glyphs, circles, ellipses and rectangles",
                      [](Settings& settings, const std::vector<double>& n) {
                          // Until --angles is given the optional stays empty and
                          // Settings::Rotation() returns null.
                          settings.rotation = CRotation3D(n[0], n[1], n[2]);
                      });
    AddInOrder(OneValue(app, "--layer", "adds only the file entities of this layer")->type_name("LAYER"),
               [](const std::string& layer) {
                   // Once set, the filter holds for all later inputs: another --layer replaces it,
                   // but no option removes it.
                   return Change(
                       [layer = tvx::Utf8ToUtf16(layer)](Settings& settings) { settings.layer = layer; });
               });
    AddInOrder(OneValue(app, "--group", "adds only the file entities of this group")->type_name("GROUP"),
               [](const std::string& group) {
                   return Change(
                       [group = tvx::Utf8ToUtf16(group)](Settings& settings) { settings.group = group; });
               });
    AddInOrder(OneValue(app, "--encoding",
                        "trajectory encoding newer or older (fixed at the first trajectory input)")
                   ->default_str(defaults.trajectory.olderEncoding ? "older" : "newer")
                   ->check(CLI::IsMember({"newer", "older"})),
               [](const std::string& encoding) {
                   // The check has let only the two words through, so whatever is not "older" is
                   // "newer".
                   return Change([older = encoding == "older"](Settings& settings) {
                       settings.trajectory.olderEncoding = older;
                   });
               });
    // The default depends on the encoding, so the description states it in place of a default_str.
    AddInOrder(OneValue(app, "--clip", "trajectory clip mode 0 or 1 (default: 1 newer, 0 older)")
                   ->check(CLI::IsMember({"0", "1"})),
               [](const std::string& clip) {
                   return Change([mode = clip == "1" ? 1u : 0u](Settings& settings) {
                       settings.trajectory.clipMode = mode;
                   });
               });
    AddInOrder(OneValue(app, "--timing", "timing of the encoded frame, 0 to 255")
                   ->type_name("R")
                   ->default_str(std::to_string(defaults.trajectory.timing))
                   ->check(tvx::cli::ReadableBy([](const std::string& text) { ParseTiming(text); })),
               [](const std::string& text) {
                   // The check and this step use the same ParseTiming, so the narrowing to BYTE
                   // happens only after the range test.
                   return Change([timing = ParseTiming(text)](Settings& settings) {
                       settings.trajectory.timing = timing;
                   });
               });
    AddInOrder(
        OneValue(app, "--max-angle", "the calibration's largest angle (degrees; fixed at its first use)")
            ->type_name("NUMBER")
            ->default_str(Shown(defaults.trajectory.maxAngle))
            ->check(tvx::cli::FiniteNumber()),
        [](const std::string& text) {
            // A double beyond float's range must not reach the cast in the change below, where the
            // conversion would be undefined. An input of 1e300 becomes 1e30, well under float's
            // maximum of about 3.4e38.
            const double angle = std::clamp(tvx::cli::ParseNumber(text), -1e30, 1e30); // within float
            return Change(
                [angle](Settings& settings) { settings.trajectory.maxAngle = static_cast<float>(angle); });
        });
    AddInOrder(OneValue(app, "--projection-length",
                        "the calibration's projection length (mm; fixed at its first use)")
                   ->type_name("NUMBER")
                   ->default_str(Shown(defaults.trajectory.projectionLength))
                   ->check(tvx::cli::FiniteNumber()),
               [](const std::string& text) {
                   return Change([length = tvx::cli::ParseNumber(text)](Settings& settings) {
                       settings.trajectory.projectionLength = length;
                   });
               });
    AddInOrder(
        OneValue(app, "--calibration", "the calibration file (fixed at its first use)")->type_name("FILE"),
        [](const std::string& path) {
            return Change([path](Settings& settings) { settings.trajectory.calibrationFile = path; });
        });
    AddNumbersSetting(
        app, "--pose", 6, "the calibration's pose A,B,C,X,Y,Z (radians, mm; fixed at its first use)",
        [](Settings& settings, const std::vector<double>& n) {
            // The angles come first and the position second. ParseCounted has made sure that there
            // are exactly six numbers.
            settings.trajectory.pose = std::array<double, 6>{n[0], n[1], n[2], n[3], n[4], n[5]};
        });
}

Command ProjectionOptions::Read(const CLI::App& app) const {
    std::vector<Step> steps;
    std::map<const CLI::Option*, std::size_t> uses;
    // The parse order names an option once for each use, while results() holds the values of all
    // its uses together. The counter in uses pairs them: the second --colour met here reads
    // results().at(1).
    for (const CLI::Option* option : app.parse_order()) {
        const auto step = m_steps.find(option);
        if (step != m_steps.end()) {
            steps.push_back(step->second(option->results().at(uses[option]++)));
        }
    }
    // The reverse search stops at the last input, and its base() is the step just after it. With
    // no input at all, base() is the first step, so all settings count as trailing.
    const auto lastInput =
        std::find_if(steps.rbegin(), steps.rend(), [](const Step& step) { return step.input.has_value(); });
    Settings settings;
    // Applies the trailing settings first, as starting values. These steps have no input, so each
    // one has a change to call.
    for (auto step = lastInput.base(); step != steps.end(); ++step) {
        step->change(settings);
    }
    Command command;
    // The second run goes through all steps, the trailing ones included. For "--height 5 a.dxf
    // --height 7 b.dxf --height 9" the height starts at 9, a.dxf gets 5, b.dxf gets 7 and the
    // final settings hold 9. For "a.dxf --height 7" the file gets 7.
    for (const Step& step : steps) {
        if (!step.input) {
            step.change(settings);
            continue;
        }
        Input input = *step.input;
        // A copy, so that later changes leave this input's settings as they are.
        input.settings = settings;
        // Stays true once one trajectory input has been seen.
        command.trajectoryInputs |= TrajectoryOpOf(input.op).has_value();
        command.inputs.push_back(std::move(input));
    }
    command.finalSettings = settings;
    command.svg = m_svg;
    command.deviceSvg = m_deviceSvg;
    command.trajectory = m_trajectory;
    command.frames = m_frames;
    return command;
}

} // namespace ProjectionTool
