/*
 * Runs one exported dialog against a simulated projector and prints what happens as JSON lines.
 * Run sets up the port, projector, object and calibration, then calls the export chosen by name,
 * while a driver feeds it script steps. After each step the driver's callback has Printer write a
 * line with the dialogs, cursors, device traffic and file dialogs. The script's own verbs act on
 * the same port and dialogs. When the export returns, a closing line gives its result and the
 * state it left, then files are saved and the interfaces released.
 */
#include "tools/casmir-dialog/DialogSession.h"

#include "geometry/math/CRotation3D.h"
#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/PrSht.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogChanges.h"
#include "platform/win32/driver/DialogStateJson.h"
#include "projector/calibration/ICalibration.h"
#include "projector/calibration/IObject3D.h"
#include "projector/casmir/Exports.h"
#include "projector/control/DeviceRecord.h"
#include "projector/control/IProjectorControl.h"
#include "projector/device/IProjector.h"
#include "projector/tracking/IPoint.h"
#include "sim/projector/SimulatedPort.h"
#include "tools/casmir-dialog/BitmapFiles.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <span>
#include <stdexcept>

namespace CasmirDialog {
namespace {

using namespace Quorix::Device;
using namespace Quorix::Device::Projector;

constexpr DWORD kParameterBlock = 0x7200;
constexpr std::size_t kParameterBytes = 150; // the parameter set's record
// Used when no object file is given; Run names them P1 to P6 in this order.
constexpr double kTargets[6][3] = {{-300, -200, 0}, {300, -200, 0}, {300, 200, 0},
                                   {-300, 200, 0},  {0, 0, 150},    {150, -100, 80}};

// Hexadecimal bytes, a blank between them.
std::string spacedHex(std::span<const BYTE> bytes) {
    std::string out;
    for (const BYTE b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += tvx::HexText(std::span(&b, 1));
    }
    return out;
}

std::string hex(const std::optional<std::vector<BYTE>>& bytes) {
    // Missing bytes and an empty list both give an empty text.
    return bytes ? spacedHex(*bytes) : std::string();
}

bool toNumber(const std::string& text, std::uint64_t& value) {
    // from_chars takes neither a sign nor leading blanks, and the end check refuses trailing
    // characters: "12" passes, "12x", "-1" and an empty text do not. A number too large for 64
    // bits fails through ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

double component(const Geometry::IVector3D* v, int i) {
    // A null vector counts as zero, so vectorJson writes [0, 0, 0] for it.
    return v == nullptr ? 0.0 : i == 0 ? v->GetX() : i == 1 ? v->GetY() : v->GetZ();
}

// A returned vector as three numbers, released.
std::string vectorJson(Geometry::IVector3D* v) {
    std::string out = "[";
    for (int i = 0; i < 3; ++i) {
        out += i == 0 ? "" : ", ";
        tvx::AppendJsonNumber(out, component(v, i));
    }
    if (v != nullptr) {
        // Takes over the caller's reference. That lets callers pass the result of a getter
        // straight in, but a pointer handed over must not be used afterwards.
        v->Release();
    }
    out += ']';
    return out;
}

tvx::JsonObject calibrationJson(ICalibration& calibration) {
    std::vector<tvx::JsonObject> points;
    for (unsigned i = 0; i < calibration.GetPointCount(); ++i) {
        const WCHAR* name = calibration.GetPoint(i);
        Tracking::IPoint* record = name != nullptr ? calibration.GetPointTracking(name) : nullptr;
        // A point without a name or a tracking record is left out, so the list can be shorter than
        // GetPointCount().
        if (record == nullptr) {
            continue;
        }
        tvx::JsonObject point;
        point.text("name", name)
            .number("phi", record->GetPhi())
            .number("theta", record->GetTheta())
            .number("radius", record->GetSearchRadius())
            .integer("status", record->GetStatus());
        points.push_back(point);
        record->Release();
    }
    tvx::JsonObject out;
    out.objects("points", points);
    Geometry::CRotation3D* rotation = calibration.GetRotation();
    std::string rows = "[";
    // Without a rotation the loop does not run and the value is an empty array; otherwise it is
    // three rows of three numbers.
    for (int r = 0; rotation != nullptr && r < 3; ++r) {
        rows += r == 0 ? "" : ", ";
        rows += vectorJson(r == 0 ? rotation->GetRow0() : r == 1 ? rotation->GetRow1() : rotation->GetRow2());
    }
    rows += ']';
    if (rotation != nullptr) {
        rotation->Release();
    }
    out.raw("rotation", rows)
        .raw("translation", vectorJson(calibration.GetTranslation()))
        .number("mean_error", calibration.GetMeanError())
        .number("max_error", calibration.GetMaxError())
        .number("max_angle", calibration.GetMaxAngle())
        .raw("area_start", vectorJson(calibration.GetAreaStart()))
        .raw("area_length", vectorJson(calibration.GetAreaLength()));
    return out;
}

tvx::JsonObject objectJson(Calibration::IObject3D& object) {
    std::vector<tvx::JsonObject> targets;
    for (unsigned i = 0; i < object.GetTargetCount(); ++i) {
        tvx::JsonObject target;
        target.text("name", object.GetTargetName(i)).raw("position", vectorJson(object.GetTargetPosition(i)));
        targets.push_back(target);
    }
    tvx::JsonObject plane;
    // The index picks the vector: 0 the origin, 1 the normal, 2 the size.
    plane.raw("origin", vectorJson(object.GetPlaneVector(0)))
        .raw("normal", vectorJson(object.GetPlaneVector(1)))
        .raw("size", vectorJson(object.GetPlaneVector(2)));
    tvx::JsonObject out;
    out.objects("targets", targets).object("plane", plane);
    return out;
}

// The records the open dialog wrote: the first `written` of them.
std::vector<tvx::JsonObject> recordsJson(const std::vector<DeviceRecord>& records, INT_PTR written) {
    std::vector<tvx::JsonObject> out;
    // Both limits hold: with room for 4 records and a result of 2, two are listed. The comparison
    // is signed so that a negative result lists none.
    for (std::size_t i = 0; i < records.size() && static_cast<INT_PTR>(i) < written; ++i) {
        // The fields are read by byte offset from a copy: the address at 0, the firmware in bytes
        // 1 and 2 with the low byte first, so 34 12 gives 0x1234 or 4660.
        BYTE bytes[sizeof(DeviceRecord)];
        std::memcpy(bytes, &records[i], sizeof(bytes));
        // Nine characters start at the odd offset 3, so they are copied rather than read through a
        // pointer. The tenth stays zero and ends the text.
        WCHAR serial[10] = {};
        std::memcpy(serial, bytes + 3, 9 * sizeof(WCHAR));
        tvx::JsonObject record;
        record.integer("address", bytes[0])
            .integer("firmware", static_cast<unsigned>(bytes[1] | (bytes[2] << 8)))
            .text("serial", serial)
            .text("bytes", spacedHex(bytes).c_str());
        out.push_back(record);
    }
    return out;
}

// What an export works on.
struct Subjects {
    Quorix::Port::IPort* port;
    // A reference, so that what the open dialog writes is in Run's own vector when Run prints the
    // records.
    std::vector<DeviceRecord>& records;
    IProjector* projector;
    // Can be null: Run goes on when the projector creates no calibration.
    ICalibration* calibration;
    Calibration::IObject3D* object;
};
using Export = std::function<INT_PTR(const Subjects&, const Options&)>;

const std::map<std::string, Export>& exports() {
    // Built at the first call and kept. Each entry adapts one export to the common signature,
    // taking what it needs from the subjects and options and widening the result to INT_PTR where
    // necessary. A new export needs an entry here to be listed and run; Run also goes by the name
    // when it chooses what the closing line shows.
    static const std::map<std::string, Export> all{
        {"ProjectorCalibrationDialog",
         [](const Subjects& s, const Options& o) {
             return ProjectorCalibrationDialog(s.calibration, o.language, nullptr);
         }},
        {"ProjectorCalibrationPropertiesDialog",
         [](const Subjects& s, const Options& o) {
             return ProjectorCalibrationPropertiesDialog(s.calibration, o.edit ? TRUE : FALSE, o.language,
                                                         nullptr);
         }},
        {"ProjectorCalibrationAreaDialog",
         [](const Subjects& s, const Options& o) {
             return ProjectorCalibrationAreaDialog(s.calibration, o.language, nullptr);
         }},
        {"CalibrationObjectPropertiesDialog",
         [](const Subjects& s, const Options& o) {
             return CalibrationObjectPropertiesDialog(s.object, o.language, nullptr);
         }},
        {"CalibrationObjectReferencePlaneDialog",
         [](const Subjects& s, const Options& o) {
             return CalibrationObjectReferencePlaneDialog(s.object, o.language, nullptr);
         }},
        {"ProjectorOpenDialog",
         [](const Subjects& s, const Options& o) {
             // The vector has exactly o.capacity elements, so the limit passed here must stay tied
             // to the size Run gives it.
             return ProjectorOpenDialog(s.port, s.records.data(), o.capacity, o.language, nullptr);
         }},
        {"ProjectorConfigurationDialog",
         [](const Subjects& s, const Options& o) {
             return ProjectorConfigurationDialog(s.projector, o.language, nullptr);
         }},
        {"ProjectorStatusDialog",
         [](const Subjects& s, const Options& o) {
             return static_cast<INT_PTR>(ProjectorStatusDialog(s.projector, o.language, nullptr));
         }},
        {"ProjectorPropertiesDialog",
         [](const Subjects& s, const Options& o) {
             // Set before the dialog opens, because this export has no parameter for editing,
             // unlike the calibration properties above.
             CasmirTestingEditParameters(o.edit ? TRUE : FALSE);
             return static_cast<INT_PTR>(ProjectorPropertiesDialog(s.projector, o.language, nullptr));
         }},
    };
    return all;
}

} // namespace

std::vector<std::string> ExportNames() {
    std::vector<std::string> names;
    // The map is sorted, so the names come in alphabetical order.
    for (const auto& entry : exports()) {
        names.push_back(entry.first);
    }
    return names;
}

namespace {

// Places the object's targets before the simulated projector at the pose.
void placeTargets(Sim::Projector::SimulatedPort& port, BYTE address, ICalibration& calibration,
                  const std::vector<double>& pose) {
    constexpr double kRadians = std::numbers::pi / 180.0;
    // The pose holds six numbers: three angles in degrees, turned into radians here (90 becomes
    // about 1.5708), then the translation. There is no size check, so the caller must supply all
    // six.
    const Geometry::CRotation3D rotation(pose[0] * kRadians, pose[1] * kRadians, pose[2] * kRadians);
    Sim::Projector::Pose simPose;
    for (int r = 0; r < 3; ++r) {
        const Geometry::CVector3D& row = rotation.row(r);
        // Row r fills elements 3r to 3r + 2 of the flat matrix; row 1 goes to 3, 4 and 5.
        const auto at = static_cast<std::size_t>(3 * r);
        simPose.rotation[at] = row.x;
        simPose.rotation[at + 1] = row.y;
        simPose.rotation[at + 2] = row.z;
    }
    simPose.translation = {pose[3], pose[4], pose[5]};
    port.SetPose(address, simPose);
    for (unsigned i = 0; i < calibration.GetPointCount(); ++i) {
        Geometry::CVector3D* p = calibration.GetPointPosition(calibration.GetPoint(i));
        // A point without a position gets no target. One that is returned has to be released after
        // its coordinates are passed on.
        if (p != nullptr) {
            port.WorldTarget(address, {p->x, p->y, p->z});
            p->Release();
        }
    }
}

class Printer {
public:
    // Keeps what must last from one step to the next: the dialogs last shown, the number of file
    // dialogs reported and the bitmaps written. One printer therefore has to serve the whole run.
    // The port is held by reference and must outlive it.
    Printer(std::FILE* out, Sim::Projector::SimulatedPort& port, const Options& options)
        : m_out(out), m_port(port), m_deviceLog(options.deviceLog), m_full(options.full) {
        if (options.bitmaps) {
            m_bitmaps.emplace(*options.bitmaps);
        }
    }

