/*
 * Runs the commands of a simulated projector bus and reports them as JSON lines. Run looks up the
 * first word, calls its handler, prints the port events that are waiting and then writes one
 * result line from the returned Outcome. The raw transfers (transact, read, write) take the bus
 * mutex, make one port call, save the error code and release the mutex before they show anything.
 * The param commands share m_parameters, which lasts from one command to the next and is also
 * filled by a read of the parameter block. Wrong usage throws UsageError and gives no result line,
 * while a failed operation comes back as an Outcome with a Windows error code.
 */
#include "tools/kst-projector-sim/ToolSession.h"

#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"
#include "sim/projector/PortEventJson.h"
#include "tools/kst-projector-sim/CommandWords.h"
#include "tools/kst-projector-sim/RecordFields.h"

#include <algorithm>
#include <filesystem>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>

namespace KstProjectorSim {

namespace {

using namespace Sim::Projector;

constexpr DWORD busWaitMs = 1000;
// Used by transact when TIMEOUTMS is left out, and by read and write, which have no timeout
// argument of their own.
constexpr DWORD defaultTimeoutMs = 100;

// The counts include the command word itself, so "read ADDR DSP BYTES" is checked with 4 and 4.
// Callers index words without further tests once this has passed, so the limits must match the
// indexes they use.
void Expect(const std::vector<std::string>& words, std::size_t least, std::size_t most, const char* form) {
    if (words.size() < least || words.size() > most) {
        throw UsageError(std::string("usage: ") + form);
    }
}

// The limit of 127 keeps bit 7 clear. The raw transfers set that bit themselves with address |
// 0x80, so address 5 goes to the port as 0x85.
BYTE Address(const std::string& word) {
    return static_cast<BYTE>(ParseNumber(word, 127));
}

// The prefix is required, not optional: SimFault relies on it to tell a DSP address from a command
// byte. The limit 0xFFFFFF allows 24 bits.
DWORD DspAddress(const std::string& word) {
    if (!word.starts_with("0x")) {
        throw UsageError("a DSP address is written 0x...: " + word);
    }
    return static_cast<DWORD>(ParseNumber(word, 0xFFFFFF));
}

// The fields stay empty, so such a result line holds only event, command, ok and lastError.
Outcome Failed(DWORD error) {
    return {false, error, {}};
}

// A scripting call's outcome: it fails only when no device has the address or the value does not fit.
Outcome Scripted(bool done) {
    return done ? Outcome{} : Failed(ERROR_INVALID_PARAMETER);
}

// A phase without a case of its own reads as idle, so a new SearchPhase value would show as idle
// until it gets a case here.
const char* PhaseName(SearchPhase phase) {
    switch (phase) {
    case SearchPhase::Settling:
        return "settling";
    case SearchPhase::Finished:
        return "finished";
    case SearchPhase::Continuous:
        return "continuous";
    default:
        return "idle";
    }
}

// The keys are the words typed after the address in "sim fault". The usage text in SimFault
// repeats them, so the two must change together.
const std::map<std::string, FaultKind> faultKinds{
    {"no-answer", FaultKind::NoAnswer},
    {"damaged", FaultKind::Damaged},
    {"nak", FaultKind::Refused},
    {"decode", FaultKind::Decode},
};

// The JSON writer is chosen at compile time from the type the variant holds. The last branch takes
// whatever is left as text, so a new alternative without c_str() stops the build here.
void Append(tvx::JsonObject& json, const std::string& key, const FieldValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::uint64_t>) {
                json.integer(key.c_str(), v);
            } else if constexpr (std::is_same_v<T, double>) {
                json.number(key.c_str(), v);
            } else if constexpr (std::is_same_v<T, bool>) {
                json.boolean(key.c_str(), v);
            } else {
                json.text(key.c_str(), v.c_str());
            }
        },
        value);
}

} // namespace

// The members are already built when the body runs, in the order the header declares them: clock,
// port, mutex handle, holder. Each needs the ones before it, so that order must be kept.
ToolSession::ToolSession(std::ostream& out) : m_out(out) {
    m_port.TakeEvents(); // the holder's look-up of the mutex is no command's
}

