#include "tools/projection/ProjectionTool.h"

#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "projector/projection/CProjection.h"
#include "tools/cad-dump/ReportingReader.h"
#include "tools/projection/NumberList.h"
#include "tools/projection/PrimitiveJson.h"
#include "tools/projection/ProjectionSvg.h"
#include "tools/projection/TrajectorySession.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ProjectionTool {

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Quorix::Device::Projector::CProjection;

constexpr const char* kUsage =
    "usage: projection [INPUT | SETTING]... [--svg OUT] [--trajectory] [--frames] [--device-svg OUT]\n"
    "  inputs:   FILE | --text TEXT | --line X1,Y1,Z1,X2,Y2,Z2 | --circle X,Y,Z,R[,START,SWEEP]\n"
    "            | --ellipse X,Y,Z,A,B,START,SWEEP | --rectangle X,Y,Z,W,H | --glyphs\n"
    "  trajectory inputs: --build[=FILE] | --point PHI,THETA | --move PHI,THETA (device degrees; a\n"
    "            move starts at the last point) | --load-trajectory FILE | --clear-trajectory\n"
    "            (--trajectory without any of them builds once at the end)\n"
    "  settings: --colour 0xIIRRGGBB | --height H | --at X,Y,Z | --angles A,B,C | --layer L | --group G\n"
    "            | --encoding newer|older | --clip 0|1 | --timing R | --max-angle A | --projection-length L\n"
    "            | --calibration FILE | --pose A,B,C,X,Y,Z\n"
    "            (for the inputs after them; those after the last input are the starting values;\n"
    "            encoding and clip mode are fixed at the first trajectory input, the calibration\n"
    "            settings at its first use)\n";

// The first and last byte of the glyph table drawn by --glyphs, and its columns.
constexpr int kFirstGlyph = 0x2B;
constexpr int kLastGlyph = 0x7A;
constexpr int kGlyphColumns = 16;

// What the settings hold when an input is read.
struct Settings {
    unsigned colour = 0x0F00FF00;
    double height = 10;
    CVector3D at;
    std::optional<CRotation3D> rotation;
    std::optional<std::u16string> layer;
    std::optional<std::u16string> group;
    TrajectorySettings trajectory;

    const CRotation3D* Rotation() const { return rotation ? &*rotation : nullptr; }
};

enum class Op { File, Text, Line, Circle, Ellipse, Rectangle, Glyphs, Build, Point, Move, Load, Clear };

struct Input {
    Op op;
    std::string text; // the file or the text
    std::vector<double> numbers;
    Settings settings;
};

struct Command {
    std::vector<Input> inputs;
    const char* svg = nullptr;
    Settings finalSettings;         // the settings after the last argument
    std::size_t afterLastInput = 0; // index of the first argument after the last input
    bool trajectory = false;
    bool frames = false;
    const char* deviceSvg = nullptr;
    bool trajectoryInputs = false;
};

// The numbers each op takes, and its name in the records.
struct OpRow {
    std::string_view option;
    Op op;
    const char* name;
    std::initializer_list<std::size_t> counts;
};

const OpRow kOps[] = {
    {"", Op::File, "file", {}},
    {"--text", Op::Text, "text", {}},
    {"--line", Op::Line, "line", {6}},
    {"--circle", Op::Circle, "circle", {4, 6}},
    {"--ellipse", Op::Ellipse, "ellipse", {7}},
    {"--rectangle", Op::Rectangle, "rectangle", {5}},
    {"--glyphs", Op::Glyphs, "glyphs", {}},
    {"--point", Op::Point, "point", {2}},
    {"--move", Op::Move, "move", {2}},
};

// The trajectory inputs and their operations.
struct TrajectoryRow {
    Op op;
    TrajectoryOp trajectoryOp;
};
constexpr TrajectoryRow kTrajectoryOps[] = {{Op::Build, TrajectoryOp::Build},
                                            {Op::Point, TrajectoryOp::Point},
                                            {Op::Move, TrajectoryOp::Move},
                                            {Op::Load, TrajectoryOp::Load},
                                            {Op::Clear, TrajectoryOp::Clear}};

const TrajectoryRow* TrajectoryRowOf(Op op) {
    for (const TrajectoryRow& row : kTrajectoryOps) {
        if (row.op == op) {
            return &row;
        }
    }
    return nullptr;
}

const OpRow& RowOf(Op op) {
    for (const OpRow& row : kOps) {
        if (row.op == op) {
            return row;
        }
    }
    return kOps[0];
}