    void Step(const tvx::DialogDriver::Report& report, const std::vector<HWND>& dialogs) {
        tvx::JsonObject line;
        line.integer("step", static_cast<std::uint64_t>(report.step))
            .text("action", report.action.c_str())
            .integer("t", report.timeMs);
        tvx::ImageFile imageFile;
        // Without a bitmap folder the function stays empty and no images are written.
        if (m_bitmaps) {
            imageFile = [this](HWND control, HWND owner, HBITMAP image) {
                return m_bitmaps->FileOf(control, owner, image);
            };
        }
        std::vector<tvx::DialogState> states = tvx::ReadDialogStates(dialogs, imageFile);
        if (m_full) {
            std::string whole = "[";
            for (const tvx::DialogState& state : states) {
                // A size of 1 means that only the bracket is there, so the first element gets no
                // comma.
                whole += whole.size() > 1 ? ", " : "";
                whole += tvx::DialogStateJson(state);
            }
            line.raw("dialogs", whole + "]");
        } else {
            // Compares with the states of the step before, so it has to come before m_shown is
            // replaced. At the first step m_shown is empty.
            line.raw("changes", tvx::DialogChangesJson(m_shown, states));
        }
        m_shown = std::move(states);
        std::string cursors = "[";
        for (const std::string& cursor : report.cursors) {
            cursors += cursors.size() > 1 ? "," : "";
            tvx::AppendJsonText(cursors, tvx::Utf8ToUtf16(cursor));
        }
        line.raw("cursor", cursors + "]");
        if (m_deviceLog) {
            line.objects("device", deviceEvents());
        } else {
            // The events are taken here too and dropped, as the log is off.
            m_port.TakeEvents();
        }
        line.objects("files", files());
        if (!report.error.empty()) {
            line.text("error", report.error.c_str());
        }
        Print(line);
    }
    void Print(const tvx::JsonObject& line) {
        std::fprintf(m_out, "%s\n", line.close().c_str());
        // Flushed line by line, so that a program which feeds the script through a pipe can read
        // the answer to one step before it sends the next.
        std::fflush(m_out);
    }

private:
    std::vector<tvx::JsonObject> deviceEvents() {
        std::vector<tvx::JsonObject> events;
        for (const Sim::Projector::PortEvent& e : m_port.TakeEvents()) {
            if (!e.call || (!e.call->sent && !e.call->data)) {
                continue; // only the transactions with the device
            }
            tvx::JsonObject event(tvx::JsonObject::Spacing::Compact);
            event.integer("t", e.t)
                .text("op", e.call->call.c_str())
                .text("frame", hex(e.call->sent ? e.call->sent : e.call->data).c_str())
                .text("reply", hex(e.call->reply).c_str())
                .boolean("ok", e.call->ok);
            events.push_back(event);
        }
        return events;
    }
    std::vector<tvx::JsonObject> files() {
        const std::vector<tvx::FileDialogRecord> all = tvx::MessageSink::Instance().FileDialogRecords();
        std::vector<tvx::JsonObject> out;
        // Goes on where the last step stopped: with 3 records of which 2 were reported, only the
        // third is added.
        for (; m_filesSeen < all.size(); ++m_filesSeen) {
            const tvx::FileDialogRecord& r = all[m_filesSeen];
            tvx::JsonObject file(tvx::JsonObject::Spacing::Compact);
            file.text("kind", r.kind.c_str()).text("title", r.title.c_str());
            // A record without an answer is reported as "cancel".
            file.text("answer", r.answer ? r.answer->c_str() : "cancel");
            out.push_back(file);
        }
        return out;
    }

