// The projector library's commands of kst-projector-sim: detection and opening through CControl,
// then the opened CProjector's operations. Records are shown with the fields of the raw commands.
#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"
#include "projector/device/CProjector.h"
#include "projector/tracking/CPoint.h"
#include "tools/kst-projector-sim/CommandWords.h"
#include "tools/kst-projector-sim/RecordFields.h"
#include "tools/kst-projector-sim/ToolSession.h"

#include <cstring>
#include <filesystem>
#include <map>

namespace KstProjectorSim {

namespace {

using namespace Quorix::Device;
using Quorix::Port::CParameterCMD;

// Does the work of Failed in ToolSession.cpp, which sits in an unnamed namespace there and cannot
// be called from here.
Outcome LibraryFailed(DWORD error) {
    return {false, error, {}};
}

// Call it directly after the library call that failed, before any other call can change the last
// error.
Outcome LastFailure() {
    return LibraryFailed(GetLastError());
}

// The wrapped call is the argument and has finished when this body runs, so on FALSE the last
// error is read right behind it.
Outcome Succeeded(BOOL ok) {
    return ok ? Outcome{} : LastFailure();
}

void ExpectLibrary(const std::vector<std::string>& words, std::size_t least, std::size_t most,
                   const char* form) {
    if (words.size() < least || words.size() > most) {
        throw UsageError(std::string("usage: ") + form);
    }
}

// A record handed out by the library, shown as the record its bytes decode to; released here.
template <class Interface> Outcome Shown(Interface* record, std::unique_ptr<DecodedRecord> shown) {
    // The getters report failure by returning null, so the last error is read here for all of them
    // and there is nothing to release.
    if (record == nullptr) {
        return LastFailure();
    }
    // Casts across from the interface to CParameterCMD, through which the record's bytes and their
    // length are read.
    const auto* data = dynamic_cast<const CParameterCMD*>(record);
    // Copies the shorter of the two lengths, so neither buffer is overrun: 54 bytes shown in a
    // record of 51 would copy 51. This must stay ahead of Release, because data points into the
    // library's object.
    std::memcpy(shown->Data(), data->Bytes().data(), std::min(shown->Length(), data->GetDataLength()));
    record->Release();
    Outcome outcome;
    shown->Describe(outcome.fields);
    return outcome;
}

// BlockRecord picks the record by address and length together, so both values of an entry must
// belong to the same block.
struct TableChoice {
    DWORD dsp;
    DWORD length;
};

// Table works out the axis and the getter from the address. A new entry also needs a branch there,
// or it would be fetched as the linearization table of axis 0.
const std::map<std::string, TableChoice> tables{
    {"lin-phi", {Projector::CLinearizationTable::kPhiDspAddress, Projector::CLinearizationTable::kLength}},
    {"lin-theta",
     {Projector::CLinearizationTable::kThetaDspAddress, Projector::CLinearizationTable::kLength}},
    {"state-phi", {Projector::CStateSpaceControl::kPhiDspAddress, Projector::CStateSpaceControl::kLength}},
    {"state-theta",
     {Projector::CStateSpaceControl::kThetaDspAddress, Projector::CStateSpaceControl::kLength}},
    {"geo", {Projector::CGeoCorrection::kDspAddress, Projector::CGeoCorrection::kLength}},
};

} // namespace

// Does nothing when no projector is open, so Open, close and the destructor call it without a
// test. Clearing the pointer keeps a second call from releasing the same object twice.
void ToolSession::CloseProjector() {
    if (m_projector != nullptr) {
        m_projector->Release();
        m_projector = nullptr;
    }
}

// Tests that the bus is free and then sorts the commands by what they need. Detect, open, version
// and close work without an opened projector. The rest reach Device only when m_projector is set,
// which is why Device and the methods it calls use the pointer unchecked.
Outcome ToolSession::Library(const Words& words) {
    // A mutex held by "sim hold-mutex" is given up as the library's 1000 ms wait would see it.
    if (!AcquireBus()) {
        return LastFailure();
    }
    // Given back at once, since this was only a test and the library takes the mutex itself for
    // its transfers.
    ReleaseBus();
    const std::string& what = words[0];
    if (what == "detect") {
        return Detect(words);
    }
    if (what == "open") {
        return Open(words);
    }
    if (what == "version") {
        ExpectLibrary(words, 1, 1, "version");
        DWORD low = 0;
        const DWORD high = m_control.GetVersion(&low);
        return {true, 0, {{"high", std::uint64_t{high}}, {"low", std::uint64_t{low}}}};
    }
    if (what == "close") {
        ExpectLibrary(words, 1, 1, "close");
        // Noted before CloseProjector clears the pointer, so that a close with nothing open can be
        // reported as ERROR_INVALID_HANDLE.
        const bool open = m_projector != nullptr;
        CloseProjector();
        return open ? Outcome{} : LibraryFailed(ERROR_INVALID_HANDLE);
    }
    if (m_projector == nullptr) {
        return LibraryFailed(ERROR_INVALID_HANDLE); // no projector opened
    }
    return Device(words);
}

// detect FIRST COUNT [CAPACITY]: records pre-filled with 0xEE; capacity 0 passes no array.
Outcome ToolSession::Detect(const Words& words) {
    ExpectLibrary(words, 3, 4, "detect FIRST COUNT [CAPACITY]");
    const BYTE first = static_cast<BYTE>(ParseNumber(words[1], 0xFF));
    const BYTE count = static_cast<BYTE>(ParseNumber(words[2], 0xFF));
    const DWORD capacity = words.size() > 3 ? static_cast<DWORD>(ParseNumber(words[3], 255)) : 10;
    std::vector<Projector::DeviceRecord> records(capacity);
    // The fill makes untouched bytes visible: whatever the library leaves unwritten in a record
    // shows as EE in the bytes field.
    std::memset(records.data(), 0xEE, records.size() * sizeof(Projector::DeviceRecord));
    const BYTE found =
        m_control.Detect(first, count, &m_port, capacity == 0 ? nullptr : records.data(), capacity);
    // Saved before the events are printed, as the output may change the last error. Printing them
    // here puts the events ahead of the device lines, and Run then prints only what comes later.
    const DWORD error = GetLastError();
    PrintEvents();
    // Listing stops at the capacity while count keeps the returned number. With 12 found and room
    // for 10, ten device lines are followed by a count of 12.
    for (DWORD i = 0; i < std::min<DWORD>(found, capacity); ++i) {
        std::vector<BYTE> bytes(sizeof(Projector::DeviceRecord));
        std::memcpy(bytes.data(), &records[i], bytes.size());
        WCHAR serial[10];
        std::memcpy(serial, records[i].serialNumber, sizeof serial);
        // The tenth unit is overwritten with a terminator, so at most nine are shown even when the
        // record's text has no end of its own.
        serial[9] = 0;
        // Put together from bytes 1 and 2 with the low byte first, so D8 00 reads as 0x00D8, which
        // is 216.
        const WORD firmware = static_cast<WORD>(bytes[1] | bytes[2] << 8);
        tvx::JsonObject json;
        json.text("event", "device")
            .integer("address", records[i].address)
            .integer("firmwareVersion", firmware);
        json.text("serialNumber", tvx::Utf16ToUtf8(serial).c_str())
            .text("bytes", tvx::HexText(bytes).c_str());
        m_out << json.close() << '\n';
    }
    // Finding no device is a success with a count of 0. Only together with ERROR_INVALID_PARAMETER
    // does it count as a refused call.
    if (found == 0 && error == ERROR_INVALID_PARAMETER) {
        return LibraryFailed(error);
    }
    return {true, 0, {{"count", std::uint64_t{found}}}};
}

// open ADDR: the projector stays open for the following commands.
Outcome ToolSession::Open(const Words& words) {
    ExpectLibrary(words, 2, 2, "open ADDR");
    // The previous projector is released first, so a failed open leaves none open, not the old
    // one.
    CloseProjector();
    // Allows addresses up to 0xFF, where the raw commands stop at 127, so values with bit 7 set
    // also reach the library.
    m_projector = m_control.Open(static_cast<BYTE>(ParseNumber(words[1], 0xFF)), &m_port);
    if (m_projector == nullptr) {
        return LastFailure();
    }
    IProjector& projector = *m_projector;
    // The result carries the same fields as the info command. If GetInfo fails the command fails
    // too, yet the projector stays open for later commands.
    return Shown(projector.GetInfo(TRUE), CommandRecord(0x10, Projector::CInfo::kLength));
}

// Commands that take arguments come first and check their own word count. After the shared
// one-word check only commands without arguments are left, and those that are neither stop nor
// reset go on to Record.
Outcome ToolSession::Device(const Words& words) {
    IProjector& projector = *m_projector;
    const std::string& what = words[0];
    if (what == "info") {
        ExpectLibrary(words, 1, 2, "info [cached]");
        if (words.size() > 1 && words[1] != "cached") {
            throw UsageError("usage: info [cached]");
        }
        return Shown(projector.GetInfo(words.size() > 1 ? TRUE : FALSE), CommandRecord(0x10, 24));
    }
    if (what == "table") {
        return Table(words);
    }
    if (what == "dump") {
        return Dump(words);
    }
    if (what == "track") {
        return Track(words);
    }
    if (what == "track-poll") {
        return TrackPoll(words);
    }
    if (what == "watchdog") {
        ExpectLibrary(words, 2, 2, "watchdog VALUE");
        return Succeeded(projector.WriteControlValue(static_cast<DWORD>(ParseNumber(words[1], 0xFFFFFFFF))));
    }
    if (what == "firmware") {
        ExpectLibrary(words, 2, 2, "firmware FILE");
        return Succeeded(projector.UpdateFirmware(tvx::Utf8ToUtf16(words[1]).c_str()));
    }
    if (what == "trajectory") {
        return Trajectory(words);
    }
    if (what == "text") {
        return Text(words);
    }
    if (what == "frame") {
        ExpectLibrary(words, 2, 2, "frame HEX");
        // SendFrame is called on the concrete class, hence the cast. In its reference form
        // dynamic_cast throws std::bad_cast on a mismatch and does not give null.
        return Succeeded(dynamic_cast<CProjector&>(projector).SendFrame(ParseHex(words[1])));
    }
    ExpectLibrary(words, 1, 1, "COMMAND");
    if (what == "stop") {
        return Succeeded(projector.Stop());
    }
    if (what == "reset") {
        return Succeeded(projector.Reset());
    }
    return Record(words);
}

// status, status-ex, remote, tracking, mainboard, checksums.
Outcome ToolSession::Record(const Words& words) {
    IProjector& projector = *m_projector;
    const std::string& what = words[0];
    // Each getter is paired with a command byte and the length of that command's reply. The pair
    // must be one CommandRecord knows, because it returns null otherwise and Shown needs a record
    // to copy into.
    if (what == "status") {
        return Shown(projector.GetStatus(), CommandRecord(0x01, 2));
    }
    if (what == "status-ex") {
        return Shown(projector.GetStatusEx(), CommandRecord(0x05, 3));
    }
    if (what == "remote") {
        return Shown(projector.GetRemoteStatus(), CommandRecord(0x02, 3));
    }
    if (what == "tracking") {
        // The getter hands out the point by its interface, so it is cast to CPoint first. A null
        // stays null through the cast, and Shown then reports the failure.
        return Shown(dynamic_cast<Projector::Tracking::CPoint*>(projector.GetTrackingPoint()),
                     CommandRecord(0x03, 7));
    }
    if (what == "mainboard") {
        return Shown(projector.GetMainboardInfo(), CommandRecord(0x11, 51));
    }
    // Only checksums gets this far: Run admits listed words alone, and Library, Device and the
    // branches above have taken the others.
    return Shown(projector.GetChecksumInfo(), CommandRecord(0x12, 54));
}

// table lin-phi|lin-theta|state-phi|state-theta|geo
Outcome ToolSession::Table(const Words& words) {
    ExpectLibrary(words, 2, 2, "table lin-phi|lin-theta|state-phi|state-theta|geo");
    const auto table = tables.find(words[1]);
    if (table == tables.end()) {
        throw UsageError("usage: table lin-phi|lin-theta|state-phi|state-theta|geo");
    }
    IProjector& projector = *m_projector;
    auto shown = BlockRecord(table->second.dsp, table->second.length);
    const DWORD dsp = table->second.dsp;
    // Axis 1 is theta and 0 is phi. The geo table also yields 0, but its getter takes no axis.
    const DWORD axis = dsp == Projector::CLinearizationTable::kThetaDspAddress ||
                               dsp == Projector::CStateSpaceControl::kThetaDspAddress
                           ? 1
                           : 0;
    if (dsp == Projector::CGeoCorrection::kDspAddress) {
        return Shown(projector.GetGeoCorrection(), std::move(shown));
    }
    if (dsp == Projector::CStateSpaceControl::kPhiDspAddress ||
        dsp == Projector::CStateSpaceControl::kThetaDspAddress) {
        return Shown(projector.GetStateSpaceControl(axis), std::move(shown));
    }
    return Shown(projector.GetLinearizationTable(axis), std::move(shown));
}

// dump a|b|param FILE
Outcome ToolSession::Dump(const Words& words) {
    ExpectLibrary(words, 3, 3, "dump a|b|param FILE");
    IProjector& projector = *m_projector;
    const std::u16string path = tvx::Utf8ToUtf16(words[2]);
    // Each branch either sets the result or throws, so an unknown block name is a usage error and
    // the last error is read only after a real attempt.
    BOOL dumped = FALSE;
    if (words[1] == "a") {
        dumped = projector.SaveMemoryBlockA(path.c_str());
    } else if (words[1] == "b") {
        dumped = projector.SaveMemoryBlockB(path.c_str());
    } else if (words[1] == "param") {
        dumped = projector.SaveParameterMemory(path.c_str());
    } else {
        throw UsageError("usage: dump a|b|param FILE");
    }
    if (!dumped) {
        return LastFailure();
    }
    std::error_code error;
    // A size that cannot be read shows as 0; the dump itself has already succeeded.
    const auto size = std::filesystem::file_size(words[2], error);
    return {true, 0, {{"bytes", std::uint64_t{error ? 0 : size}}}};
}

// track PHI THETA [radius=R timeout=MS colour=C filter=F intensity=I factor=X samples=S mode=M]
Outcome ToolSession::Track(const Words& words) {
    // Eleven words are the command, two angles and one of each of the eight settings.
    ExpectLibrary(words, 3, 11,
                  "track PHI THETA [radius=R timeout=MS colour=C filter=F intensity=I factor=X "
                  "samples=S mode=M]");
    Projector::Tracking::CPoint point;
    point.SetPhi(static_cast<float>(ParseDecimal(words[1])));
    point.SetTheta(static_cast<float>(ParseDecimal(words[2])));
    for (std::size_t i = 3; i < words.size(); ++i) {
        // A word without an equals sign becomes the key as a whole, with an empty value. A
        // misspelt setting is then named as unknown, while a known one fails or passes on how the
        // empty value parses.
        const std::size_t equals = words[i].find('=');
        const std::string key = words[i].substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : words[i].substr(equals + 1);
        if (key == "radius") {
            point.SetSearchRadius(static_cast<float>(ParseDecimal(value)));
        } else if (key == "timeout") {
            point.SetTimeout(static_cast<WORD>(ParseNumber(value, 0xFFFF)));
        } else if (key == "samples") {
            point.SetSamples(static_cast<WORD>(ParseNumber(value, 0xFFFF)));
        } else {
            // Settings of one byte share a setter signature and a limit of 0xFF, so a new one
            // needs only an entry here. Wider or fractional settings need a branch of their own
            // above.
            static const std::map<std::string, void (Projector::Tracking::CPoint::*)(BYTE)> bytes{
                {"colour", &Projector::Tracking::CPoint::SetColor},
                {"filter", &Projector::Tracking::CPoint::SetFilter},
                {"intensity", &Projector::Tracking::CPoint::SetIntensity},
                {"factor", &Projector::Tracking::CPoint::SetFactor},
                {"mode", &Projector::Tracking::CPoint::SetMode},
            };
            const auto setter = bytes.find(key);
            if (setter == bytes.end()) {
                throw UsageError("unknown track setting: " + words[i]);
            }
            (point.*setter->second)(static_cast<BYTE>(ParseNumber(value, 0xFF)));
        }
    }
    return Succeeded(m_projector->StartTracking(&point));
}

// track-poll [MAX]: the tracking state until the search finished or runs continuously, at most MAX
// polls (100).
Outcome ToolSession::TrackPoll(const Words& words) {
    ExpectLibrary(words, 1, 2, "track-poll [MAX]");
    const std::uint64_t most = words.size() > 1 ? ParseNumber(words[1], 100000) : 100;
    // This start value is returned only when MAX is 0: no poll is made, and the command fails with
    // polls 0.
    Outcome outcome = LibraryFailed(ERROR_INVALID_PARAMETER);
    for (std::uint64_t poll = 0; poll < most; ++poll) {
        Projector::Tracking::IPoint* point = m_projector->GetTrackingPoint();
        // Must be worked out before Shown, which releases the point.
        const bool done = point != nullptr && (point->IsFinished() || point->IsContinuous());
        outcome = Shown(dynamic_cast<Projector::Tracking::CPoint*>(point), CommandRecord(0x03, 7));
        // A failed poll ends the loop as well. Since poll counts from 0, one is added: a search
        // that finishes on the third poll reports 3.
        if (!outcome.ok || done) {
            outcome.fields.emplace_back("polls", poll + 1);
            return outcome;
        }
    }
    // With a MAX above 0, this is reached when the search was still running at the last poll. The
    // result is then that last state, and the command counts as a success.
    outcome.fields.emplace_back("polls", most);
    return outcome;
}

// param get: the opened projector's parameter set becomes the working set.
Outcome ToolSession::ParameterGet() {
    // The same test as in Library, repeated because the param commands do not pass through it.
    if (!AcquireBus()) {
        return LastFailure();
    }
    ReleaseBus();
    if (m_projector == nullptr) {
        return LibraryFailed(ERROR_INVALID_HANDLE);
    }
    Projector::IParameter* parameter = m_projector->GetParameter();
    if (parameter == nullptr) {
        return LastFailure();
    }
    // Copied by value before the release, so the working set no longer depends on the library's
    // object and outlives a close.
    m_parameters = *dynamic_cast<Projector::CParameter*>(parameter);
    parameter->Release();
    Outcome outcome;
    DescribeParameterSet(*m_parameters, outcome.fields);
    return outcome;
}

// param write: the working set stored with SetParameter.
Outcome ToolSession::ParameterWrite() {
    if (!AcquireBus()) {
        return LastFailure();
    }
    ReleaseBus();
    // A missing projector and a missing working set give the same error, so the code alone does
    // not tell which one is absent.
    if (m_projector == nullptr || !m_parameters) {
        return LibraryFailed(ERROR_INVALID_HANDLE);
    }
    // The expression &*m_parameters points at the set inside the optional, so the library works on
    // the session's own object and no copy is made for the call.
    if (!m_projector->SetParameter(&*m_parameters)) {
        return LastFailure();
    }
    Outcome outcome;
    DescribeParameterSet(*m_parameters, outcome.fields);
    return outcome;
}

} // namespace KstProjectorSim