// Splits the spec at its first two colons. In "5:300:ABC" they stand at 1 and 5, so the firmware
// is the 5 - 1 - 1 = 3 characters from position 2, "300", and the rest is the serial "ABC". With
// no colon the whole text is the address.
void ToolSession::AddDevice(const std::string& spec) {
    const std::size_t first = spec.find(':');
    const std::size_t second = first == std::string::npos ? first : spec.find(':', first + 1);
    const BYTE address = Address(spec.substr(0, first));
    // A device without a firmware part gets 216. With one colon only, second is npos and the
    // computed length is huge, which substr cuts at the end of the string.
    const unsigned firmware =
        first == std::string::npos
            ? 216
            : static_cast<unsigned>(ParseNumber(spec.substr(first + 1, second - first - 1), 0xFFFF));
    const std::string serial = second == std::string::npos ? "" : spec.substr(second + 1);
    // The length is tested first, so a serial of more than 8 characters adds no device.
    if (serial.size() > 8 || !m_port.AddDevice(address, firmware, serial)) {
        throw UsageError("bad or repeated device: " + spec);
    }
}

// An unknown first word throws before anything runs. An exception from a handler also passes
// straight through, which skips both the event lines and the result line.
bool ToolSession::Run(const Words& words) {
    if (words.empty()) {
        throw UsageError("empty command");
    }
    // The result line repeats the command with single spaces between the words, whatever spacing
    // it was typed with.
    std::string command;
    for (const std::string& word : words) {
        command += (command.empty() ? "" : " ") + word;
    }
    using Handler = Outcome (ToolSession::*)(const Words&);
    static const std::map<std::string, Handler> handlers{
        {"transact", &ToolSession::Transact}, {"read", &ToolSession::Read},
        {"write", &ToolSession::Write},       {"param", &ToolSession::Parameters},
        {"sim", &ToolSession::Simulation},
    };
    // These names are only checked here; Library and Device choose the operation. A command added
    // there must be added to this set too, or Run rejects it as unknown.
    static const std::set<std::string> library{
        "detect",    "open",      "close", "info",    "status",     "status-ex",  "remote", "tracking",
        "mainboard", "checksums", "table", "dump",    "track",      "track-poll", "stop",   "reset",
        "watchdog",  "firmware",  "frame", "version", "trajectory", "text",
    };
    const auto handler = handlers.find(words[0]);
    if (handler == handlers.end() && !library.contains(words[0])) {
        throw UsageError("unknown command: " + words[0]);
    }
    // Events are printed after the handler returns and before the result. Lines a handler writes
    // itself, such as the points of "sim frame", therefore come ahead of the events printed here.
    const Outcome outcome = handler != handlers.end() ? (this->*handler->second)(words) : Library(words);
    PrintEvents();
    tvx::JsonObject json;
    json.text("event", "result").text("command", command.c_str());
    json.boolean("ok", outcome.ok).integer("lastError", outcome.lastError);
    // Fields appear in the order in which the handler added them.
    for (const auto& [key, value] : outcome.fields) {
        Append(json, key, value);
    }
    m_out << json.close() << '\n';
    return outcome.ok;
}

// Each waiting event is printed, but only an event without a call supplies a violation text. Once
// m_firstViolation holds one it is not overwritten, so later violations show in the output alone.
void ToolSession::PrintEvents() {
    for (const PortEvent& event : m_port.TakeEvents()) {
        if (!event.call && !m_firstViolation) {
            m_firstViolation = event.violation;
        }
        m_out << Sim::Projector::PortEventLine(event) << '\n';
    }
}

// On true the caller owns the mutex and must call ReleaseBus on every path that follows. On false
// there is nothing to release, and the callers read GetLastError at once.
bool ToolSession::AcquireBus() {
    return m_port.GetMutex() != nullptr && m_holder.Acquire(busWaitMs);
}

void ToolSession::ReleaseBus() {
    ReleaseMutex(m_mutex);
}

