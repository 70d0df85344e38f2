/*
 * Turns a parsed command line into one filled projection and a stream of JSON Lines. Run lets the
 * option parser check the words, then Project feeds the inputs one by one to a Runner, which adds
 * each to the single CProjection and prints what changed. Trajectory inputs go to a
 * TrajectorySession that refers to the same projection, so a build works on the primitives added
 * up to that point. After the last input come the optional final build, the primitive list, the
 * trajectory output and the SVG. An input that reports failure lowers the exit code but does not
 * stop the steps after it.
 */
#include "tools/projection/ProjectionTool.h"

#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "projector/projection/CProjection.h"
#include "tools/cad-dump/ReportingReader.h"
#include "tools/common/CommandLine.h"
#include "tools/projection/PrimitiveJson.h"
#include "tools/projection/ProjectionOptions.h"
#include "tools/projection/ProjectionSvg.h"
#include "tools/projection/TrajectorySession.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ProjectionTool {

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Quorix::Device::Projector::CProjection;

// The first and last byte of the glyph table drawn by --glyphs, and its columns.
constexpr int kFirstGlyph = 0x2B;
constexpr int kLastGlyph = 0x7A;
// The 80 codes from 0x2B to 0x7A fill five complete rows of 16.
constexpr int kGlyphColumns = 16;

// Holds what the inputs of one run share: the projection they fill, the labels that only the glyph
// table adds, and the trajectory session. Add is called once per input, in order; the Print,
// Finish and Write methods read the accumulated state afterwards.
class Runner {
public:
    Runner(std::ostream& out, std::ostream& err)
        : m_out(out), m_err(err), m_trajectory(m_projection, out, err) {}

