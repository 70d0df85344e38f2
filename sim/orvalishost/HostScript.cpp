/*
 * Carries out a host's script one line at a time against an OrvalisHost and prints the traffic and
 * results as JSON Lines. Run reads the first word of a line, sends or waits accordingly, and
 * prints new frames through Flush, which remembers in m_printed how far it got. The expect step
 * keeps a separate position, m_expectFrom, so printing a frame does not use it up for matching. A
 * step that fails leaves its reason in m_failure; Run clears that at its start, so PrintEnd must
 * be called before another Run to report it.
 */
#include "sim/orvalishost/HostScript.h"

#include "platform/hostlink/FieldTrace.h"
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/WireProtocol.h"
#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"
#include "sim/orvalishost/PacketFromFields.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace tvx::sim {

namespace {

// The steady clock does not jump when the system time is set, but its values mean something only
// as differences, here from m_start.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Spaces may stand anywhere: "0A ff" and "0Aff" both give two bytes. An odd number of digits is
// refused before anything is appended, and an empty text gives no bytes and succeeds.
bool parseHex(const std::string& text, std::vector<std::byte>& bytes) {
    std::string digits;
    for (const char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    if (digits.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = digits.substr(i, 2);
        const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
        // strtoul stops at the first character it cannot use, so for "0g" the end points at the g
        // and the pair is refused.
        if (*end != '\0') {
            return false;
        }
        bytes.push_back(static_cast<std::byte>(v));
    }
    return true;
}

// "command-nowait" is "command" without the wait for a completion code; likewise "projector" and "cal".
std::string withoutNoWait(const std::string& step) {
    const std::string suffix = "-nowait";
    // The strict comparison of the sizes leaves a bare "-nowait" as it is instead of turning it
    // into an empty step.
    const bool nowait =
        step.size() > suffix.size() && step.compare(step.size() - suffix.size(), suffix.size(), suffix) == 0;
    return nowait ? step.substr(0, step.size() - suffix.size()) : step;
}

// A command's text: as it stands, or a JSON string ("..." with \" \\ \n \t escapes).
std::string commandText(const std::string& text) {
    // Both quotes are needed for the quoted form; a single quote character is too short for it and
    // stays plain text.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return text;
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        // The last character is the closing quote, and i + 2 < size keeps an escape from taking
        // it. In "a\" the backslash stands just before that quote, so it is kept as a character.
        if (text[i] == '\\' && i + 2 < text.size()) {
            const char e = text[++i];
            // Any other escaped character stands for itself, which covers the quote and the
            // backslash.
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A value that is no array of three becomes a default Vector without an error, but three elements
// that are not numbers throw from get, which Run reports as a bad line.
Vector vectorOf(const nlohmann::json& value) {
    return value.is_array() && value.size() == 3
               ? Vector(value[0].get<double>(), value[1].get<double>(), value[2].get<double>())
               : Vector();
}

// {"plies":[{"name":..,"points":[{"name":..,"position":[x,y,z],"normal":[x,y,z]}]}]}; the normal may
// be left out. Throws nlohmann's errors on another form.
std::unique_ptr<OVIPProjector> projectorOf(const std::string& text) {
    const nlohmann::json json = nlohmann::json::parse(text);
    auto packet = std::make_unique<OVIPProjector>();
    // at throws when "plies" is missing, while names and points fall back to empty ones. Each ply
    // and point stays in a unique_ptr until it is added, so an error thrown midway frees the
    // unfinished ones.
    for (const nlohmann::json& plyJson : json.at("plies")) {
        auto ply = std::make_unique<ProjectorPoints>();
        ply->name = CString(plyJson.value("name", std::string()));
        for (const nlohmann::json& pointJson : plyJson.value("points", nlohmann::json::array())) {
            auto point = std::make_unique<ProjectorPointAndNormal>();
            point->name = CString(pointJson.value("name", std::string()));
            point->position = vectorOf(pointJson.value("position", nlohmann::json()));
            // SetNormal is called only for a given normal, so a point without one stays as it was
            // constructed instead of getting a default vector.
            if (pointJson.contains("normal")) {
                point->SetNormal(vectorOf(pointJson.at("normal")));
            }
            ply->points.Add(point.release());
        }
        packet->items.Add(ply.release());
    }
    return packet;
}

// {"tools":[{"name":..,"points":[{"name":..,"position":[x,y,z],"flags":n}]}]}.
std::unique_ptr<OVIPProjectorCAL> calibrationOf(const std::string& text) {
    // Built like the projector packet, with the same handling of missing keys: "tools" is
    // required, and flags left out count as 0.
    const nlohmann::json json = nlohmann::json::parse(text);
    auto packet = std::make_unique<OVIPProjectorCAL>();
    for (const nlohmann::json& toolJson : json.at("tools")) {
        auto tool = std::make_unique<ProjectorToolCal>();
        tool->name = CString(toolJson.value("name", std::string()));
        for (const nlohmann::json& pointJson : toolJson.value("points", nlohmann::json::array())) {
            auto point = std::make_unique<ProjectorToolCalPoint>();
            point->name = CString(pointJson.value("name", std::string()));
            point->position = vectorOf(pointJson.value("position", nlohmann::json()));
            point->flags = pointJson.value("flags", 0);
            tool->points.Add(point.release());
        }
        packet->AppendToolCals(tool.release());
    }
    return packet;
}

} // namespace

// Gives the fields of a frame as JSON, or nothing when the frame has no class, is shorter than its
// header or does not decode. Flush then prints the line without "fields".
std::optional<std::string> FieldsOf(const HostFrame& frame) {
    if (frame.className.empty() || frame.bytes.size() < hostlink::kFrameHeaderBytes) {
        return std::nullopt;
    }
    // The trace is not passed to DecodePacket, yet holds the fields afterwards, so it has to exist
    // before the decoding starts and live until Json is read.
    const hostlink::FieldTrace trace;
    std::string error;
    // The size check above makes this start valid; a frame that is just a header gives an empty
    // payload.
    const std::vector<std::byte> payload(frame.bytes.begin() + hostlink::kFrameHeaderBytes,
                                         frame.bytes.end());
    if (!hostlink::DecodePacket(payload, error)) {
        return std::nullopt;
    }
    return trace.Json();
}

// The child and the transcript may be null: a script can run against an instrument it did not
// start, and without a second copy of the output. The start time taken here is the zero of every
// "t".
HostScript::HostScript(OrvalisHost& host, ChildProgram* child, Millis timeout, std::FILE* transcript)
    : m_host(host), m_child(child), m_timeout(timeout), m_transcript(transcript), m_start(nowMs()) {}

void HostScript::PrintEvent(const std::string& json) {
    // A sink takes the events over completely: neither standard output nor the transcript gets
    // them.
    if (m_eventSink) {
        m_eventSink(json);
        return;
    }
    std::printf("%s\n", json.c_str());
    // Flushed line by line so that a reader on a pipe sees an event when it happens, not when the
    // buffer fills.
    std::fflush(stdout);
    if (m_transcript != nullptr) {
        std::fprintf(m_transcript, "%s\n", json.c_str());
    }
}

// Works on a copy of the host's frames and goes on from m_printed, so repeated calls print each
// frame once and in order, however many came in between.
void HostScript::Flush() {
    const std::vector<HostFrame> frames = m_host.Frames();
    for (; m_printed < frames.size(); ++m_printed) {
        const HostFrame& frame = frames[m_printed];
        if (m_framePrinter) {
            // The printer has three answers: nothing leaves the frame to the standard line below,
            // an empty text suppresses the frame, and any other text is printed in its place.
            if (const std::optional<std::string> own = m_framePrinter(frame, nowMs() - m_start)) {
                if (!own->empty()) {
                    PrintEvent(*own);
                }
                continue;
            }
        }
        JsonObject line(JsonObject::Spacing::Compact);
        // This is the time of printing, not of arrival: frames that came during a long wait may
        // all show the time of the flush after it.
        line.signedInteger("t", nowMs() - m_start);
        if (frame.className.empty()) {
            line.text("event", "malformed");
        }
        line.text("dir", frame.direction == HostFrame::Direction::received ? "recv" : "send")
            .integer("req", frame.requestId)
            .text("class", frame.className.c_str())
            .text("bytes", tvx::HexText(frame.bytes).c_str());
        if (const std::optional<std::string> fields = FieldsOf(frame)) {
            line.raw("fields", *fields);
        }
        PrintEvent(line.close());
    }
    // A wait of 0 ms only asks for the state. Coming after the loop, the closed event follows the
    // frames already copied, and the flag keeps it to one.
    if (!m_closedPrinted && m_host.WaitForClosed(Millis(0))) {
        m_closedPrinted = true;
        PrintEvent(JsonObject(JsonObject::Spacing::Compact).text("event", "closed").close());
    }
}

// Looks from m_expectFrom on, so a frame that came before this step can still match. A hit at
// index 4 moves the start to 5: two expects of one class need two frames, and frames passed over
// are not matched later. A time-out leaves the start where it was.
bool HostScript::expect(const std::string& className, Millis timeout) {
    const std::optional<std::size_t> index = m_host.WaitForReceived(className, m_expectFrom, timeout);
    if (index) {
        m_expectFrom = *index + 1;
    }
    return index.has_value();
}

// Lists the classes the instrument sent from that index on, for the "came" part of a failure;
// frames sent by the host are left out.
std::string HostScript::receivedSince(std::size_t from) const {
    std::string came;
    const std::vector<HostFrame> frames = m_host.Frames();
    for (std::size_t i = from; i < frames.size(); ++i) {
        if (frames[i].direction == HostFrame::Direction::received) {
            came += (came.empty() ? "" : ", ") +
                    (frames[i].className.empty() ? "a malformed frame" : frames[i].className);
        }
    }
    return came.empty() ? "nothing" : came;
}

// Returns false so that a step can be written as "condition || failed(...)": the reason is stored
// only when the condition did not hold.
bool HostScript::failed(std::string expected, std::string came, std::string cause) {
    m_failure = {std::move(expected), std::move(came), std::move(cause)};
    return false;
}

// Asks from the most telling cause to the least. An ended program also loses its connection, so
// its exit status has to be asked for first. All the waits are 0 ms, as the step has already used
// up its time.
std::string HostScript::waitCause() const {
    if (const std::optional<int> status = m_child != nullptr ? m_child->WaitExit(Millis(0)) : std::nullopt) {
        return "the instrument program ended with status " + std::to_string(*status);
    }
    if (m_host.WaitForClosed(Millis(0))) {
        return "the instrument's connection closed";
    }
    return m_host.Logons() == 0 ? "time-out, no instrument logged on" : "time-out";
}

// Marks the line itself as wrong, which lets the caller tell a script error from a step that was
// carried out and did not hold; Run returns false for both.
bool HostScript::badStep(bool& badLine, std::string expected, std::string came) {
    badLine = true;
    return failed(std::move(expected), std::move(came));
}

bool HostScript::Run(const std::string& line, bool& badLine) {
    badLine = false;
    m_failure = {};
    // Taken before anything is sent, so an answer that arrives at once still counts as received
    // during this step.
    const std::size_t stepStart = m_host.Frames().size();
    const std::string within = " within " + std::to_string(m_timeout.count()) + " ms";
    std::istringstream in(line);
    std::string step;
    in >> step;
    std::string rest;
    // Skips the blanks after the step's word and takes the rest whole, since command texts and
    // JSON contain spaces.
    std::getline(in >> std::ws, rest);
    const auto millis = [&](Millis fallback) {
        return rest.empty() ? fallback : Millis(std::strtoll(rest.c_str(), nullptr, 10));
    };
    bool ok = true;
    if (step == "logon") {
        // Waits for the host's own OVIPSocketReady, its answer in the logon, rather than for a
        // frame from the instrument. The test has no starting index, so it also holds when the
        // logon happened before this step.
        const bool ready = m_host.WaitFor(
            [](const std::vector<HostFrame>& frames) {
                for (const HostFrame& frame : frames) {
                    if (frame.direction == HostFrame::Direction::sent &&
                        frame.className == "OVIPSocketReady") {
                        return true;
                    }
                }
                return false;
            },
            m_timeout);
        ok = ready || failed("the instrument's logon (OVIPSocketReady sent)" + within,
                             receivedSince(stepStart), waitCause());
    } else if (step == "signon") {
        // In "signon 7 Coll 0 48 Lusko" the id is 7, the collection Coll, the index 0 and the
        // value 48. The name is the rest of the line and may hold spaces; the collection ends at
        // the first blank and cannot.
        std::istringstream fields(rest);
        unsigned id = 0, index = 0;
        double value = 0.0;
        std::string collection, name;
        fields >> id >> collection >> index >> value >> std::ws;
        std::getline(fields, name);
        if (!fields && name.empty()) {
            return badStep(badLine, "signon ID COLLECTION INDEX VALUE NAME", line);
        }
        ok = m_host.Send(OVIPSignOn(static_cast<WORD>(id), CString(collection), static_cast<WORD>(index),
                                    value, CString(name))) != 0;
    } else if (const std::string kind = withoutNoWait(step);
               kind == "command" || kind == "projector" || kind == "cal") {
        std::unique_ptr<CObject> packet;
        try {
            if (kind == "command") {
                auto command = std::make_unique<OVIPCommand>();
                command->command = CString(commandText(rest));
                packet = std::move(command);
            } else if (kind == "projector") {
                packet = projectorOf(rest);
            } else {
                packet = calibrationOf(rest);
            }
        } catch (const nlohmann::json::exception& e) {
            return badStep(badLine, kind + " with its packet's fields as JSON", e.what());
        }
        const std::uint32_t id = m_host.Send(*packet);
        if (kind != step) {
            // A request the instrument answers without a completion code: sent, not awaited.
            ok = id != 0;
        } else {
            // An id of 0 means the packet was not sent, so there is no request to wait for.
            const std::optional<int> code = id != 0 ? m_host.WaitForCompleted(id, m_timeout) : std::nullopt;
            // Prints the frames of the exchange first, so that the completed event follows them in
            // the output.
            Flush();
            if (code) {
                PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                               .text("event", "completed")
                               .integer("req", id)
                               .signedInteger("code", *code)
                               .close());
            }
            // Any code satisfies the step, also one by which the instrument reports a failure;
            // only a missing code fails it.
            ok = code.has_value() || failed("OVIPProcessCompleted for request " + std::to_string(id) + within,
                                            receivedSince(stepStart),
                                            id != 0 ? waitCause() : "no instrument connection to send it on");
        }
    } else if (step == "send") {
        std::istringstream fields(rest);
        std::string className;
        fields >> className >> std::ws;
        std::string json;
        std::getline(fields, json);
        std::string error;
        // PacketFromFields gives null with its reason in error for a class or fields it cannot
        // use, which makes this a bad line. The step ends with the sending; an answer needs an
        // expect after it.
        const std::unique_ptr<CObject> packet = PacketFromFields(className, json, error);
        if (!packet) {
            return badStep(badLine, "send CLASS FIELDS", error);
        }
        ok = m_host.Send(*packet) != 0;
    } else if (step == "raw" || step == "raw-frame") {
        std::vector<std::byte> bytes;
        if (!parseHex(rest, bytes)) {
            return badStep(badLine, step + " HEX", rest);
        }
        // "raw" sends the bytes just as written, header included, so that broken frames can be
        // tried; "raw-frame" gives them a header through FramePayload first.
        ok = m_host.SendRaw(step == "raw" ? bytes : hostlink::FramePayload(0, bytes));
    } else if (step == "expect") {
        std::istringstream fields(rest);
        std::string className;
        long long ms = m_timeout.count();
        // Without a number on the line the second extraction is already at the end of the text and
        // leaves ms at the default time-out.
        fields >> className >> ms;
        // A failure lists what came from where the search began, not from this step's start, so
        // earlier frames that did not match are named too.
        const std::size_t from = m_expectFrom;
        ok = expect(className, Millis(ms)) ||
             failed(className + " within " + std::to_string(ms) + " ms", receivedSince(from), waitCause());
    } else if (step == "expect-none") {
        // Only frames arriving while this step sleeps count against it; earlier ones are ignored,
        // and without a number there is practically no time for any to come.
        const std::size_t before = m_host.Frames().size();
        std::this_thread::sleep_for(millis(Millis(0)));
        const std::vector<HostFrame> frames = m_host.Frames();
        for (std::size_t i = before; i < frames.size(); ++i) {
            ok = ok && frames[i].direction != HostFrame::Direction::received;
        }
        ok = ok || failed("nothing from the instrument", receivedSince(before));
    } else if (step == "wait") {
        std::this_thread::sleep_for(millis(Millis(0)));
    } else if (step == "close") {
        m_host.CloseConnection();
        // Closing is not taken as done until the host reports it, so the next step does not meet a
        // connection half shut.
        ok = m_host.WaitForClosed(m_timeout) ||
             failed("the connection closed" + within, receivedSince(stepStart), "time-out");
    } else if (step == "wait-exit") {
        // Without a child there is nothing to wait for: the step fails at once, and its cause says
        // that no program was started.
        const std::optional<int> status = m_child != nullptr ? m_child->WaitExit(m_timeout) : std::nullopt;
        Flush();
        if (status) {
            PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                           .text("event", "exit")
                           .signedInteger("code", *status)
                           .close());
        }
        ok = status.has_value() || failed("the program's exit" + within, receivedSince(stepStart),
                                          m_child != nullptr ? "time-out" : "no program was started");
    } else {
        return badStep(badLine,
                       "one of logon, signon, command, projector, cal, send, raw, raw-frame, expect, "
                       "expect-none, wait, close, wait-exit",
                       step);
    }
    // Steps that already flushed find nothing new to print unless more frames have come; the
    // others depend on this call. Bad lines have returned before it.
    Flush();
    // signon, send, raw and the -nowait steps only set ok to false when the host could not send,
    // without a reason of their own. It is filled in here, so that PrintEnd has one for every
    // failed step.
    if (!ok && m_failure.expected.empty()) {
        failed("the packet sent", "the connection did not take it",
               m_host.WaitForClosed(Millis(0)) ? "the instrument's connection closed"
                                               : "no instrument connection to send it on");
    }
    return ok;
}

// A failedStep of 0 stands for none and is printed as null. The expected and came texts are added
// only when a reason is stored, and the cause is not part of this line.
void HostScript::PrintEnd(bool ok, int failedStep) {
    Flush();
    JsonObject end(JsonObject::Spacing::Compact);
    end.text("event", "end").boolean("ok", ok);
    if (failedStep > 0) {
        end.signedInteger("failedStep", failedStep);
        if (!m_failure.expected.empty()) {
            end.text("expected", m_failure.expected.c_str()).text("came", m_failure.came.c_str());
        }
    } else {
        end.raw("failedStep", "null");
    }
    PrintEvent(end.close());
}

} // namespace tvx::sim
