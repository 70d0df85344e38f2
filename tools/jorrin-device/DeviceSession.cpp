/*
 * Runs single commands against the Jorrin projector layer inside this process, with a simulated
 * host on one side and simulated KST projectors on the other. The constructor logs on to the host,
 * puts the projectors on a manual clock and builds the layer on top of them. Run then takes one
 * command and its arguments from a word list, calls the layer and collects a JSON result. Before
 * that result is printed, afterCommand reports new message boxes and waits until the host has
 * received the packets sent, so a command's effects come before its result line. Bad input is
 * thrown as UsageError.
 */
#include "tools/jorrin-device/DeviceSession.h"

#include "platform/brantel/Filters.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/BeepLog.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/jorrin/FixedTargets.h"
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/Released.h"
#include "sim/gateway/JsonValue.h"
#include "sim/kst/KstScenario.h"
#include "sim/orvalishost/PacketFromFields.h"
#include "tools/common/CommandLine.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace JorrinDevice {
namespace {

using tvx::JsonObject;
using tvx::cli::UsageError;

// Upper bound in milliseconds for the waits on the host, at the logon and after a command. Running
// out of it raises no error in this code.
constexpr tvx::sim::Millis kHostWait{5000};

// Reads the bytes unchanged, line ends included; scriptSteps strips carriage returns itself. An
// empty file gives an empty text, an unreadable one a usage error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw UsageError("cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A command's text argument, or the file it names after '@'.
std::string textOrFile(const std::string& argument) {
    // The argument request.json is taken as the text itself, @request.json as the content of that
    // file. The test for empty keeps the look at the first character valid.
    return !argument.empty() && argument[0] == '@' ? readFile(argument.substr(1)) : argument;
}

// Puts the command's name in front of the parser's message and turns it into a usage error.
// Exceptions of other types pass through unchanged.
double numberOf(const std::string& text, const char* command) {
    try {
        return tvx::cli::ParseNumber(text);
    } catch (const std::invalid_argument& error) {
        throw UsageError(std::string(command) + ": " + error.what());
    }
}

// The whole text must be used up: 21x stops at the x and is refused, as are a leading blank or
// plus sign. A number too large for int sets the error code and gets the same message. Both limits
// are allowed values.
int wholeOf(const std::string& text, const char* command, int least = INT_MIN, int most = INT_MAX) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError(std::string(command) + ": \"" + text + "\" is not a whole number");
    }
    if (value < least || value > most) {
        throw UsageError(std::string(command) + ": " + text + " is outside " + std::to_string(least) +
                         " to " + std::to_string(most));
    }
    return value;
}

// Pads to eight digits, so 255 becomes 0x000000FF. That is 10 characters and the terminator, which
// fit the buffer.
std::string hexWord(DWORD word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

// A function, because the host is built from this in the constructor's initializer list.
tvx::sim::HostConfig hostConfig() {
    tvx::sim::HostConfig config;
    config.instruments.push_back({0, "KST Projector", 2, 0});
    return config;
}

// Makes a packet from JSON and hands its ownership to the caller in the wanted type. A null object
// and an object of another class both end in the same usage error.
template <class Packet> std::unique_ptr<Packet> packetOf(const char* className, const std::string& json) {
    std::string error;
    std::unique_ptr<CObject> object = tvx::sim::PacketFromFields(className, json, error);
    auto* packet = dynamic_cast<Packet*>(object.get());
    if (packet == nullptr) {
        throw UsageError(std::string("bad ") + className + ": " + error);
    }
    // Ownership is given up after the cast has been tested, so an object of the wrong class is
    // still freed when the error is thrown.
    object.release();
    return std::unique_ptr<Packet>(packet);
}

// The chooser's list: its rows are noted, then the row is picked with OK, or Cancel without one.
tvx::DialogDriver::Step chooserStep(std::optional<int> row, std::vector<std::string>& rows) {
    // The row is copied into the step but the list of texts is held by reference, so the caller's
    // vector must live until the dialogs have been handled.
    return tvx::DialogDriver::Do("choose", [row, &rows](tvx::driver::PersonActions& dialog) {
        // One step serves both choosers: the list that the open dialog does not have is skipped.
        for (const int list : {IDC_GATEWAY_LIST, IDC_PROJECTOR_LIST}) {
            const HWND control = GetDlgItem(dialog.Dialog(), list);
            if (control == nullptr) {
                continue;
            }
            const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                // CB_GETLBTEXTLEN leaves out the terminator that CB_GETLBTEXT writes. A text of 5
                // units therefore needs room for 6, and the extra one is dropped again before the
                // conversion.
                std::u16string text(static_cast<std::size_t>(SendMessageW(control, CB_GETLBTEXTLEN, i, 0)),
                                    u'\0');
                text.push_back(u'\0');
                SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
                text.pop_back();
                rows.push_back(tvx::Utf16ToUtf8(text));
            }
            if (row) {
                // Reached after the texts were noted, so the rows are reported even when the
                // wanted one cannot be picked. The error text ends the step before OK is pressed.
                if (std::string error = dialog.Select(list, *row); !error.empty()) {
                    return error;
                }
            }
        }
        return row ? dialog.Ok() : dialog.Cancel();
    });
}

