#include "tools/projection/ProjectionTool.h"

#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "projector/projection/CProjection.h"
#include "projector/trajectory/DeviceDegrees.h"
#include "tools/cad-dump/ReportingReader.h"
#include "tools/projection/DeviceSvg.h"
#include "tools/projection/NumberList.h"
#include "tools/projection/PrimitiveJson.h"
#include "tools/projection/ProjectionSvg.h"
#include "tools/projection/TrajectoryJson.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ProjectionTool {

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Quorix::Device::Projector::CDevicePoint;
using Quorix::Device::Projector::CProjection;
using Quorix::Device::Projector::CTrajectory;

constexpr const char* kUsage =
    "usage: projection [INPUT | SETTING]... [--svg OUT] [--trajectory] [--frames] [--device-svg OUT]\n"
    "  inputs:   FILE | --text TEXT | --line X1,Y1,Z1,X2,Y2,Z2 | --circle X,Y,Z,R[,START,SWEEP]\n"
    "            | --ellipse X,Y,Z,A,B,START,SWEEP | --rectangle X,Y,Z,W,H | --glyphs\n"
    "  trajectory inputs: --point PHI,THETA | --move PHI,THETA (device degrees; a move starts at the\n"
    "            last point) | --clear-trajectory\n"
    "  settings: --colour 0xIIRRGGBB | --height H | --at X,Y,Z | --angles A,B,C | --layer L | --group G\n"
    "            | --encoding newer|older | --clip 0|1 | --timing R\n"
    "            (for the inputs after them; those after the last input are the starting values;\n"
    "            encoding and clip mode are fixed at the first trajectory input)\n";

// The projection area of the device picture: +-42 device degrees in angle words.
constexpr double kAreaWords = 42.0 * 65536.0 / 90.0;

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
    bool olderEncoding = false;
    std::optional<DWORD> clipMode; // newer 1, older 0 unless given
    BYTE timing = 50;

    const CRotation3D* Rotation() const { return rotation ? &*rotation : nullptr; }
    DWORD ClipMode() const { return clipMode.value_or(olderEncoding ? 0 : 1); }
};

enum class Op { File, Text, Line, Circle, Ellipse, Rectangle, Glyphs, Point, Move, ClearTrajectory };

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
    {"--clear-trajectory", Op::ClearTrajectory, "clear", {}},
};