// Reads the command line with the settings starting at initial; a message on err and nothing for
// bad usage.
std::optional<Command> ParseFrom(std::span<const char* const> arguments, const Settings& initial,
                                 std::ostream& err) {
    Command command;
    Settings settings = initial;
    const auto bad = [&err](std::string_view why) {
        err << "projection: " << why << '\n' << kUsage;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        if (option.substr(0, 2) != "--") {
            command.inputs.push_back({Op::File, std::string(option), {}, settings});
            command.afterLastInput = i + 1;
            continue;
        }
        if (option == "--glyphs" || option == "--clear-trajectory" || option == "--build" ||
            option.starts_with("--build=")) {
            const Op op = option == "--glyphs"             ? Op::Glyphs
                          : option == "--clear-trajectory" ? Op::Clear
                                                           : Op::Build;
            const std::string file =
                op == Op::Build && option.size() > 8 ? std::string(option.substr(8)) : "";
            command.inputs.push_back({op, file, {}, settings});
            command.afterLastInput = i + 1;
            command.trajectoryInputs |= op != Op::Glyphs;
            continue;
        }
        if (option == "--trajectory" || option == "--frames") {
            (option == "--trajectory" ? command.trajectory : command.frames) = true;
            continue;
        }
        if (i + 1 == arguments.size()) {
            return bad(std::string(option) + " needs a value");
        }
        const std::string_view value = arguments[++i];
        const OpRow* row = nullptr;
        for (const OpRow& r : kOps) {
            row = r.option == option ? &r : row;
        }
        if (option == "--load-trajectory") {
            command.inputs.push_back({Op::Load, std::string(value), {}, settings});
            command.afterLastInput = i + 1;
            command.trajectoryInputs = true;
        } else if (row != nullptr && row->op == Op::Text) {
            command.inputs.push_back({Op::Text, std::string(value), {}, settings});
            command.afterLastInput = i + 1;
        } else if (row != nullptr) {
            const auto numbers = ParseNumbers(value, row->counts);
            if (!numbers) {
                return bad(std::string(option) + ": bad numbers \"" + std::string(value) + '"');
            }
            command.inputs.push_back({row->op, {}, *numbers, settings});
            command.afterLastInput = i + 1;
            command.trajectoryInputs |= TrajectoryRowOf(row->op) != nullptr;
        } else if (option == "--colour") {
            const auto colour = ParseColour(value);
            if (!colour) {
                return bad("--colour takes 0xIIRRGGBB");
            }
            settings.colour = *colour;
        } else if (option == "--height") {
            const auto height = ParseNumber(value);
            if (!height) {
                return bad("--height takes a number");
            }
            settings.height = *height;
        } else if (option == "--at" || option == "--angles") {
            const auto numbers = ParseNumbers(value, {3});
            if (!numbers) {
                return bad(std::string(option) + " takes three numbers");
            }
            const auto& n = *numbers;
            if (option == "--at") {
                settings.at = CVector3D(n[0], n[1], n[2]);
            } else {
                settings.rotation = CRotation3D(n[0], n[1], n[2]);
            }
        } else if (option == "--layer") {
            settings.layer = tvx::Utf8ToUtf16(value);
        } else if (option == "--group") {
            settings.group = tvx::Utf8ToUtf16(value);
        } else if (option == "--encoding") {
            if (value != "newer" && value != "older") {
                return bad("--encoding takes newer or older");
            }
            settings.trajectory.olderEncoding = value == "older";
        } else if (option == "--clip") {
            if (value != "0" && value != "1") {
                return bad("--clip takes 0 or 1");
            }
            settings.trajectory.clipMode = value == "1" ? 1 : 0;
        } else if (option == "--timing") {
            const auto timing = ParseNumber(value);
            if (!timing || *timing < 0 || *timing > 255 || *timing != std::trunc(*timing)) {
                return bad("--timing takes a whole number from 0 to 255");
            }
            settings.trajectory.timing = static_cast<BYTE>(*timing);
        } else if (option == "--max-angle" || option == "--projection-length") {
            const auto number = ParseNumber(value);
            if (!number) {
                return bad(std::string(option) + " takes a number");
            }
            if (option == "--max-angle") {
                settings.trajectory.maxAngle = static_cast<float>(std::clamp(*number, -1e30, 1e30));
            } else {
                settings.trajectory.projectionLength = *number;
            }
        } else if (option == "--calibration") {
            settings.trajectory.calibrationFile = std::string(value);
        } else if (option == "--pose") {
            const auto numbers = ParseNumbers(value, {6});
            if (!numbers) {
                return bad("--pose takes six numbers");
            }
            const auto& n = *numbers;
            settings.trajectory.pose = std::array<double, 6>{n[0], n[1], n[2], n[3], n[4], n[5]};
        } else if (option == "--svg") {
            command.svg = arguments[i];
        } else if (option == "--device-svg") {
            command.deviceSvg = arguments[i];
        } else {
            return bad("unknown option " + std::string(option));
        }
    }
    command.finalSettings = settings;
    return command;
}