std::string textArray(const std::vector<std::string>& texts) {
    std::string array = "[";
    for (const std::string& text : texts) {
        // A size above 1 means that an element already follows the bracket. No texts at all give
        // [].
        array += array.size() > 1 ? "," : "";
        tvx::AppendJsonText(array, tvx::Utf8ToUtf16(text));
    }
    return array + "]";
}

// Makes one step of each line that is neither empty nor a comment. Blanks are stripped at the end
// of a line but not at its start, so # marks a comment in the first column alone.
std::vector<tvx::DialogDriver::Step> scriptSteps(const std::string& script) {
    std::vector<tvx::DialogDriver::Step> steps;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        // The last line may lack its newline; start then lands one past the end of the text, which
        // ends the loop.
        end = end == std::string::npos ? script.size() : end;
        std::string line = script.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            steps.push_back(tvx::DialogDriver::Line(line));
        }
    }
    return steps;
}

} // namespace

// The order matters: the data folder and the box answers are set before the logon, the logon is
// finished before the manual clock takes over, and the simulation stands before the layer that
// uses it. A failure on the way throws, so a constructed session is logged on and ready for Run.
DeviceSession::DeviceSession(const Options& options)
    : m_options(options), m_host(hostConfig()), m_printer(m_host, nullptr, kHostWait, nullptr) {
    try {
        // The JSON error does not know the file, so its path is put in front.
        m_scenario = Sim::Kst::ReadKstScenario(readFile(options.scenarioPath));
    } catch (const Sim::Gateway::JsonInputError& error) {
        throw UsageError(options.scenarioPath + ": " + error.what());
    }
    if (!options.dataFolder.empty()) {
        // The folder C stands for the drive of that letter below the drive root. Without a data
        // folder the variable is left as it is.
        std::filesystem::create_directories(std::filesystem::path(options.dataFolder) / "C" / "Orvalis Data");
        setenv("TVX_DRIVE_ROOT", options.dataFolder.c_str(), 1);
    }
    tvx::MessageSink::Instance().SetMessageBoxAnswers(tvx::MessageSink::ParseAnswers(options.answers));

    // The logon takes host and port from here instead of a real command line. The port is known
    // because the host was built in the initializer list.
    m_instrument.m_commandLine.named = true;
    m_instrument.m_commandLine.host = "127.0.0.1";
    m_instrument.m_commandLine.port = m_host.Port();
    m_instrument.SetProgramName("Jorrin");
    if (!m_instrument.Logon()) {
        throw std::runtime_error("the logon to the simulated host failed");
    }
    // Waits until three frames, counted in both directions, have been seen, so that the count
    // below covers the whole logon.
    m_host.WaitFor([](const std::vector<tvx::sim::HostFrame>& frames) { return frames.size() >= 3; },
                   kHostWait);
    // The number of frames the host received at the logon is the base to which afterCommand adds
    // the packets sent later.
    for (const tvx::sim::HostFrame& frame : m_host.Frames()) {
        m_framesAtLogon += frame.direction == tvx::sim::HostFrame::Direction::received ? 1 : 0;
    }
    m_printer.Flush();
    // Boxes shown during the logon are marked as reported, so the first command does not print
    // them as its own.
    m_boxesShown = tvx::MessageSink::Instance().Records().size();

    // From here on the projectors' time passes on a manual clock.
    m_scopedClock = std::make_unique<tvx::ScopedClock>(m_clock);
    m_simulation = std::make_unique<Sim::Kst::KstSimulation>(m_scenario, m_clock, options.svgPath);
    if (!m_simulation->Ok()) {
        throw UsageError(options.scenarioPath + ": two projectors share a bus address");
    }
    // Run changes settings in the instrument and the dialog and reads back what the layer left
    // there, such as the label after connect.
    m_projector = std::make_unique<Jorrin::Projector>(m_instrument, m_dialog);
    // Prints while the layer is working, so the lines added by a command stand before its result.
    m_projector->SetLineObserver([](const Jorrin::AddedLine& line) {
        tvx::cli::PrintLine(JsonObject(JsonObject::Spacing::Compact)
                                .numbers("line", line.coordinates)
                                .text("colour", hexWord(line.colour).c_str())
                                .integer("added", line.added != 0 ? 1 : 0));
    });
    // The observer is set for the whole process, not for this object, so the destructor has to
    // take it off. Types other than MB_ICONASTERISK are reported as hand.
    tvx::SetBeepObserver([](UINT type) {
        tvx::cli::PrintLine(JsonObject(JsonObject::Spacing::Compact)
                                .text("beep", type == MB_ICONASTERISK ? "asterisk" : "hand"));
    });
}