// A number beyond the range of float becomes an infinity (which the trajectory refuses) rather than
// an undefined conversion.
float ToFloat(double value) {
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

bool IsTrajectoryInput(Op op) {
    return op == Op::Point || op == Op::Move || op == Op::ClearTrajectory;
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
        if (option == "--glyphs" || option == "--clear-trajectory") {
            command.inputs.push_back(
                {option == "--glyphs" ? Op::Glyphs : Op::ClearTrajectory, {}, {}, settings});
            command.afterLastInput = i + 1;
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
        if (row != nullptr && row->op == Op::Text) {
            command.inputs.push_back({Op::Text, std::string(value), {}, settings});
            command.afterLastInput = i + 1;
        } else if (row != nullptr) {
            const auto numbers = ParseNumbers(value, row->counts);
            if (!numbers) {
                return bad(std::string(option) + ": bad numbers \"" + std::string(value) + '"');
            }
            command.inputs.push_back({row->op, {}, *numbers, settings});
            command.afterLastInput = i + 1;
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
            settings.olderEncoding = value == "older";
        } else if (option == "--clip") {
            if (value != "0" && value != "1") {
                return bad("--clip takes 0 or 1");
            }
            settings.clipMode = value == "1" ? 1 : 0;
        } else if (option == "--timing") {
            const auto timing = ParseNumber(value);
            if (!timing || *timing < 0 || *timing > 255 || *timing != std::trunc(*timing)) {
                return bad("--timing takes a whole number from 0 to 255");
            }
            settings.timing = static_cast<BYTE>(*timing);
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
    Runner(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    // Adds one input and prints its records; false when it gave 0 or no reader took the file.
    bool Add(const Input& input) {
        if (IsTrajectoryInput(input.op)) {
            return AddToTrajectory(input);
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
        case Op::Point:
        case Op::Move:
        case Op::ClearTrajectory:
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

    // The trajectory's records, its frame and its picture as the command asks; false when there is
    // no copy to encode or the picture cannot be written (exit 3).
    bool FinishTrajectory(const Command& command, bool& pictureWritten) {
        pictureWritten = true;
        if (!command.trajectory && !command.frames && command.deviceSvg == nullptr) {
            return true;
        }
        if (m_trajectory == nullptr && !CreateTrajectory(command.finalSettings)) {
            m_err << "projection: the trajectory cannot be created (last error " << GetLastError() << ")\n";
            return false;
        }
        if (command.trajectory) {
            PrintTrajectory(*m_trajectory, m_out);
        }
        std::unique_ptr<CTrajectory, Release> copy;
        if (command.frames) {
            copy.reset(static_cast<CTrajectory*>(m_trajectory->CloneForProjection()));
            if (copy != nullptr && copy->GetCount() > 0) {
                copy->Encode(command.finalSettings.timing);
            }
            m_out << FrameJson(copy.get()) << '\n';
        }
        if (command.deviceSvg != nullptr) {
            std::ofstream file(command.deviceSvg, std::ios::binary);
            const DeviceArea area{-kAreaWords, kAreaWords, -kAreaWords, kAreaWords};
            if (!file || !WriteDeviceSvg(copy != nullptr ? *copy : *m_trajectory, area, file)) {
                m_err << "projection: " << command.deviceSvg << ": the SVG file cannot be written\n";
                pictureWritten = false;
            }
        }
        return !command.frames || copy != nullptr;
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
    struct Release {
        void operator()(Quorix::Device::Projector::ITrajectory* trajectory) const { trajectory->Release(); }
    };

    // The encoding and clip mode in force at the first trajectory input; as CreateTrajectory does,
    // the older encoding with clip mode 1 is refused (last error 87).
    bool CreateTrajectory(const Settings& s) {
        if (s.olderEncoding && s.ClipMode() == 1) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        m_trajectory.reset(CTrajectory::Create(s.olderEncoding, s.ClipMode()));
        return m_trajectory != nullptr;
    }

    bool AddToTrajectory(const Input& input) {
        SetLastError(0);
        BOOL result = FALSE;
        if (m_trajectory != nullptr || CreateTrajectory(input.settings)) {
            result = RunTrajectoryInput(input);
        }
        const DWORD lastError = GetLastError();
        m_out << tvx::JsonObject()
                     .text("record", "input")
                     .text("op", RowOf(input.op).name)
                     .integer("result", result != FALSE ? 1 : 0)
                     .integer("last_error", lastError)
                     .integer("count", m_trajectory != nullptr ? m_trajectory->GetCount() : 0)
                     .integer("open_count", m_trajectory != nullptr ? m_trajectory->GetOpenCount() : 0)
                     .close()
              << '\n';
        return result != FALSE;
    }

    BOOL RunTrajectoryInput(const Input& input) {
        const std::vector<double>& n = input.numbers;
        switch (input.op) {
        case Op::Point:
            return m_trajectory->AddPoint(ToFloat(n[0]), ToFloat(n[1]), input.settings.colour);
        case Op::Move:
            return Move(ToFloat(n[0]), ToFloat(n[1]));
        case Op::ClearTrajectory:
            m_trajectory->Clear();
            return TRUE;
        default:
            return FALSE;
        }
    }

    // A move from the last point to the target converted as AddPoint converts; without a last
    // point there is nothing to move from (last error 87).
    BOOL Move(float phi, float theta) {
        SHORT phiWord = 0;
        SHORT thetaWord = 0;
        const WORD count = m_trajectory->GetCount();
        if (count == 0 || !Quorix::Device::Projector::WrappedWordFromDegrees(phi, phiWord) ||
            !Quorix::Device::Projector::WrappedWordFromDegrees(theta, thetaWord)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const BYTE* last = m_trajectory->Record(static_cast<WORD>(count - 1));
        CDevicePoint from;
        from.SetPhi(Quorix::Device::Projector::PointRecord::Phi(last));
        from.SetTheta(Quorix::Device::Projector::PointRecord::Theta(last));
        CDevicePoint to;
        to.SetPhi(phiWord);
        to.SetTheta(thetaWord);
        return m_trajectory->AddMove(&from, &to);
    }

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
        if (accepted == nullptr) {
            m_err << "projection: " << input.text << ": no reader accepts the file\n";
            for (const CadDump::ReportingReader& reader : readers) {
                m_err << "  " << reader.name() << ": " << reader.message() << '\n';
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
    std::unique_ptr<CTrajectory, Release> m_trajectory;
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
    runner.PrintPrimitives();
    bool pictureWritten = true;
    allAdded &= runner.FinishTrajectory(*command, pictureWritten);
    if ((command->svg != nullptr && !runner.WriteSvg(command->svg)) || !pictureWritten) {
        return 3;
    }
    return allAdded ? 0 : 1;
}

} // namespace ProjectionTool
