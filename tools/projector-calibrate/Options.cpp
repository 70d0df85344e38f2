/*
 * Builds a command line of three subcommands that write into one shared Options object. Two
 * helpers add the groups of options the commands have in common, and synth adds its scaling and
 * noise on top. As each option belongs to a subcommand, one given to the wrong command, such as
 * --seed with fit, fails the parse. The callback of the parsed subcommand stores its name, by
 * which the caller can tell what to run.
 */
#include "tools/projector-calibrate/Options.h"

#include "tools/common/CommandLine.h"

#include <cstdint>
#include <stdexcept>

namespace CalibrateTool {
namespace {

// The options of every command: the targets and the projector's pose.
void AddTargetsAndPose(CLI::App& command, Options& options) {
    command
        .add_option("--targets", options.targets, "the targets: a target list or a calibration object file")
        ->required()
        ->type_name("FILE");
    command
        .add_option("--format", options.format,
                    "format of the targets: 0 calibration object file, 1 target list")
        ->check(CLI::Range(0u, 1u));
    // Three numbers or none: an empty list stands for the calibration's own pose, so an explicit
    // 0,0,0 remains distinct from the default.
    tvx::cli::AddNumbers(command, "--angles-deg", options.anglesDeg, 3,
                         "the projector's rotation A,B,C (degrees; default: the calibration's)");
    tvx::cli::AddNumbers(command, "--translation", options.translation, 3,
                         "the projector's position X,Y,Z (mm; default: the calibration's)");
}

// show's options, which fit takes as well.
void AddShowOptions(CLI::App& command, Options& options) {
    command
        .add_option("--max-angle", options.maxAngle,
                    "largest deflection angle of the calibration (degrees, above 0, at most 90)")
        ->check(tvx::cli::ReadableBy([](const std::string& text) {
            // The throw is how the check refuses a value: 0 fails, 90 passes.
            const double angle = tvx::cli::ParseNumber(text);
            // Written as a negation so that NaN, for which both comparisons are false, is refused
            // too.
            if (!(angle > 0.0 && angle <= 90.0)) {
                throw std::invalid_argument(text + " is not above 0 and at most 90");
            }
        }));
    command.add_option("--calibration-ini", options.calibrationIni, "starts from this calibration file")
        ->type_name("FILE");
    tvx::cli::AddNumbers(command, "--area-start", options.areaStart, 3, "the area's start corner X,Y,Z");
    tvx::cli::AddNumbers(command, "--area-length", options.areaLength, 3, "the area's lengths X,Y,Z");
    command
        .add_option("--angles", options.angles,
                    "measured angles, NAME<TAB>PHI<TAB>THETA lines (\"-\": standard input)")
        ->type_name("FILE");
    // Each --clip adds one list of six numbers, the two end points of a segment.
    tvx::cli::AddNumberLists(command, "--clip", options.clips, 6,
                             "a segment X1,Y1,Z1,X2,Y2,Z2 to clip to the area (repeatable)");
    command.add_option("--save-ini", options.saveIni, "writes the calibration file")->type_name("FILE");
    command
        .add_option("--save-object", options.saveObject, "writes the targets as a calibration object file")
        ->type_name("FILE");
    command.add_option("--save-list", options.saveList, "writes the targets as a target list")
        ->type_name("FILE");
    command.add_option("--svg", options.svg, "draws the PHI/THETA plane")->type_name("FILE");
}

} // namespace

void AddCommands(CLI::App& app, Options& options) {
    CLI::App* synth =
        app.add_subcommand("synth", "Writes the angles a projector at the pose measures on the targets");
    AddTargetsAndPose(*synth, options);
    tvx::cli::AddNumbers(*synth, "--scaling", options.scaling, 2,
                         "scaling readings PHI,THETA (device degrees per eighth turn; default 45,45)");
    // One check refuses infinities and NaN, the other numbers below zero; 0 is allowed.
    synth
        ->add_option("--noise", options.noise,
                     "standard deviation of the noise added to each angle (degrees)")
        ->check(tvx::cli::FiniteNumber())
        ->check(CLI::NonNegativeNumber);
    // The unsigned 64-bit field sets the range: -1 and 18446744073709551616 fail the conversion.
    synth->add_option("--seed", options.seed, "seed of the noise (0 to 2^64-1)");

    CLI::App* show =
        app.add_subcommand("show", "Shows the calibration made from the targets as one JSON line");
    CLI::App* fit = app.add_subcommand(
        "fit", "Fits the calibration's pose to the measured angles, then shows it as show does");
    // Both commands bind the same fields, which is no conflict since a single command is accepted
    // per run.
    for (CLI::App* command : {show, fit}) {
        AddTargetsAndPose(*command, options);
        AddShowOptions(*command, options);
    }
    for (CLI::App* command : {synth, show, fit}) {
        // The pointer is captured by value, as the loop variable is gone by the time the parse
        // calls this.
        command->callback([&options, command] { options.command = command->get_name(); });
    }
    // Exactly one command: a call without any is a usage error.
    app.require_subcommand(1);
}

} // namespace CalibrateTool
