/*
 * Turns a step word and its argument into calls on the Operator client and prints what happens as
 * one JSON object a line. Run picks the call; what the client asks of the program meanwhile
 * reaches the onEvent callback, while message boxes and beeps gather elsewhere until FlushRecords
 * prints them. The callback and PrintResult both flush before they print, so a box recorded before
 * an event also stands before it in the output. AutoAlign and Version share one pattern: raise a
 * byte, send the command, then block until the byte is cleared or the time runs out.
 */
#include "tools/lpt-operator-client/ClientSession.h"

#include "platform/hostlink/ProjectorPackets.h"
#include "platform/json/JsonObject.h"
#include "platform/rudave/Delay.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXSerialize.h"
#include "platform/win32/BeepLog.h"
#include "platform/win32/MessageSink.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "tools/lpt-operator-client/HostDataFile.h"

#include <charconv>
#include <cstdio>
#include <map>

namespace tvx::feskar {
namespace {

constexpr double kAutoAlignWait = 120.0;
constexpr double kCaptionWait = 5.0;

using ClientCall = void (LPTOperator::*)();

// Steps without an argument whose client methods return nothing. KnownStep and Run both look here,
// so a new entry is accepted and run with no other change.
const std::map<std::string, ClientCall>& clientCalls() {
    static const std::map<std::string, ClientCall> calls = {
        {"next", &LPTOperator::ProjectNextLayer},     {"previous", &LPTOperator::ProjectPreviousLayer},
        {"current", &LPTOperator::StartProjection},   {"pause", &LPTOperator::PauseProjection},
        {"resume", &LPTOperator::ContinueProjection}, {"cross", &LPTOperator::ToggleCross},
        {"fov", &LPTOperator::ToggleFieldOfView}};
    return calls;
}

} // namespace

ClientSession::ClientSession() {
    client.SetProgram(&program);
    // The callback keeps this, so the session has to stay at one address once built.
    program.onEvent = [this](const ProgramEvent& event) {
        // A caption event ends the wait in Version; the other kinds leave the byte as it is.
        m_captionPending = event.kind == "caption" ? 0 : m_captionPending;
        FlushRecords();
        JsonObject line(JsonObject::Spacing::Compact);
        line.text("event", event.kind.c_str());
        if (event.kind == "transform") {
            line.text("name", event.text.c_str())
                .vector("translation", event.translation)
                .rows("axes", event.axes);
        } else if (event.kind == "file") {
            line.text("path", event.text.c_str()).boolean("ok", event.ok);
        } else {
            line.text("text", event.text.c_str());
        }
        Print(line.close());
    };
}

// Sets takesArgument for unknown steps too, to false. A step with its own branch in Run must also
// be named here, or the command line refuses it.
bool ClientSession::KnownStep(const std::string& step, bool& takesArgument) {
    takesArgument = step == "set-part" || step == "wait" || step == "projection" || step == "calibration" ||
                    step == "save" || step == "load";
    return takesArgument || step == "connect" || step == "version" || step == "autoalign" ||
           step == "browse-part" || clientCalls().count(step) != 0;
}

void ClientSession::Print(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    // Flushed line by line so that a reader on a pipe sees each event before the next long wait.
    std::fflush(stdout);
}

void ClientSession::FlushRecords() {
    // The loop works on a copy and m_boxesShown counts the boxes already printed: with 2 shown and
    // 3 recorded, just index 2 is printed. This relies on the record list growing only at its end.
    const auto boxes = MessageSink::Instance().Records();
    for (; m_boxesShown < boxes.size(); ++m_boxesShown) {
        const MessageBoxRecord& box = boxes[m_boxesShown];
        Print(JsonObject(JsonObject::Spacing::Compact)
                  .text("event", "msgbox")
                  .text("text", box.text.c_str())
                  .integer("type", box.type)
                  .integer("answer", static_cast<std::uint64_t>(box.answer))
                  .close());
    }
    for (const UINT type : TakeBeeps()) {
        Print(JsonObject(JsonObject::Spacing::Compact).text("event", "beep").integer("type", type).close());
    }
}

bool ClientSession::AutoAlign() {
    // As the main dialog's Auto Align button: the Operator's alignment message ends the wait.
    client.m_pendingAutoAlignment = 1;
    // The byte is raised before the command goes out. Raised afterwards, it could overwrite a
    // quick answer, and the wait would then run its full time.
    Blocking wait(kAutoAlignWait, &client.m_pendingAutoAlignment);
    program.AddPlainStatusLine("StartAutoAlignment command sent...");
    client.SendCommand("StartAutoAlignment");
    return wait.Wait();
}

bool ClientSession::Version() {
    // The reply sets the caption whenever it comes; the step waits for it a little.
    m_captionPending = 1;
    // A failed send returns at once without waiting for a caption.
    return client.SendCommand("GetOperatorVersion") && Blocking(kCaptionWait, &m_captionPending).Wait();
}

bool ClientSession::Run(const std::string& step, const std::string& argument) {
    if (step == "connect") {
        return client.ConnectToOperator();
    }
    if (step == "version") {
        return Version();
    }
    if (step == "autoalign") {
        return AutoAlign();
    }
    if (step == "set-part") {
        return client.SetPart(CString(argument));
    }
    if (step == "browse-part") {
        // As the main dialog's part button: the chosen name goes into the projector part field.
        CString name;
        if (!client.BrowseDatabasePart(name)) {
            return false;
        }
        program.projectorPartField = StringHelper::StripSpaces(name) + ".xml";
        return true;
    }
    if (step == "projection") {
        OVIPProjector packet;
        std::string error;
        // AddPlies runs only after the whole file was read, so a half-filled packet never reaches
        // the client. The reason goes to stderr, which keeps stdout pure JSON Lines.
        if (!ReadProjectionFile(argument, packet, error)) {
            std::fprintf(stderr, "lpt-operator-client: %s\n", error.c_str());
            return false;
        }
        return client.AddPlies(packet);
    }
    if (step == "calibration") {
        OVIPProjectorCAL packet;
        std::string error;
        if (!ReadCalibrationFile(argument, packet, error)) {
            std::fprintf(stderr, "lpt-operator-client: %s\n", error.c_str());
            return false;
        }
        return client.AddToolFromCalibration(packet);
    }
    if (step == "save") {
        return TVXSerialize::WriteUsingSerialize(CString(argument), client) == 1;
    }
    if (step == "load") {
        return TVXSerialize::ReadUsingSerialize(CString(argument), &client) == 1;
    }
    if (step == "wait") {
        unsigned ms = 0;
        // The whole argument must be digits: "250" passes 0.25 to Delay, while "250ms", "-5", an
        // empty text and a number too large for unsigned all fail the step.
        const auto result = std::from_chars(argument.data(), argument.data() + argument.size(), ms);
        if (result.ec != std::errc() || result.ptr != argument.data() + argument.size()) {
            return false;
        }
        Delay(ms / 1000.0, 1);
        return true;
    }
    // These methods give no result, so the step counts as ok once the call returns.
    const auto call = clientCalls().find(step);
    if (call == clientCalls().end()) {
        return false;
    }
    (client.*call->second)();
    return true;
}

// Shows the client's state after the step, whether it failed or not. The flush makes this the last
// line printed for the step.
void ClientSession::PrintResult(const std::string& step, bool ok) {
    FlushRecords();
    Print(JsonObject(JsonObject::Spacing::Compact)
              .text("event", "result")
              .text("step", step.c_str())
              .boolean("ok", ok)
              .boolean("connected", client.m_connected != 0)
              .boolean("offline", client.m_offline != 0)
              .signedInteger("target", client.m_target)
              .signedInteger("units", client.m_units)
              .text("databasePath", client.m_databasePath.GetString())
              .text("databaseFolder", client.GetDatabaseFolder().GetString())
              .text("jobName", client.m_jobName.GetString())
              .text("filterDescription", client.GetFilterDescription().GetString())
              .close());
}

} // namespace tvx::feskar