// transact ADDR HEX REPLYLENGTH [TIMEOUTMS]: one exchange under the bus mutex, the reply decoded
// after the release into the command's record (when the reply has the record's length).
Outcome ToolSession::Transact(const Words& words) {
    Expect(words, 4, 5, "transact ADDR HEX REPLYLENGTH [TIMEOUTMS]");
    const BYTE address = Address(words[1]);
    const std::vector<BYTE> command = ParseHex(words[2]);
    const DWORD replyLength = static_cast<DWORD>(ParseNumber(words[3], 0xFFFF));
    const DWORD timeoutMs =
        words.size() > 4 ? static_cast<DWORD>(ParseNumber(words[4], 0xFFFFFFFF)) : defaultTimeoutMs;
    if (command.empty()) {
        throw UsageError("transact needs at least one byte");
    }
    if (!AcquireBus()) {
        return Failed(GetLastError());
    }
    std::vector<BYTE> reply(replyLength);
    // The reply arrives still encoded and is kept in a local buffer, so the mutex can be given
    // back before DecodeReply works on it.
    const BOOL sent = m_port.Transact(address | 0x80, command.data(), static_cast<DWORD>(command.size()),
                                      reply.data(), replyLength, timeoutMs, 0, 0);
    // Read before the release, because ReleaseMutex is an API call of its own and may change the
    // last error. Read and Write keep the same order.
    const DWORD sendError = GetLastError();
    ReleaseBus();
    if (!sent) {
        return Failed(sendError);
    }
    const std::unique_ptr<DecodedRecord> record = CommandRecord(command[0], replyLength);
    // Takes the decoded bytes when the command has no record of this length. CommandRecord returns
    // a record only when its length is replyLength, so the decoded bytes fit either destination.
    std::vector<BYTE> plain(replyLength);
    BYTE* destination = record != nullptr ? record->Data() : plain.data();
    // A reply that arrived but cannot be decoded still fails the command, with the error of the
    // decoding and not of the exchange.
    if (!m_port.DecodeReply(reply.data(), replyLength, destination)) {
        return Failed(GetLastError());
    }
    Outcome outcome{true, 0, {{"reply", tvx::HexText(std::span(destination, replyLength))}}};
    if (record != nullptr) {
        record->Describe(outcome.fields);
    }
    return outcome;
}

// read ADDR DSP BYTES: the block read of the projector library (words = BYTES / 3 - 2) into the
// block's record; a read of the parameter set becomes the working parameter set.
Outcome ToolSession::Read(const Words& words) {
    Expect(words, 4, 4, "read ADDR DSP BYTES");
    const BYTE address = Address(words[1]);
    const DWORD dsp = DspAddress(words[2]);
    const DWORD bytes = static_cast<DWORD>(ParseNumber(words[3], 0xFFFF));
    // The word count bytes / 3 - 2 is unsigned. 24 bytes give 8 - 2 = 6 words and 6 bytes give 0,
    // but 5 bytes would give 1 - 2, which wraps to 0xFFFFFFFF.
    if (bytes < 6) {
        throw UsageError("a block read needs at least 6 bytes");
    }
    if (!AcquireBus()) {
        return Failed(GetLastError());
    }
    // Needs no null check, unlike the record in Transact: an address or length that matches no
    // known block gives a bare block of the same size.
    const std::unique_ptr<DecodedRecord> record = BlockRecord(dsp, bytes);
    DWORD done = 0;
    const BOOL read =
        m_port.ReadMemory(address | 0x80, dsp, record->Data(), bytes / 3 - 2, defaultTimeoutMs, 1000, &done);
    const DWORD error = GetLastError();
    ReleaseBus();
    if (!read) {
        return Failed(error);
    }
    // Address and length must both match, since a shorter read at the same address would leave
    // part of the set unfilled. The emplace replaces an earlier working set, including changes
    // that were not saved.
    if (dsp == Quorix::Device::Projector::CParameter::kDspAddress &&
        bytes == Quorix::Device::Projector::CParameter::kLength) {
        std::copy_n(record->Data(), bytes, m_parameters.emplace().GetData());
    }
    Outcome outcome;
    record->Describe(outcome.fields);
    outcome.fields.emplace_back("data", tvx::HexText(std::span(record->Data(), bytes)));
    return outcome;
}

