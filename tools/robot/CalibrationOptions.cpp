/*
 * Turns calibration option text and data files into settings on a robot model and its poses. AddTo
 * and AddVaryOption only bind options to storage owned by the caller; the text is interpreted
 * later, when there is a model to check it against. Load builds that model before it reads the
 * poses, and SetToolTips has to come after the poses are loaded, since it matches its lines to
 * them by name. VaryFullFlags splits its value and hands each parameter to setFullFlag, which
 * finds the flag by the segment's kind. Text that does not fit the model becomes a UsageError, an
 * unreadable file a std::runtime_error.
 */
#include "tools/robot/CalibrationOptions.h"

#include "platform/json/JsonObject.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TextFileContainer.h"
#include "platform/win32/TextConversion.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"
#include "tools/common/CommandLine.h"
#include "tools/robot/ModelOptions.h"

#include <stdexcept>
#include <vector>

namespace RobotTool {

namespace {

struct NamedFlag {
    const char* name;
    bool* flag;
};

// Sets the Full flag of the segment's parameter of that name (Alpha, A, D, Theta, Fz, Fx, Fy, Beta,
// L, M, X, Y, Z, Rx, Ry, Rz, as the segment's kind has them).
void setFullFlag(Segment& segment, const std::string& parameter) {
    // DH and HR flags are bool and 6DOF flags are int, so two tables are needed; at most one is
    // filled. A segment of none of these kinds leaves both empty and ends at the error below.
    std::vector<NamedFlag> flags;
    std::vector<std::pair<const char*, int*>> sixDofFlags;
    if (auto* dh = dynamic_cast<SegmentDH*>(&segment)) {
        DHFlags& f = dh->fullFlags;
        flags = {{"Alpha", &f.alpha}, {"A", &f.a},   {"D", &f.d},  {"Theta", &f.theta},
                 {"Fz", &f.fz},       {"Fx", &f.fx}, {"Fy", &f.fy}};
    } else if (auto* hr = dynamic_cast<SegmentHR*>(&segment)) {
        HRFlags& f = hr->fullFlags;
        flags = {{"Alpha", &f.alpha}, {"Beta", &f.beta},   {"L", &f.l},
                 {"M", &f.m},         {"Theta", &f.theta}, {"Fz", &f.fz}};
    } else if (auto* six = dynamic_cast<Segment6DOF*>(&segment)) {
        SixDOFFlags& f = six->fullFlags;
        sixDofFlags = {{"X", &f.x}, {"Y", &f.y}, {"Z", &f.z}, {"Rx", &f.rx}, {"Ry", &f.ry}, {"Rz", &f.rz}};
    }
    for (const NamedFlag& named : flags) {
        if (StringHelper::NameCompare(named.name, parameter.c_str())) {
            *named.flag = true;
            return;
        }
    }
    for (const auto& [name, flag] : sixDofFlags) {
        if (StringHelper::NameCompare(name, parameter.c_str())) {
            *flag = 1;
            return;
        }
    }
    throw tvx::cli::UsageError("--vary: segment \"" + segment.name.str() + "\" has no parameter " +
                               parameter);
}

} // namespace

void VaryFullFlags(Manipulator& robot, const std::string& value) {
    std::size_t index = 0;
    bool haveIndex = false;
    std::size_t start = 0;
    while (start <= value.size()) {
        // With "1:Alpha,D,3:Theta" the items are "1:Alpha", "D" and "3:Theta": D has no colon and
        // so keeps index 1 from the item before it. When no comma is left, find returns npos and
        // the minimum turns that into the end of the text.
        const std::size_t comma = std::min(value.find(',', start), value.size());
        std::string item = value.substr(start, comma - start);
        const std::size_t colon = item.find(':');
        if (colon != std::string::npos) {
            try {
                index = ParseSegmentIndex(std::string_view(item).substr(0, colon));
            } catch (const std::invalid_argument& error) {
                throw tvx::cli::UsageError(std::string("--vary: ") + error.what());
            }
            if (index >= robot.segments.GetSize()) {
                throw tvx::cli::UsageError("--vary: the model has no segment " + std::to_string(index));
            }
            haveIndex = true;
            item = item.substr(colon + 1);
        }
        // An empty value also ends here, because the loop runs once with an empty item and no
        // index.
        if (!haveIndex) {
            throw tvx::cli::UsageError("--vary: expected I:PARAM,..., not " + value);
        }
        // Flags are set as the items are read, so those before a bad item stay set when it throws.
        setFullFlag(*robot.segments[index], item);
        // After the last item start is one past the size and the loop ends. A trailing comma
        // leaves start equal to the size, so one more, empty item is looked up as a parameter.
        start = comma + 1;
    }
}

// The options write into joints and positions, so this object must still exist when the command
// line is parsed.
void DataFiles::AddTo(CLI::App& command, bool required) {
    CLI::App& group = *command.add_option_group("poses", "The calibration poses, from two files");
    group.add_option("--joint-file", joints, "joint values: NAME,J1,J2,... lines")
        ->type_name("FILE")
        ->required(required);
    group.add_option("--position-file", positions, "measured tool positions: NAME,X,Y,Z (inches)")
        ->type_name("FILE")
        ->required(required);
}

void DataFiles::Load(ManipulatorCalibration& calibration, const ModelOptions& model) const {
    model.Build(*calibration.manipulator);
    if (!calibration.LoadTVXDataFiles(joints.c_str(), positions.c_str())) {
        throw std::runtime_error("cannot read " + joints + " and " + positions);
    }
}

void AddVaryOption(CLI::App& command, std::vector<std::string>& values) {
    // Each use takes one value, so a following argument is not swallowed; repeated uses append to
    // the vector.
    command.add_option("--vary", values, "Full flags I:PARAM,PARAM,J:PARAM,... (repeatable)")
        ->allow_extra_args(false)
        ->default_str("")
        ->type_name("I:PARAM,...");
}

void SetToolTips(ManipulatorCalibration& calibration, const std::string& path) {
    TextFileContainer file;
    if (!file.LoadFromFile(path.c_str())) {
        throw std::runtime_error("cannot read " + path);
    }
    for (std::size_t n = 0; n < file.GetNumLines(); ++n) {
        const CString& line = file.GetLine(n);
        CStringArray items;
        StringHelper::GetCSVItems(line, items);
        // The slash must be the very first character; a line with a space before it is read as
        // data.
        if (items.IsEmpty() || line.str().rfind('/', 0) == 0) {
            continue;
        }
        Vector tip;
        // The size is tested first, so items 1 to 3 are read only when they exist.
        if (items.GetSize() != 4 || !StringHelper::ReadDouble(items[1], tip.x) ||
            !StringHelper::ReadDouble(items[2], tip.y) || !StringHelper::ReadDouble(items[3], tip.z)) {
            throw std::runtime_error(path + ": line " + std::to_string(n + 1) + " is not name, x, y, z");
        }
        // Poses that share a name all get the tip, and a later line for the same name replaces an
        // earlier one. A name that matches no pose is passed over without an error.
        for (ManipCalPose* pose : calibration.poses) {
            if (StringHelper::NameCompare(pose->name, items[0])) {
                pose->toolTipOffset = tip;
            }
        }
    }
}

GenVec ToGenVec(const std::vector<double>& values) {
    GenVec out(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        out[k] = values[k];
    }
    return out;
}

std::string TextsJson(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The separator goes before each text but the first, so an empty list gives "[]" with no
        // stray comma.
        out += i == 0 ? "" : ", ";
        tvx::AppendJsonText(out, tvx::Utf8ToUtf16(texts[i]));
    }
    return out + "]";
}

} // namespace RobotTool