// Settings hold for the inputs after them; those after the last input ("a.dxf --layer 0") are the
// starting values of every setting, so that they reach the inputs before them too.
std::optional<Command> Parse(std::span<const char* const> arguments, std::ostream& err) {
    const std::optional<Command> plain = ParseFrom(arguments, Settings(), err);
    if (!plain || plain->afterLastInput == arguments.size()) {
        return plain;
    }
    const std::optional<Command> trailing =
        ParseFrom(arguments.subspan(plain->afterLastInput), Settings(), err);
    return trailing ? ParseFrom(arguments, trailing->finalSettings, err) : trailing;
}

class Runner {
public:
    Runner(std::ostream& out, std::ostream& err)
        : m_out(out), m_err(err), m_trajectory(m_projection, out, err) {}

    // Adds one input and prints its records; false when it gave 0 or no reader took the file.
    bool Add(const Input& input) {
        if (const TrajectoryRow* row = TrajectoryRowOf(input.op)) {
            return m_trajectory.Add(row->trajectoryOp, input.text, input.numbers, input.settings.colour,
                                    input.settings.trajectory);
        }
        const Settings& s = input.settings;
        const std::vector<double>& n = input.numbers;
        const unsigned before = m_projection.GetCount();
        tvx::JsonObject record;
        record.text("record", "input").text("op", RowOf(input.op).name);
        BOOL result = FALSE;
        switch (input.op) {
        case Op::File:
            return AddFile(input, record);
        case Op::Text: {
            double width = 0;
            result = m_projection.AddText(tvx::Utf16ToCp1252(tvx::Utf8ToUtf16(input.text)).c_str(), s.at.x,
                                          s.at.y, s.at.z, s.height, s.colour, s.Rotation(), &width);
            Finish(record, result, before).number("width", width);
            break;
        }
        case Op::Line:
            result = m_projection.AddLine(n[0], n[1], n[2], n[3], n[4], n[5], s.colour);
            Finish(record, result, before);
            break;
        case Op::Circle:
            result = m_projection.AddCircle(n[0], n[1], n[2], n[3], n.size() > 4 ? n[4] : 0.0,
                                            n.size() > 4 ? n[5] : 0.0, s.colour, s.Rotation());
            Finish(record, result, before);
            break;
        case Op::Ellipse:
            result =
                m_projection.AddEllipse(n[0], n[1], n[2], n[3], n[4], n[5], n[6], s.colour, s.Rotation());
            Finish(record, result, before);
            break;
        case Op::Rectangle:
            result = m_projection.AddRectangle(n[0], n[1], n[2], n[3], n[4], s.colour, s.Rotation());
            Finish(record, result, before);
            break;
        case Op::Glyphs:
            result = AddGlyphs(s);
            Finish(record, result, before);
            break;
        case Op::Build:
        case Op::Point:
        case Op::Move:
        case Op::Load:
        case Op::Clear:
            break;
        }
        m_out << record.close() << '\n';
        return result != FALSE;
    }

    void PrintPrimitives() {
        unsigned index = 0;
        for (const auto* p = m_projection.First(); p != nullptr; p = p->Next()) {
            m_out << PrimitiveJson(index++, *p) << '\n';
        }
        m_out << tvx::JsonObject()
                     .text("record", "projection")
                     .integer("count", m_projection.GetCount())
                     .close()
              << '\n';
    }

    // --trajectory without trajectory inputs builds the projection once (before its primitives are
    // printed, so that they show it after the build).
    bool BuildAtEnd(const Command& command) {
        if (!command.trajectory || command.trajectoryInputs) {
            return true;
        }
        return m_trajectory.Add(TrajectoryOp::Build, {}, {}, 0, command.finalSettings.trajectory);
    }

    bool FinishTrajectory(const Command& command, bool& pictureWritten) {
        return m_trajectory.Finish(command.trajectory, command.frames, command.deviceSvg,
                                   command.finalSettings.trajectory, pictureWritten);
    }