// param defaults FW | show | set KEY=VALUE... | save FILE | load FILE, on the working parameter set.
Outcome ToolSession::Parameters(const Words& words) {
    const char* form = "param defaults FW|show|set KEY=VALUE...|save FILE|load FILE|get|write";
    // The limit of 64 words leaves room for 62 KEY=VALUE pairs after "param set".
    Expect(words, 2, 64, form);
    const std::string& what = words[1];
    // Handled before the test for a working set, because get is one of the ways to create one.
    // Both need an opened projector, which the other subcommands do not.
    if (what == "get" || what == "write") {
        Expect(words, 2, 2, "param get|write");
        return what == "get" ? ParameterGet() : ParameterWrite();
    }
    // Unknown words are refused before the working set is looked at, so a misspelt subcommand is a
    // usage error even when there is no set yet.
    if (what != "defaults" && what != "show" && what != "set" && what != "save" && what != "load") {
        throw UsageError(std::string("usage: ") + form);
    }
    // Creates the working set or replaces the present one. Every other subcommand below needs an
    // existing set, load included.
    if (what == "defaults") {
        Expect(words, 3, 3, "param defaults FW");
        m_parameters.emplace().SetDefaults(static_cast<DWORD>(ParseNumber(words[2], 0xFFFF)));
    } else if (!m_parameters) {
        return Failed(ERROR_INVALID_PARAMETER); // no working parameter set yet
    } else if (what == "set") {
        Expect(words, 3, 64, "param set KEY=VALUE...");
        for (std::size_t i = 2; i < words.size(); ++i) {
            // Splits at the first equals sign, so a value may contain further ones.
            const std::size_t equals = words[i].find('=');
            if (equals == std::string::npos) {
                throw UsageError("param set takes KEY=VALUE: " + words[i]);
            }
            // Pairs are applied from left to right and are not rolled back. If the second of three
            // is refused, the first stays set and the third is not tried.
            if (!SetParameterByName(*m_parameters, words[i].substr(0, equals), words[i].substr(equals + 1))) {
                return Failed(ERROR_INVALID_PARAMETER);
            }
        }
    } else if (what == "save" || what == "load") {
        Expect(words, 3, 3, form);
        const std::u16string path = tvx::Utf8ToUtf16(words[2]);
        if (what == "save" ? !m_parameters->Save(path.c_str()) : !m_parameters->Load(path.c_str())) {
            return Failed(GetLastError());
        }
        std::error_code error;
        // Measured after the save or load. If the size cannot be read, bytes shows 0 and the
        // command still succeeds.
        const auto size = std::filesystem::file_size(words[2], error);
        Outcome outcome;
        outcome.fields.emplace_back("bytes", std::uint64_t{error ? 0 : size});
        DescribeParameterSet(*m_parameters, outcome.fields);
        return outcome;
    }
    // Reached by defaults, show and set, which all report the whole set as it now stands.
    Outcome outcome;
    DescribeParameterSet(*m_parameters, outcome.fields);
    return outcome;
}

// write ADDR DSP HEX: whole 24-bit words, stored from the block's word 4 on.
Outcome ToolSession::Write(const Words& words) {
    Expect(words, 4, 4, "write ADDR DSP HEX");
    const BYTE address = Address(words[1]);
    const DWORD dsp = DspAddress(words[2]);
    const std::vector<BYTE> data = ParseHex(words[3]);
    // Three bytes make one word, so 6 bytes are written as 2 words. The division by 3 below would
    // drop a remainder, which is why other lengths are refused.
    if (data.empty() || data.size() % 3 != 0) {
        throw UsageError("write takes whole 24-bit words (6 hexadecimal digits each)");
    }
    if (!AcquireBus()) {
        return Failed(GetLastError());
    }
    DWORD done = 0;
    const BOOL written = m_port.WriteMemory(
        address | 0x80, dsp, data.data(), static_cast<DWORD>(data.size() / 3), defaultTimeoutMs, 2000, &done);
    const DWORD error = GetLastError();
    ReleaseBus();
    // The count shown is the one WriteMemory left in done, not the one worked out from the input.
    return written ? Outcome{true, 0, {{"wordCount", std::uint64_t{done}}}} : Failed(error);
}