// Takes things down in the reverse order of the constructor: the layer goes before the simulated
// projectors it talks to, and these go before the clock is put back.
DeviceSession::~DeviceSession() {
    tvx::SetBeepObserver({});
    m_projector.reset();
    m_simulation.reset();
    m_scopedClock.reset();
}

// Moves the position past the word it returns, so after a command it stands on the next command.
std::string DeviceSession::argument(const std::vector<std::string>& words, std::size_t& at,
                                    const char* command) {
    if (at >= words.size()) {
        throw UsageError(std::string(command) + ": missing argument");
    }
    return words[at++];
}

// Needs a position inside the list, since the first word is taken unchecked. With the words colour
// 3 connect and position 0, the first call leaves 2, where connect starts. The result says whether
// the layer accepted the command; unusable input throws instead and prints no result line.
bool DeviceSession::Run(const std::vector<std::string>& words, std::size_t& at) {
    const std::string command = words[at++];
    Jorrin::Projector& layer = *m_projector;
    JsonObject result(JsonObject::Spacing::Compact);
    result.text("cmd", command.c_str());
    bool ok = true;
    if (command == "connect") {
        std::vector<std::string> rows;
        // Two steps for the two choosers, gateway and projector; both pick the same row number.
        // The driver has to live through Connect, while the dialogs are open.
        tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(
            {chooserStep(m_options.choose, rows), chooserStep(m_options.choose, rows)}));
        ok = layer.Connect();
        result.boolean("ok", ok).text("label", m_dialog.label.GetString()).raw("rows", textArray(rows));
    } else if (command == "colour") {
        // The limits 0 to 255 make sure that the cast to a byte loses nothing: 300 is refused
        // instead of becoming 44.
        layer.m_colour = static_cast<BYTE>(wholeOf(argument(words, at, "colour"), "colour", 0, 255));
        result.boolean("ok", ok);
    } else if (command == "intensity") {
        m_dialog.values.intensityPercent = wholeOf(argument(words, at, "intensity"), "intensity");
        result.boolean("ok", ok);
    } else if (command == "radius") {
        m_dialog.values.searchRadiusDeg = numberOf(argument(words, at, "radius"), "radius");
        result.boolean("ok", ok);
    } else if (command == "timeout") {
        m_dialog.values.searchTimeoutSec = numberOf(argument(words, at, "timeout"), "timeout");
        result.boolean("ok", ok);
    } else if (command == "filter") {
        // Both words are read before the type is tried, so a refused filter still leaves the
        // position on the next command.
        const int type = wholeOf(argument(words, at, "filter"), "filter");
        const double value = numberOf(argument(words, at, "filter"), "filter");
        Filters& filters = *layer.m_filters;
        // The type goes first and the value follows if it was accepted. A refused value does not
        // bring the old type back here; the label shows what is set now. Types without a branch
        // below ignore the value.
        ok = filters.SetFilterType(type);
        if (ok && type == Filters::kMinAngle) {
            ok = filters.SetMinAngle(value);
        } else if (ok && type == Filters::kNumPoints) {
            // The range is tested before the cast, because converting a double that does not fit
            // into long is undefined. 2.7 becomes 2, while 1.5 is refused.
            ok = value >= 2.0 && value <= 1.0e9 && filters.SetNumPoints(static_cast<long>(value));
        } else if (ok && type == Filters::kMinDistance) {
            ok = filters.SetMinDistance(value);
        }
        result.boolean("ok", ok).text("label", filters.GetFilterDescription().GetString());
    } else if (command == "mode") {
        const std::string mode = argument(words, at, "mode");
        if (mode != "new" && mode != "add") {
            throw UsageError("mode: new or add");
        }
        m_instrument.m_newPart = mode == "new" ? 1 : 0;
        result.boolean("ok", ok);
    } else if (command == "align-path") {
        m_instrument.m_alignmentPath = argument(words, at, "align-path");
        result.boolean("ok", ok);
    } else if (command == "project-path") {
        m_instrument.m_projectionPath = argument(words, at, "project-path");
        result.boolean("ok", ok);
    } else if (command == "cross") {
        ok = layer.ToggleCross();
        result.boolean("ok", ok).boolean("crossShown", layer.m_crossShown);
        // The field angle needs a connected projector. A calibration of the fixed targets is made
        // just to ask for its largest angle and released at the end of the block, before its
        // object. If either cannot be made, the result has no fieldAngle.
        if (layer.m_projector != nullptr && layer.m_control != nullptr) {
            Jorrin::Released<Quorix::Device::Projector::Calibration::IObject3D> object(
                Jorrin::CreateFixedTargets(*layer.m_control));
            Jorrin::Released<Quorix::Device::Projector::ICalibration> calibration(
                object ? layer.m_projector->CreateCalibration(object.get()) : nullptr);
            if (calibration) {
                result.number("fieldAngle", calibration->GetMaxAngle());
            }
        }
    } else if (command == "scan") {
        // Three separate statements, because the order in which a call evaluates its arguments is
        // unspecified and the words would be mixed up.
        const int theta = wholeOf(argument(words, at, "scan"), "scan");
        const int phi = wholeOf(argument(words, at, "scan"), "scan");
        const std::string name = argument(words, at, "scan");
        ok = layer.ScanTarget(theta, phi, m_dialog.values.searchRadiusDeg, name);
        result.boolean("ok", ok);
    } else if (command == "manual") {
        std::unique_ptr<OVIPProjectorCAL> packet =
            packetOf<OVIPProjectorCAL>("OVIPProjectorCAL", textOrFile(argument(words, at, "manual")));
        // The steps are played in the dialog while ManualAlign runs, so the driver must exist
        // before the call. Failed steps are counted in the result but do not change ok.
        tvx::DialogDriver driver(
            tvx::DialogDriver::FromSteps(scriptSteps(readFile(argument(words, at, "manual")))));
        ok = layer.ManualAlign(*packet);
        result.boolean("ok", ok).integer("failedSteps", static_cast<std::uint64_t>(driver.Failures()));
    } else if (command == "auto-align") {
        // Uses the path that align-path stored; the command has no argument of its own.
        ok = layer.AutoAlign(m_instrument.m_alignmentPath);
        result.boolean("ok", ok);
    } else if (command == "remeasure") {
        ok = layer.Remeasure();
        result.boolean("ok", ok);
    } else if (command == "zero") {
        ok = layer.ZeroPose();
        result.boolean("ok", ok);
    } else if (command == "restore") {
        ok = layer.RestorePose();
        result.boolean("ok", ok);
    } else if (command == "request") {
        std::unique_ptr<OVIPProjector> packet =
            packetOf<OVIPProjector>("OVIPProjector", textOrFile(argument(words, at, "request")));
        ok = layer.ProjectRequest(*packet);
        // The path is read after the request, so the result names the file the instrument holds
        // then; project-path sets the same field.
        result.boolean("ok", ok).text("file", m_instrument.m_projectionPath.GetString());
    } else if (command == "file") {
        ok = layer.ProjectFile(argument(words, at, "file"));
        result.boolean("ok", ok);
    } else if (command == "list") {
        CStringArray paths;
        // The index is written as a signed number so that a negative one stays readable. This
        // command reports ok in any case.
        const int index = layer.ListPartFiles(paths);
        std::vector<std::string> files;
        for (const CString& path : paths) {
            files.push_back(path.str());
        }
        result.boolean("ok", ok).raw("files", textArray(files)).signedInteger("index", index);
    } else {
        throw UsageError("unknown command " + command);
    }
    // Must come before the result is printed, so that the result line closes the output of its
    // command.
    afterCommand();
    tvx::cli::PrintLine(result);
    return ok;
}

