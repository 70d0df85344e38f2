#include "tools/robot/ModelOptions.h"

#include "robotics/SegmentKinds.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace RobotTool {

namespace {

const char* const kSettingOptions[] = {"--base", "--tool",  "--load",   "--flex",
                                       "--mass", "--limit", "--gravity"};

double parseNumber(const std::string& option, const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        throw std::runtime_error(option + ": \"" + text + "\" is not a number");
    }
    return value;
}

// "I:values" split into the segment (checked against the chain) and the numbers.
Segment& indexedSegment(Manipulator& robot, const std::string& option, const std::string& value) {
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos) {
        throw std::runtime_error(option + ": expected I:VALUES");
    }
    const double index = parseNumber(option, value.substr(0, colon));
    if (index < 0 || index >= static_cast<double>(robot.segments.GetSize()) ||
        index != static_cast<int>(index)) {
        throw std::runtime_error(option + ": no segment " + value.substr(0, colon));
    }
    return *robot.segments[static_cast<std::size_t>(index)];
}

std::string afterColon(const std::string& value) {
    return value.substr(value.find(':') + 1);
}

void setFrame(Segment6DOF& segment, const std::vector<double>& v) {
    segment.nominal.translation = {v[0], v[1], v[2]};
    segment.nominal.rotation = {v[3], v[4], v[5]};
}

void setFlexibility(Segment& segment, const std::string& option, const Vector& flexibility) {
    if (auto* dh = dynamic_cast<SegmentDH*>(&segment)) {
        dh->nominal.flexibility = flexibility;
    } else if (auto* hr = dynamic_cast<SegmentHR*>(&segment)) {
        hr->nominal.flexibility = flexibility;
    } else {
        throw std::runtime_error(option + ": segment \"" + segment.name.str() + "\" has no flexibility");
    }
}

void apply(Manipulator& robot, const std::string& option, const std::string& value) {
    if (option == "--base" || option == "--tool") {
        setFrame(option == "--base" ? robot.GetBase() : robot.GetTool(), ParseNumbers(option, value, 6));
    } else if (option == "--load") {
        const std::vector<double> v = ParseNumbers(option, value, 4);
        ManipulatorDeflection load;
        load.mass = v[0];
        load.centerOfGravity = {v[1], v[2], v[3]};
        robot.SetToolLoad(load);
    } else if (option == "--gravity") {
        const std::vector<double> v = ParseNumbers(option, value, 3);
        robot.SetGravityVectorInPart({v[0], v[1], v[2]});
    } else if (option == "--flex") {
        Segment& segment = indexedSegment(robot, option, value);
        const std::vector<double> v = ParseNumbers(option, afterColon(value), 3);
        setFlexibility(segment, option, {v[0], v[1], v[2]});
    } else if (option == "--mass") {
        Segment& segment = indexedSegment(robot, option, value);
        const std::vector<double> v = ParseNumbers(option, afterColon(value), 5);
        segment.originMass = v[0];
        segment.cgMass = v[1];
        segment.centerOfMass = {v[2], v[3], v[4]};
    } else { // --limit
        Segment& segment = indexedSegment(robot, option, value);
        const std::vector<double> v = ParseNumbers(option, afterColon(value), 2);
        segment.joint.lowerLimit = v[0];
        segment.joint.upperLimit = v[1];
    }
}

} // namespace

std::vector<double> ParseNumbers(const std::string& option, const std::string& text, std::size_t count) {
    std::vector<double> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        values.push_back(parseNumber(
            option, text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count != 0 && values.size() != count) {
        throw std::runtime_error(option + ": expected " + std::to_string(count) + " numbers");
    }
    return values;
}

bool ModelOptions::Take(const std::vector<std::string>& args, std::size_t& i) {
    const std::string& option = args[i];
    const bool isModel = option == "--model";
    const bool isSetting = std::find(std::begin(kSettingOptions), std::end(kSettingOptions), option) !=
                           std::end(kSettingOptions);
    if (!isModel && !isSetting) {
        return false;
    }
    if (i + 1 >= args.size()) {
        throw std::runtime_error(option + " needs a value");
    }
    const std::string& value = args[++i];
    if (isModel) {
        m_modelPath = value;
    } else {
        m_settings.emplace_back(option, value);
    }
    return true;
}

void ModelOptions::Build(Manipulator& robot) const {
    if (m_modelPath.empty()) {
        robot.BuildDefault();
    } else if (!robot.LoadManipulator(m_modelPath.c_str())) {
        throw std::runtime_error("cannot read the model file " + m_modelPath);
    }
    for (const auto& [option, value] : m_settings) {
        apply(robot, option, value);
    }
}

} // namespace RobotTool