// Only hold-mutex has no address, so it is handled before the shared check for at least three
// words and the parsing of words[2]. The other branches can use address directly. A false return
// from a scripting call becomes ERROR_INVALID_PARAMETER through Scripted.
Outcome ToolSession::Simulation(const Words& words) {
    Expect(words, 2, 64, "sim SUBCOMMAND ...");
    const std::string& what = words[1];
    if (what == "hold-mutex") {
        Expect(words, 3, 3, "sim hold-mutex MS");
        m_holder.Hold(ParseNumber(words[2], 0xFFFFFFFF));
        return {};
    }
    Expect(words, 3, 64, "sim SUBCOMMAND ADDR ...");
    const BYTE address = Address(words[2]);
    if (what == "not-ready") {
        Expect(words, 4, 4, "sim not-ready ADDR N");
        return Scripted(m_port.NotReady(address, static_cast<unsigned>(ParseNumber(words[3], 0xFFFF))));
    }
    if (what == "fault") {
        return SimFault(words);
    }
    if (what == "key") {
        Expect(words, 5, 6, "sim key ADDR KEY FOCUS [COUNT]");
        const unsigned count = words.size() > 5 ? static_cast<unsigned>(ParseNumber(words[5], 0xFFFF)) : 1;
        return Scripted(m_port.Key(address, static_cast<BYTE>(ParseNumber(words[3], 0xFF)),
                                   static_cast<BYTE>(ParseNumber(words[4], 0xFF)), count));
    }
    if (what == "target") {
        Expect(words, 5, 5, "sim target ADDR PHI THETA");
        return Scripted(m_port.Target(address, ParseDecimal(words[3]), ParseDecimal(words[4])));
    }
    if (what == "word") {
        Expect(words, 6, 6, "sim word ADDR DSP INDEX VALUE");
        return Scripted(m_port.Word(address, DspAddress(words[3]),
                                    static_cast<DWORD>(ParseNumber(words[4], 0xFFFF)),
                                    static_cast<std::uint32_t>(ParseNumber(words[5], 0xFFFFFF))));
    }
    if (what == "image") {
        Expect(words, 5, 5, "sim image ADDR DSP FILE");
        std::ifstream file(words[4], std::ios::binary);
        if (!file) {
            return Failed(ERROR_FILE_NOT_FOUND);
        }
        // Reading stops at 0x10000 bytes, one more than the largest block. An overlong file thus
        // reaches Image with a size that is still too large, instead of being cut to one that
        // fits.
        std::vector<BYTE> image;
        char byte = 0;
        while (image.size() <= 0xFFFF && file.get(byte)) { // no block is larger; a longer file is refused
            image.push_back(static_cast<BYTE>(byte));
        }
        return Scripted(m_port.Image(address, DspAddress(words[3]), image));
    }
    if (what == "set") {
        Expect(words, 4, 64, "sim set ADDR KEY=VALUE...");
        // Earlier pairs stay applied when a later one is refused or is malformed, as each is
        // parsed and set before the next is looked at.
        for (std::size_t i = 3; i < words.size(); ++i) {
            const std::size_t equals = words[i].find('=');
            if (equals == std::string::npos) {
                throw UsageError("sim set takes KEY=VALUE: " + words[i]);
            }
            const std::uint64_t value = ParseNumber(words[i].substr(equals + 1), 0xFFFFFFFF);
            if (!m_port.Set(address, words[i].substr(0, equals), value)) {
                return Failed(ERROR_INVALID_PARAMETER);
            }
        }
        return {};
    }
    if (what == "state") {
        Expect(words, 3, 3, "sim state ADDR");
        return SimState(address);
    }
    if (what == "frame") {
        Expect(words, 3, 3, "sim frame ADDR");
        return SimFrame(address);
    }
    throw UsageError("unknown sim command: " + what);
}