    std::FILE* m_out;
    Sim::Projector::SimulatedPort& m_port;
    bool m_deviceLog;
    bool m_full;
    std::vector<tvx::DialogState> m_shown; // the dialogs as the last step left them
    std::optional<BitmapFiles> m_bitmaps;
    std::size_t m_filesSeen = 0;
};

// Script lines as they come, blank lines and "#" comments left out.
tvx::DialogDriver::Source scriptSource(const std::optional<std::string>& script) {
    // Shared with the returned function, which uses the stream long after this call has ended. "-"
    // wraps std::cin with a deleter that does nothing, since it is not ours to destroy. Without a
    // script the pointer stays null and the source ends at once.
    std::shared_ptr<std::istream> in;
    if (script && *script == "-") {
        in = std::shared_ptr<std::istream>(&std::cin, [](std::istream*) {});
    } else if (script) {
        in = std::make_shared<std::ifstream>(*script);
    }
    return [in]() -> std::optional<tvx::DialogDriver::Step> {
        std::string line;
        // Reads no further than the next usable line, so a script from standard input can be
        // written while the dialog runs.
        while (in != nullptr && std::getline(*in, line)) {
            // getline leaves the carriage return of a line ending in CR LF.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // The first character that is not a blank decides, so an indented "#" also starts a
            // comment. The line is passed on with its indentation.
            if (line.find_first_not_of(" \t") != std::string::npos &&
                line[line.find_first_not_of(" \t")] != '#') {
                return tvx::DialogDriver::Line(line);
            }
        }
        return std::nullopt;
    };
}

} // namespace

int Run(const Options& options, std::FILE* out) {
    // at() throws for an unknown name, before anything is started.
    const Export& run = exports().at(options.exportName);
    // Checked here because scriptSource would treat a file it cannot open as an empty script.
    if (options.script && *options.script != "-" && !std::ifstream(*options.script)) {
        throw std::runtime_error("cannot read " + *options.script);
    }
    if (std::string error; !options.view.Start(error)) {
        throw std::runtime_error(error);
    }
    // Starts at 0 and serves both the port and, through ScopedClock, the code that asks for the
    // current clock, so the two share one time.
    tvx::ManualClock clock(0);
    const tvx::ScopedClock scoped(clock);
    Sim::Projector::SimulatedPort port(clock);
    // The first device is the one that is configured, opened and driven; the others are only added
    // to the port. The list must not be empty.
    const BYTE address = options.devices.front();
    for (const BYTE device : options.devices) {
        port.AddDevice(device, options.firmware);
    }
    // Applied before the projector is opened, so that it already finds these values.
    for (const auto& [setting, value] : options.device) {
        if (!port.Set(address, setting, value)) {
            throw tvx::cli::UsageError("--device: the projector has no setting " + setting + " that takes " +
                                       std::to_string(value));
        }
    }
    IProjectorControl* control = OpenProjectorControl();
    IProjector* projector = control != nullptr ? control->Open(address, &port) : nullptr;
    Calibration::IObject3D* object = control != nullptr ? control->CreateCalibrationObject() : nullptr;
    // Also covers a missing control, as both pointers are null then.
    if (projector == nullptr || object == nullptr) {
        throw std::runtime_error("the simulated projector did not open");
    }
    if (options.objectFile) {
        if (!object->Load(tvx::Utf8ToUtf16(*options.objectFile).c_str(), 0)) {
            throw std::runtime_error("cannot load " + *options.objectFile);
        }
    } else {
        for (int i = 0; i < 6; ++i) {
            // Counts from '1', so i = 0 gives P1 and i = 5 gives P6.
            const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'1' + i));
            object->AddTarget(name.c_str(), kTargets[i][0], kTargets[i][1], kTargets[i][2]);
        }
    }
    // Created once the object has its targets, from the file or from the table.
    ICalibration* calibration = projector->CreateCalibration(object);
    if (calibration != nullptr && options.calibrationFile &&
        !calibration->Load(tvx::Utf8ToUtf16(*options.calibrationFile).c_str())) {
        throw std::runtime_error("cannot load " + *options.calibrationFile);
    }
    if (calibration != nullptr) {
        placeTargets(port, address, *calibration, options.pose);
    }
    // Drops the events of the setup, so that the first step's device log starts with the traffic
    // of the dialog.
    port.TakeEvents();