// Prints the boxes added since the last call, then gives the host time to receive what the command
// sent.
void DeviceSession::afterCommand() {
    // The records keep growing over the session, and m_boxesShown marks the first one not yet
    // printed. With 2 reported and 3 recorded, the box at index 2 is printed and the mark moves to
    // 3.
    const std::vector<tvx::MessageBoxRecord> boxes = tvx::MessageSink::Instance().Records();
    for (; m_boxesShown < boxes.size(); ++m_boxesShown) {
        const tvx::MessageBoxRecord& box = boxes[m_boxesShown];
        tvx::cli::PrintLine(JsonObject(JsonObject::Spacing::Compact)
                                .object("box", JsonObject(JsonObject::Spacing::Compact)
                                                   .text("caption", box.caption.c_str())
                                                   .text("text", box.text.c_str())));
    }
    // The host has the packets once it has read as many as were sent.
    const std::size_t expected = m_framesAtLogon + static_cast<std::size_t>(m_instrument.sent);
    // With 2 frames received at the logon and 3 packets sent since, this waits for 5. The list
    // also holds frames of the other direction, so its size cannot be compared directly.
    m_host.WaitFor(
        [&](const std::vector<tvx::sim::HostFrame>& frames) {
            std::size_t received = 0;
            for (const tvx::sim::HostFrame& frame : frames) {
                received += frame.direction == tvx::sim::HostFrame::Direction::received ? 1 : 0;
            }
            return received >= expected;
        },
        kHostWait);
    // Runs after the wait, so the frames of this command are in the host's list by then, unless
    // the time ran out.
    m_printer.Flush();
}

} // namespace JorrinDevice