// sim fault ADDR no-answer|damaged|nak|decode CMD|DSP [COUNT]: CMD a hexadecimal byte, DSP 0x...
Outcome ToolSession::SimFault(const Words& words) {
    const char* form = "sim fault ADDR no-answer|damaged|nak|decode CMD|DSP [COUNT]";
    Expect(words, 5, 6, form);
    const auto kind = faultKinds.find(words[3]);
    if (kind == faultKinds.end()) {
        throw UsageError(std::string("usage: ") + form);
    }
    FaultTarget target;
    // The prefix decides what the fault hits: 0x7200 means memory transfers at that DSP address,
    // while 10 means the command byte 0x10.
    target.memory = words[4].starts_with("0x");
    target.value = target.memory ? DspAddress(words[4]) : ParseHexByte(words[4]);
    if (target.memory && kind->second == FaultKind::Decode) {
        throw UsageError("a decode fault hits command replies, not memory transfers");
    }
    // Stays empty when COUNT is left out and is passed on that way, unlike "sim key", where a
    // missing count becomes 1.
    std::optional<unsigned> count;
    if (words.size() > 5) {
        count = static_cast<unsigned>(ParseNumber(words[5], 0xFFFFFFFF));
    }
    return Scripted(m_port.Fault(Address(words[2]), kind->second, target, count));
}

// Inspect hands the device to the lambda and reports whether the address was found. The values are
// copied into a local list, so nothing refers to the device after the call.
Outcome ToolSession::SimState(BYTE address) {
    Fields fields;
    const bool found = m_port.Inspect(address, [&](const SimulatedDevice& d) {
        const DeviceSettings& settings = d.Settings();
        fields = {
            {"address", std::uint64_t{d.Address()}},
            {"firmwareVersion", std::uint64_t{settings.firmware}},
            {"ready", d.Ready()},
            {"notReadyPolls", std::uint64_t{d.NotReadyPolls()}},
            {"watchdog", std::uint64_t{d.Watchdog()}},
            {"projectionActive", d.ProjectionActive()},
            {"search", std::string(PhaseName(d.Phase()))},
            {"remoteReports", std::uint64_t{d.RemoteReportsWaiting()}},
            {"baudDivisor", std::uint64_t{d.BaudDivisor()}},
            {"silent", d.Silent()},
            {"areaErrors", std::uint64_t{d.AreaErrors()}},
        };
        // The search fields, like the download fields below, are added only when the device has
        // such a record. Readers of the result line must allow for their absence.
        if (const auto& search = d.LastSearch()) {
            fields.insert(fields.end(), {{"searchCommand", std::uint64_t{search->command}},
                                         {"searchPhi", search->phi},
                                         {"searchTheta", search->theta},
                                         {"searchRadius", search->radius},
                                         {"searchTimeoutMs", std::uint64_t{search->timeoutMs}}});
        }
        if (const auto& download = d.LastDownload()) {
            fields.insert(fields.end(), {{"downloadPath", tvx::Utf16ToUtf8(download->path)},
                                         {"downloadBytes", std::uint64_t{download->bytes}}});
        }
    });
    return found ? Outcome{true, 0, std::move(fields)} : Failed(ERROR_INVALID_PARAMETER);
}

// sim frame ADDR: the last frame's points, one line each, then its header in the result.
Outcome ToolSession::SimFrame(BYTE address) {
    std::optional<TrajectoryFrame> frame;
    // The order of the two tests matters, since Inspect fills frame before it is examined. An
    // unknown address and a device without a frame give the same error.
    if (!m_port.Inspect(address, [&](const SimulatedDevice& d) { frame = d.LastFrame(); }) || !frame) {
        return Failed(ERROR_INVALID_PARAMETER);
    }
    for (std::size_t i = 0; i < frame->points.size(); ++i) {
        const FramePoint& p = frame->points[i];
        tvx::JsonObject json;
        json.text("event", "point").integer("index", i).number("phi", p.phi).integer("flags", p.flags);
        json.number("theta", p.theta).integer("duration", p.duration);
        m_out << json.close() << '\n';
    }
    // The count equals the number of point lines already written above.
    return {true,
            0,
            {{"frameCommand", std::uint64_t{frame->command}},
             {"timeWord", std::uint64_t{frame->timeWord}},
             {"checksum", std::uint64_t{frame->checksum}},
             {"count", std::uint64_t{frame->points.size()}}}};
}

} // namespace KstProjectorSim