    Printer printer(out, port, options);
    // The callback needs the driver that it is itself passed to, so it goes through this pointer,
    // set once the driver exists. While it is null a report shows no dialogs.
    tvx::DialogDriver* running = nullptr;
    tvx::DialogDriver driver(scriptSource(options.script), [&](const tvx::DialogDriver::Report& report) {
        printer.Step(report, running != nullptr ? running->Dialogs() : std::vector<HWND>());
        options.view.After(report.step);
    });
    running = &driver;
    // Verbs answer with an empty text for success and with an error otherwise. "remote 3 1 2"
    // passes key 3, focus 1 and count 2; the count is 1 when left out. Key and focus must fit a
    // byte, so they are checked before the casts.
    driver.AddVerb("remote", [&](const std::vector<std::string>& words) -> std::string {
        std::uint64_t key = 0;
        std::uint64_t focus = 0;
        std::uint64_t count = 1;
        if (words.size() < 2 || words.size() > 3 || !toNumber(words[0], key) || !toNumber(words[1], focus) ||
            (words.size() == 3 && !toNumber(words[2], count)) || key > 255 || focus > 255 || count > 100000) {
            return "remote KEY FOCUS [N]";
        }
        return port.Key(address, static_cast<BYTE>(key), static_cast<BYTE>(focus),
                        static_cast<unsigned>(count))
                   ? std::string()
                   : std::string("the remote report was refused");
    });
    // A click on the sheet's tab n.
    driver.AddVerb("page", [&](const std::vector<std::string>& words) -> std::string {
        std::uint64_t n = 0;
        if (words.size() != 1 || !toNumber(words[0], n) || n > 99) {
            return "page N";
        }
        // The last dialog in the driver's list is the one addressed.
        const HWND sheet = driver.Dialogs().empty() ? nullptr : driver.Dialogs().back();
        // A window that is no property sheet does not know this message and answers 0.
        if (sheet == nullptr || SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) {
            return "the dialog is no property sheet";
        }
        // The index counts from 0, so "page 0" shows the first tab.
        return SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(n), 0) != 0
                   ? std::string()
                   : "page " + words[0] + " cannot be shown";
    });
    // Changes the same settings as --device, but while the dialog runs; a refused one is returned
    // as this step's error instead of ending the run.
    driver.AddVerb("device", [&](const std::vector<std::string>& words) -> std::string {
        std::uint64_t value = 0;
        if (words.size() != 2 || !toNumber(words[1], value)) {
            return "device SETTING VALUE";
        }
        return port.Set(address, words[0], value) ? std::string() : "unknown setting " + words[0];
    });
    // Zeroed, and exactly as long as the capacity passed to the open dialog.
    std::vector<DeviceRecord> records(options.capacity, DeviceRecord{});
    // The driver works through the script during this call; the result is the export's own and
    // goes into the closing line.
    const INT_PTR result = run(Subjects{&port, records, projector, calibration, object}, options);
    running = nullptr;
    MSG quit;
    // Removes a WM_QUIT left in the thread's queue, which would end the next message loop as soon
    // as it started.
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);

    tvx::JsonObject end;
    end.text("event", "end").signedInteger("result", result);
    // rfind with position 0 tests for a prefix: CalibrationObjectPropertiesDialog matches,
    // ProjectorCalibrationDialog does not.
    const bool objectExport = options.exportName.rfind("CalibrationObject", 0) == 0;
    if (objectExport) {
        end.object("object", objectJson(*object));
    } else if (options.exportName == "ProjectorOpenDialog") {
        end.objects("records", recordsJson(records, result));
    } else if (calibration != nullptr && options.exportName.rfind("ProjectorCalibration", 0) == 0) {
        end.object("calibration", calibrationJson(*calibration));
    }
    // The exports on the calibration object are given no projector, so their closing line has no
    // parameter bytes. For the others the text is empty when the device has no such block.
    if (!objectExport) {
        std::optional<std::vector<BYTE>> parameter;
        port.Inspect(address, [&](const Sim::Projector::SimulatedDevice& device) {
            if (const Sim::Projector::Bytes* block = device.Block(kParameterBlock)) {
                // Copied within the callback, at most 150 bytes: a block of 200 is cut to 150, one
                // of 100 is taken whole.
                parameter.emplace(block->begin(),
                                  block->begin() + std::min<std::size_t>(block->size(), kParameterBytes));
            }
        });
        end.text("parameter", hex(parameter).c_str());
    }
    // The closing line comes out before the files are saved.
    printer.Print(end);
    if (options.saveObject) {
        object->Save(tvx::Utf8ToUtf16(*options.saveObject).c_str(), 0);
    }
    if (options.saveCalibration && calibration != nullptr) {
        calibration->Save(tvx::Utf8ToUtf16(*options.saveCalibration).c_str());
    }
    // All three are released before the port, a local of this function, is destroyed, because the
    // projector was opened on it.
    if (calibration != nullptr) {
        calibration->Release();
    }
    object->Release();
    projector->Release();
    // The exit code tells whether script steps failed, not what the dialog returned.
    return driver.Failures() > 0 ? 1 : 0;
}

} // namespace CasmirDialog