    // Adds one input and prints its records; false when it gave 0 or no reader took the file.
    bool Add(const Input& input) {
        // Trajectory inputs leave here, because the session prints their record itself; the record
        // started below is for projection inputs only.
        if (const std::optional<TrajectoryOp> op = TrajectoryOpOf(input.op)) {
            return m_trajectory.Add(*op, input.text, input.numbers, input.settings.colour,
                                    input.settings.trajectory);
        }
        const Settings& s = input.settings;
        const std::vector<double>& n = input.numbers;
        // Taken before the input is added, so that Finish can report the growth of the projection
        // as "added".
        const unsigned before = m_projection.GetCount();
        tvx::JsonObject record;
        record.text("record", "input").text("op", OpName(input.op));
        BOOL result = FALSE;
        switch (input.op) {
        case Op::File:
            // AddFile completes and prints the record itself, hence the return instead of a break
            // to the shared print below.
            return AddFile(input, record);
        case Op::Text: {
            double width = 0;
            // The text arrives as UTF-8 but is added as one-byte characters, so it goes through
            // UTF-16 to code page 1252.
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
            // The last two numbers are optional as a pair: four numbers give 0.0 for both, six
            // pass them on. Testing the size against 4 is enough only because five numbers are
            // refused as wrong usage before this runs.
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
            // Prints one record per glyph on the way, so those lines come before the input record
            // of the table.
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
        // Explicit trajectory inputs already decide what the trajectory holds, so no build is
        // added to them.
        if (!command.trajectory || command.trajectoryInputs) {
            return true;
        }
        // The empty file name means a build without a trajectory file; a build uses neither the
        // numbers nor the colour.
        return m_trajectory.Add(TrajectoryOp::Build, {}, {}, 0, command.finalSettings.trajectory);
    }

    bool FinishTrajectory(const Command& command, bool& pictureWritten) {
        // An empty path becomes a null pointer, which the session takes as no device picture
        // wanted.
        return m_trajectory.Finish(command.trajectory, command.frames,
                                   command.deviceSvg.empty() ? nullptr : command.deviceSvg.c_str(),
                                   command.finalSettings.trajectory, pictureWritten);
    }

    bool WriteSvg(const std::string& path) {
        // Binary mode keeps the line ends exactly as the writer emits them on Windows too.
        std::ofstream file(path, std::ios::binary);
        if (!file || !WriteProjectionSvg(m_projection, m_labels, file)) {
            m_err << "projection: " << path << ": the SVG file cannot be written\n";
            return false;
        }
        return true;
    }

private:
    // Returns the same record, so that a caller can append fields of its own, as the text input
    // does with its width.
    tvx::JsonObject& Finish(tvx::JsonObject& record, BOOL result, unsigned before) {
        return record.integer("result", result != FALSE ? 1 : 0)
            .integer("added", m_projection.GetCount() - before);
    }

    // Loads the file through wrappers that remember what each reader said, adds the loaded object
    // to the projection and prints one record, whether or not a reader took the file.
    bool AddFile(const Input& input, tvx::JsonObject& record) {
        std::vector<CadDump::ReportingReader> readers;
        for (const Geometry::Cad::NamedReader& named : Geometry::Cad::CadReaders()) {
            readers.emplace_back(named);
        }
        Geometry::Model::CadFormats formats{{}, &Geometry::Cad::CadDxfWriter()};
        // The addresses are taken in a second loop, once the vector is complete: growing it in
        // emplace_back can move the elements and would leave earlier pointers dangling.
        for (const CadDump::ReportingReader& reader : readers) {
            formats.readers.push_back(&reader);
        }
        Geometry::Model::CObject3D object(u"projection", formats);
        const unsigned first = object.LoadFile(tvx::Utf8ToUtf16(input.text).c_str());
        const CadDump::ReportingReader* accepted = nullptr;
        for (const CadDump::ReportingReader& reader : readers) {
            // Keeps the first reader that accepted; later ones do not replace it.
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
        // Clears any code left by the load, so that last_error belongs to the conversion alone; it
        // is read straight after the call, before other work can change it.
        SetLastError(0);
        const Settings& s = input.settings;
        // A layer or group that was not given is passed as null. In the drawing used by the tests,
        // no layer gives 16 primitives and layer 0 gives 15.
        const BOOL result = m_projection.AddObject3D(&object, s.layer ? s.layer->c_str() : nullptr,
                                                     s.group ? s.group->c_str() : nullptr);
        const DWORD lastError = GetLastError();
        // Without an accepting reader the result is reported as 0 whatever the conversion
        // returned.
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
            // For "B", code 66, the offset is 66 - 43 = 23, so column 7 and row 1; with height 10
            // its centre lies 70 right of and 15 below the start, before rotation.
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
            // With height 10 the label is centred 7 below the glyph's centre and is 2 high, which
            // keeps it clear of the next row's centre at 15 below.
            const CVector3D labelAt = centre + r * CVector3D(0.0, -0.7 * s.height, 0.0);
            m_labels.push_back({labelAt, std::string(1, c) + ' ' + std::to_string(code), 0.2 * s.height});
        }
        // A character without strokes does not fail the table; its record shows "strokes": 0
        // instead.
        return TRUE;
    }

    std::ostream& m_out;
    std::ostream& m_err;
    CProjection m_projection;
    std::vector<CellLabel> m_labels;
    // Declared after m_projection because its constructor binds a reference to it; members are
    // built in declaration order and destroyed in reverse.
    TrajectorySession m_trajectory;
};

// Runs the command: 0 every input gave 1, 1 one gave 0, no reader took a file or a picture cannot
// be written.
int Project(const Command& command, std::ostream& out, std::ostream& err) {
    Runner runner(out, err);
    bool allAdded = true;
    for (const Input& input : command.inputs) {
        // The &= operator does not short-circuit, so Add still runs after an earlier input has
        // failed.
        allAdded &= runner.Add(input);
    }
    allAdded &= runner.BuildAtEnd(command);
    runner.PrintPrimitives();
    bool pictureWritten = true;
    allAdded &= runner.FinishTrajectory(command, pictureWritten);
    const bool svgWritten = command.svg.empty() || runner.WriteSvg(command.svg);
    return allAdded && pictureWritten && svgWritten ? tvx::cli::kDone : tvx::cli::kFailed;
}

} // namespace

int Run(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
    CLI::App app{"", "projection"};
    tvx::cli::Describe(
        app,
        "Fills one projection from files, shapes and trajectory inputs in command-line order and "
        "prints JSON Lines; each setting holds for the inputs after it, those after the last input are the "
        "starting values.",
        "projection samples/cad/drawing.dxf --colour 0x0FFF0000 --text AB --layer 0");
    const ProjectionOptions options(app);
    std::vector<std::string> words{app.get_name()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers are collected only when words is complete, since inserting more strings could
    // move them.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // The options are read inside the callback because app has not yet parsed the words when the
    // lambda is made.
    return tvx::cli::Run(app, static_cast<int>(argv.size()), argv.data(),
                         [&] { return Project(options.Read(app), out, err); });
}

} // namespace ProjectionTool