    bool WriteSvg(const char* path) {
        std::ofstream file(path, std::ios::binary);
        if (!file || !WriteProjectionSvg(m_projection, m_labels, file)) {
            m_err << "projection: " << path << ": the SVG file cannot be written\n";
            return false;
        }
        return true;
    }

private:
    tvx::JsonObject& Finish(tvx::JsonObject& record, BOOL result, unsigned before) {
        return record.integer("result", result != FALSE ? 1 : 0)
            .integer("added", m_projection.GetCount() - before);
    }

    bool AddFile(const Input& input, tvx::JsonObject& record) {
        std::vector<CadDump::ReportingReader> readers;
        for (const Geometry::Cad::NamedReader& named : Geometry::Cad::CadReaders()) {
            readers.emplace_back(named);
        }
        Geometry::Model::CadFormats formats{{}, &Geometry::Cad::CadDxfWriter()};
        for (const CadDump::ReportingReader& reader : readers) {
            formats.readers.push_back(&reader);
        }
        Geometry::Model::CObject3D object(u"projection", formats);
        const unsigned first = object.LoadFile(tvx::Utf8ToUtf16(input.text).c_str());
        const CadDump::ReportingReader* accepted = nullptr;
        for (const CadDump::ReportingReader& reader : readers) {
            accepted = accepted == nullptr && reader.accepted() ? &reader : accepted;
        }
        std::string refusals;
        if (accepted == nullptr) {
            m_err << "projection: " << input.text << ": no reader accepts the file\n";
            for (const CadDump::ReportingReader& reader : readers) {
                m_err << "  " << reader.name() << ": " << reader.message() << '\n';
                refusals +=
                    (refusals.empty() ? "" : "; ") + std::string(reader.name()) + ": " + reader.message();
            }
        }
        const unsigned before = m_projection.GetCount();
        SetLastError(0);
        const Settings& s = input.settings;
        const BOOL result = m_projection.AddObject3D(&object, s.layer ? s.layer->c_str() : nullptr,
                                                     s.group ? s.group->c_str() : nullptr);
        const DWORD lastError = GetLastError();
        Finish(record, accepted != nullptr ? result : FALSE, before);
        if (accepted != nullptr) {
            record.text("reader", accepted->name());
        }
        record.integer("entities", object.GetCount() - first).integer("last_error", lastError);
        if (accepted == nullptr) {
            record.text("error", ("no reader accepts the file (" + refusals + ")").c_str());
        }
        m_out << record.close() << '\n';
        return accepted != nullptr && result != FALSE;
    }

    // Bytes 0x2B to 0x7A in rows of 16, each centred at at + R * (column * h, -1.5 * row * h, 0).
    BOOL AddGlyphs(const Settings& s) {
        const CRotation3D r = s.rotation.value_or(CRotation3D());
        for (int code = kFirstGlyph; code <= kLastGlyph; ++code) {
            const int column = (code - kFirstGlyph) % kGlyphColumns;
            const int row = (code - kFirstGlyph) / kGlyphColumns;
            const CVector3D centre = s.at + r * CVector3D(column * s.height, -1.5 * row * s.height, 0.0);
            const unsigned before = m_projection.GetCount();
            const char c = static_cast<char>(code);
            m_projection.AddCharacter(c, centre.x, centre.y, centre.z, s.height, s.colour, s.Rotation());
            m_out << tvx::JsonObject()
                         .text("record", "glyph")
                         .integer("code", static_cast<unsigned>(code))
                         .text("char", std::string(1, c).c_str())
                         .integer("strokes", m_projection.GetCount() - before)
                         .close()
                  << '\n';
            const CVector3D labelAt = centre + r * CVector3D(0.0, -0.7 * s.height, 0.0);
            m_labels.push_back({labelAt, std::string(1, c) + ' ' + std::to_string(code), 0.2 * s.height});
        }
        return TRUE;
    }

    std::ostream& m_out;
    std::ostream& m_err;
    CProjection m_projection;
    std::vector<CellLabel> m_labels;
    TrajectorySession m_trajectory;
};

} // namespace

int Run(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
    const std::optional<Command> command = Parse(arguments, err);
    if (!command) {
        return 2;
    }
    Runner runner(out, err);
    bool allAdded = true;
    for (const Input& input : command->inputs) {
        allAdded &= runner.Add(input);
    }
    allAdded &= runner.BuildAtEnd(*command);
    runner.PrintPrimitives();
    bool pictureWritten = true;
    allAdded &= runner.FinishTrajectory(*command, pictureWritten);
    if ((command->svg != nullptr && !runner.WriteSvg(command->svg)) || !pictureWritten) {
        return 3;
    }
    return allAdded ? 0 : 1;
}

} // namespace ProjectionTool
