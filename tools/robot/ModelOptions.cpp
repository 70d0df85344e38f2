/*
 * Collects model options from the command line and applies them to a robot. AddTo binds the
 * options to the members, and Build later loads or creates the model and applies what was given,
 * so it must run after the parse. Options for a single segment stay as "I:NUMBERS" text:
 * parseIndexed checks their form during the parse and splits them again in Build. Whether the
 * segment exists, and has what is being set, can be checked only against the built model, so those
 * errors come from Build.
 */
#include "tools/robot/ModelOptions.h"

#include "robotics/SegmentKinds.h"
#include "tools/common/CommandLine.h"

#include <charconv>
#include <stdexcept>

namespace RobotTool {

namespace {

// "I:NUMBERS" as its segment index and `count` numbers; std::invalid_argument when malformed.
struct Indexed {
    std::size_t segment;
    std::vector<double> numbers;
};

// With a count of 3, "3:0,0,50" gives segment 3 and the numbers 0, 0 and 50. The text is split at
// the first colon, and text without one is refused.
Indexed parseIndexed(const std::string& text, std::size_t count) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        throw std::invalid_argument("expected I:" + std::to_string(count) + " numbers, not \"" + text + "\"");
    }
    return {ParseSegmentIndex(std::string_view(text).substr(0, colon)),
            tvx::cli::ParseNumbers(std::string_view(text).substr(colon + 1), count)};
}

// An option that takes "I:NUMBERS" once per use.
void addIndexed(CLI::App& group, const std::string& name, std::vector<std::string>& into, std::size_t count,
                const std::string& description) {
    // The check calls parseIndexed just for its exception and drops the result, so the vector
    // keeps the text. The count is captured by value because the check runs after this function
    // returns.
    group.add_option(name, into, description)
        ->allow_extra_args(false)
        ->default_str("")
        ->type_name("I:N,N,...")
        ->check(tvx::cli::ReadableBy([count](const std::string& text) { parseIndexed(text, count); }));
}

Segment& segmentOf(Manipulator& robot, const char* option, std::size_t index) {
    // The index is unsigned, so the upper bound is enough; on a model with 7 segments the last
    // valid index is 6.
    if (index >= robot.segments.GetSize()) {
        throw tvx::cli::UsageError(std::string(option) + ": the model has no segment " +
                                   std::to_string(index));
    }
    return *robot.segments[index];
}

// Needs six numbers, translation first and then rotation. It replaces the nominal values and
// leaves the segment's offsets alone.
void setFrame(Segment6DOF& segment, const std::vector<double>& v) {
    segment.nominal.translation = {v[0], v[1], v[2]};
    segment.nominal.rotation = {v[3], v[4], v[5]};
}

// DH and HR segments each keep flexibility in their own nominal record, so the kind must be found
// first; any other kind is refused.
void setFlexibility(Segment& segment, const Vector& flexibility) {
    if (auto* dh = dynamic_cast<SegmentDH*>(&segment)) {
        dh->nominal.flexibility = flexibility;
    } else if (auto* hr = dynamic_cast<SegmentHR*>(&segment)) {
        hr->nominal.flexibility = flexibility;
    } else {
        throw tvx::cli::UsageError("--flex: segment \"" + segment.name.str() + "\" has no flexibility");
    }
}

} // namespace

std::size_t ParseSegmentIndex(std::string_view text) {
    std::size_t index = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, index);
    // All of the text must be consumed, so "3x" fails on the end pointer. A sign or a leading
    // space fails as well, since from_chars accepts neither for an unsigned type, and a number too
    // large for size_t sets the error code.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        throw std::invalid_argument("\"" + std::string(text) + "\" is not a segment index");
    }
    return index;
}

void ModelOptions::AddTo(CLI::App& command) {
    CLI::App& group = *command.add_option_group("model", "The model, and what to set on it first");
    group.add_option("--model", m_modelPath, "robot model file (default: the built-in robot)")
        ->type_name("FILE");
    tvx::cli::AddNumbers(group, "--base", m_base, 6, "base frame X,Y,Z,RX,RY,RZ (mm, degrees)");
    tvx::cli::AddNumbers(group, "--tool", m_tool, 6, "tool frame X,Y,Z,RX,RY,RZ on the flange");
    tvx::cli::AddNumbers(group, "--load", m_load, 4, "tool load KG,CX,CY,CZ");
    tvx::cli::AddNumbers(group, "--gravity", m_gravity, 3, "gravity direction GX,GY,GZ in the part frame");
    addIndexed(group, "--flex", m_flex, 3, "flexibility I:FX,FY,FZ of segment I (repeatable)");
    addIndexed(group, "--mass", m_mass, 5, "masses I:ORIGINKG,CGKG,CX,CY,CZ of segment I (repeatable)");
    addIndexed(group, "--limit", m_limit, 2, "joint limits I:LO,HI of segment I (repeatable)");
}

// The model comes first because loading it afterwards would undo the settings. Options are applied
// one by one, so if one throws, the robot keeps those applied before it.
void ModelOptions::Build(Manipulator& robot) const {
    if (m_modelPath.empty()) {
        robot.BuildDefault();
    } else if (!robot.LoadManipulator(m_modelPath.c_str())) {
        throw std::runtime_error("cannot read the model file " + m_modelPath);
    }
    if (!m_base.empty()) {
        setFrame(robot.GetBase(), m_base);
    }
    if (!m_tool.empty()) {
        setFrame(robot.GetTool(), m_tool);
    }
    if (!m_load.empty()) {
        // The load is built afresh and set as a whole, so mass and centre of gravity are replaced
        // together.
        ManipulatorDeflection load;
        load.mass = m_load[0];
        load.centerOfGravity = {m_load[1], m_load[2], m_load[3]};
        robot.SetToolLoad(load);
    }
    if (!m_gravity.empty()) {
        robot.SetGravityVectorInPart({m_gravity[0], m_gravity[1], m_gravity[2]});
    }
    // Uses are applied in the order given, so for a segment named twice the last one stands. The
    // same holds for the masses and limits below.
    for (const std::string& value : m_flex) {
        const Indexed flex = parseIndexed(value, 3);
        setFlexibility(segmentOf(robot, "--flex", flex.segment),
                       {flex.numbers[0], flex.numbers[1], flex.numbers[2]});
    }
    for (const std::string& value : m_mass) {
        const Indexed mass = parseIndexed(value, 5);
        Segment& segment = segmentOf(robot, "--mass", mass.segment);
        segment.originMass = mass.numbers[0];
        segment.cgMass = mass.numbers[1];
        segment.centerOfMass = {mass.numbers[2], mass.numbers[3], mass.numbers[4]};
    }
    for (const std::string& value : m_limit) {
        const Indexed limit = parseIndexed(value, 2);
        Segment& segment = segmentOf(robot, "--limit", limit.segment);
        // The two limits are stored as given, the first as the lower one; their order is not
        // checked here.
        segment.joint.lowerLimit = limit.numbers[0];
        segment.joint.upperLimit = limit.numbers[1];
    }
}

} // namespace RobotTool
