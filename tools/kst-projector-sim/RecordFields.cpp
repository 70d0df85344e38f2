/*
 * Turns raw device replies and memory blocks into named fields, and sets parameters by name.
 * CommandRecord picks a record by command byte and BlockRecord by DSP address; both return a
 * DecodedRecord whose Data is filled with the received bytes before Describe is called. Behind
 * that interface, Decoded pairs a record object with the Describe function for its type.
 * DescribeParameterSet and SetParameterByName work directly on a CParameter. The order in which a
 * describer adds its fields is the order of the result.
 */
#include "tools/kst-projector-sim/RecordFields.h"

#include "platform/win32/TextConversion.h"
#include "projector/records/CChecksumInfo.h"
#include "projector/records/CGeoCorrection.h"
#include "projector/records/CInfo.h"
#include "projector/records/CLinearizationTable.h"
#include "projector/records/CParameterFile.h"
#include "projector/records/CStateSpaceControl.h"
#include "projector/records/CStatus.h"
#include "projector/records/CStatusEx.h"
#include "projector/records/mainboard/CInfo.h"
#include "projector/records/remote/CStatus.h"
#include "projector/tracking/CPoint.h"
#include "tools/kst-projector-sim/CommandWords.h"

#include <array>
#include <cstdio>
#include <variant>

namespace KstProjectorSim {

namespace {

using namespace Quorix::Device::Projector;
using Quorix::Port::CParameterDSP;
using Quorix::Port::CParameterFile;

// A BOOL is an integer and may hold values other than 1; the comparison makes it a real bool, so
// the variant takes its bool alternative.
void Flag(Fields& fields, const char* name, BOOL value) {
    fields.emplace_back(name, value != FALSE);
}
// The parameter type settles which alternative is stored: narrower unsigned values are widened
// here and stay integers, while Number stores a double even for a whole value.
void Count(Fields& fields, const char* name, std::uint64_t value) {
    fields.emplace_back(name, value);
}
void Number(Fields& fields, const char* name, double value) {
    fields.emplace_back(name, value);
}

std::string TimeText(const SYSTEMTIME& time) {
    char text[40]; // six fields of up to five digits each, five separators and the terminator
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
    return text;
}

template <class Record> void ModificationTime(const Record& record, Fields& fields) {
    // Starts at zero, so whatever the getter leaves unset prints as zeros. The text carries
    // neither milliseconds nor a time zone.
    SYSTEMTIME time{};
    record.GetModificationTime(&time);
    fields.emplace_back("modificationTime", TimeText(time));
}

// A template because CInfo and CParameter are both passed in and just the getter's name and
// arguments matter.
template <class Record> void SerialNumber(const Record& record, Fields& fields) {
    // Eight characters and the terminator. The zero fill keeps the text terminated if fewer are
    // written.
    WCHAR serial[9] = {};
    record.GetSerialNumber(serial, 9);
    fields.emplace_back("serialNumber", tvx::Utf16ToUtf8(serial));
}

// One byte that must be 0x06.
struct Acknowledge {
    // Offers a length and GetData like the device's record classes, so Decoded can hold it in the
    // same way.
    static constexpr DWORD kLength = 1;
    std::array<BYTE, 1> data{};
    BYTE* GetData() { return data.data(); }
};

void DescribeAcknowledge(Acknowledge& reply, Fields& fields) {
    Flag(fields, "checkOk", reply.data[0] == 0x06);
}

// These five flags appear under the same names in DescribeInfo, so a rename has to be made in
// both.
void DescribeStatus(CStatus& s, Fields& fields) {
    Flag(fields, "crcError", s.IsCrcError());
    Flag(fields, "memoryError", s.IsMemoryError());
    Flag(fields, "keyPressed", s.IsKeyPressed());
    Flag(fields, "localAddressActive", s.IsLocalAddressActive());
    Flag(fields, "ready", s.IsReady());
}

void DescribeRemote(Remote::CStatus& s, Fields& fields) {
    Count(fields, "key", s.GetKey());
    Count(fields, "focus", s.GetFocus());
    Flag(fields, "checkOk", s.IsCheckOk());
}

// The describer takes Tracking::CPoint, which makes Make build that class for the tracking reply.
void DescribeTracking(Tracking::CPoint& p, Fields& fields) {
    Count(fields, "status", p.GetStatus());
    Number(fields, "phi", p.GetPhi());
    Number(fields, "theta", p.GetTheta());
    Flag(fields, "onTarget", p.IsOnTarget());
    Flag(fields, "key", p.IsKey());
    Flag(fields, "valid", p.IsValid());
    Flag(fields, "finished", p.IsFinished());
    Flag(fields, "timeout", p.IsTimeout());
    Flag(fields, "continuous", p.IsContinuous());
    Flag(fields, "inRange", p.IsInRange());
}

void DescribeStatusEx(CStatusEx& s, Fields& fields) {
    // Pairs a field name with its getter, so a new flag needs one line here. The order of the
    // table is the order of the output, and the member pointer type admits just const getters that
    // return BOOL.
    const std::pair<const char*, BOOL (CStatusEx::*)() const> flags[] = {
        {"watchdogActive", &CStatusEx::IsWatchdogActive},
        {"laserFaultRed", &CStatusEx::IsLaserFaultRed},
        {"laserFaultGreen", &CStatusEx::IsLaserFaultGreen},
        {"mainboardInfoAvailable", &CStatusEx::IsMainboardInfoAvailable},
        {"projectionActive", &CStatusEx::IsProjectionActive},
        {"ok", &CStatusEx::IsOk},
        {"bootloaderError", &CStatusEx::IsBootloaderError},
        {"geoCorrectionError", &CStatusEx::IsGeoCorrectionError},
        {"linearizationPhiError", &CStatusEx::IsLinearizationPhiError},
        {"linearizationThetaError", &CStatusEx::IsLinearizationThetaError},
        {"parameterError", &CStatusEx::IsParameterError},
        {"pRamError", &CStatusEx::IsPRamError},
        {"programError", &CStatusEx::IsProgramError},
        {"projectionError", &CStatusEx::IsProjectionError},
        {"stateSpacePhiError", &CStatusEx::IsStateSpacePhiError},
        {"stateSpaceThetaError", &CStatusEx::IsStateSpaceThetaError},
        {"xRamError", &CStatusEx::IsXRamError},
        {"yRamError", &CStatusEx::IsYRamError},
    };
    for (const auto& [name, flag] : flags) {
        // The parentheses are needed: a call binds tighter than .* does.
        Flag(fields, name, (s.*flag)());
    }
}

void DescribeInfo(CInfo& info, Fields& fields) {
    Count(fields, "firmwareVersion", info.GetFirmwareVersion());
    Count(fields, "maxIntensity", info.GetMaxIntensity());
    Count(fields, "deviceTemperature", info.GetDeviceTemperature());
    Count(fields, "laserTemperature", info.GetLaserTemperature());
    Count(fields, "peltierTemperature", info.GetPeltierTemperature());
    Count(fields, "frequency", info.GetFrequency());
    SerialNumber(info, fields);
    ModificationTime(info, fields);
    Flag(fields, "crcError", info.IsCrcError());
    Flag(fields, "memoryError", info.IsMemoryError());
    Flag(fields, "keyPressed", info.IsKeyPressed());
    Flag(fields, "localAddressActive", info.IsLocalAddressActive());
    Flag(fields, "ready", info.IsReady());
    // The fields above are listed even if the check fails, so a reader of the result has to look
    // at checkOk before relying on them.
    Flag(fields, "checkOk", info.IsCheckOk());
}

// Values passed to Count come out as integers and those passed to Number as doubles, so
// basicTemperature is an integer while the laser temperatures are not. As in DescribeInfo, the
// check result comes last and holds nothing back.
void DescribeMainboard(Mainboard::CInfo& m, Fields& fields) {
    Count(fields, "version", m.GetVersion());
    Count(fields, "basicTemperature", m.GetBasicTemperature());
    Count(fields, "systemError", m.GetSystemError());
    Count(fields, "statusBits", m.GetStatusBits());
    Flag(fields, "laserOk", m.IsLaserOk());
    Flag(fields, "peltierOk", m.IsPeltierOk());
    Flag(fields, "underOneMinute", m.IsUnderOneMinute());
    Flag(fields, "dsp", m.IsDsp());
    Flag(fields, "red", m.IsRed());
    Flag(fields, "green", m.IsGreen());
    Number(fields, "laserTemperatureA", m.GetLaserTemperatureA());
    Number(fields, "laserTemperatureB", m.GetLaserTemperatureB());
    Number(fields, "peltierTemperature", m.GetPeltierTemperature());
    Number(fields, "peltierPower", m.GetPeltierPower());
    Count(fields, "fan", m.GetFan());
    Count(fields, "redLaserTime", m.GetRedLaserTime());
    Number(fields, "redLaserMeanTemperature", m.GetRedLaserMeanTemperature());
    Number(fields, "redLaserTemperature", m.GetRedLaserTemperature());
    Count(fields, "greenLaserTime", m.GetGreenLaserTime());
    Number(fields, "greenLaserMeanTemperature", m.GetGreenLaserMeanTemperature());
    Number(fields, "greenLaserTemperature", m.GetGreenLaserTemperature());
    Count(fields, "galvanometerTime", m.GetGalvanometerTime());
    Count(fields, "voltageA", m.GetVoltageA());
    Count(fields, "voltageB", m.GetVoltageB());
    Count(fields, "voltageC", m.GetVoltageC());
    Count(fields, "voltageD", m.GetVoltageD());
    Count(fields, "currentA", m.GetCurrentA());
    Count(fields, "currentB", m.GetCurrentB());
    Count(fields, "extraByte", m.GetExtraByte());
    Flag(fields, "checkOk", m.IsCheckOk());
}

void DescribeChecksums(CChecksumInfo& c, Fields& fields) {
    // The position in this list is the index given to GetChecksum, so the names must keep the
    // order of the areas. Nine names are listed; a larger kAreaCount would still compile but leave
    // null names, from which no std::string can be built.
    static constexpr const char* names[CChecksumInfo::kAreaCount] = {
        "bootloaderChecksum",         "programChecksum",
        "parameterChecksum",          "linearizationPhiChecksum",
        "linearizationThetaChecksum", "stateSpacePhiChecksum",
        "stateSpaceThetaChecksum",    "geoCorrectionChecksum",
        "projectionChecksum",
    };
    Count(fields, "flags", c.GetFlags());
    for (DWORD i = 0; i < CChecksumInfo::kAreaCount; ++i) {
        Count(fields, names[i], c.GetChecksum(i));
    }
    Flag(fields, "checkOk", c.IsCheckOk());
}

// The common head of the block describers. A threshold of 0 means that the block has no acceptance
// rule to apply, and the "accepted" field is then left out instead of being reported as false.
void DescribeBlock(const CParameterDSP& block, LONG threshold, Fields& fields) {
    // Stored as a double, unlike the values that go through Count, so code that reads the variant
    // has to expect that alternative.
    fields.emplace_back("length", static_cast<double>(block.GetLengthWord()));
    Flag(fields, "crcOk", block.IsCrcValid());
    if (threshold > 0) {
        Flag(fields, "accepted", block.IsAccepted(threshold));
    }
}

// Taking the record as non-const makes Make deduce CParameter; handing it DescribeParameterSet
// directly would deduce const CParameter and build a Decoded around a constant record.
void DescribeParameterRecord(CParameter& p, Fields& fields) {
    DescribeParameterSet(p, fields);
}

void DescribeLinearization(CLinearizationTable& t, Fields& fields) {
    DescribeBlock(t, CLinearizationTable::kCheckThreshold, fields);
    // The slope is computed from the table before GetSlope reads it below. This changes the
    // record, which is one reason why describers take it by non-const reference.
    t.ComputeSlope();
    ModificationTime(t, fields);
    Number(fields, "slope", t.GetSlope());
    Number(fields, "trailingValue1", t.GetTrailingValue1());
    Number(fields, "trailingValue2", t.GetTrailingValue2());
    Count(fields, "count", static_cast<std::uint64_t>(t.GetCount()));
}

void DescribeStateSpace(CStateSpaceControl& s, Fields& fields) {
    // The names follow the index of GetValue and are not sorted: index 1 is A10, index 2 is A01,
    // and B2 at index 9 comes before B0 at 10. Sorting them would put values under wrong names.
    static constexpr const char* names[CStateSpaceControl::kValueCount] = {
        "A00", "A10", "A01", "A11", "A02", "A12", "A20", "A21", "A22", "B2",
        "B0",  "B1",  "G0",  "G1",  "G2",  "C0",  "C1",  "C2",  "K",   "Exp",
    };
    DescribeBlock(s, CStateSpaceControl::kCheckThreshold, fields);
    Flag(fields, "valid", s.IsValid());
    for (LONG i = 0; i < CStateSpaceControl::kValueCount; ++i) {
        Number(fields, names[i], s.GetValue(i));
    }
}

void DescribeGeoCorrection(CGeoCorrection& g, Fields& fields) {
    // Here too the position is the index: GetValue(0) is K2 and GetValue(3) is Y0.
    static constexpr const char* names[CGeoCorrection::kValueCount] = {"K2", "Ka", "X0", "Y0"};
    DescribeBlock(g, CGeoCorrection::kCheckThreshold, fields);
    for (LONG i = 0; i < CGeoCorrection::kValueCount; ++i) {
        Number(fields, names[i], g.GetValue(i));
    }
}

// For blocks known by nothing but their size: the threshold of 0 leaves just length and crcOk.
void DescribeBareBlock(CParameterFile& block, Fields& fields) {
    DescribeBlock(block, 0, fields);
}

// Hides the record's type from the caller. The record is held by value, so the pointer from Data
// points into this object and is valid no longer than it lives.
template <class Record> class Decoded final : public DecodedRecord {
public:
    using Describer = void (*)(Record&, Fields&);
    // The extra arguments go to the record's constructor. Records of fixed size get none;
    // CParameterFile gets its size in bytes.
    template <class... Arguments>
    Decoded(Describer describe, DWORD length, Arguments... arguments)
        : m_record(arguments...), m_describe(describe), m_length(length) {}

    BYTE* Data() override { return m_record.GetData(); }
    DWORD Length() const override { return m_length; }
    // Reads whatever the record holds at that moment, so the bytes have to be in place first.
    void Describe(Fields& fields) override { m_describe(m_record, fields); }

private:
    Record m_record;
    Describer m_describe;
    // Kept beside the record because the length constants differ in name and class, and a bare
    // block knows its length just at run time.
    DWORD m_length;
};

// Record is deduced from the describer's first parameter, so naming the describer also picks the
// class and the two cannot be mismatched.
template <class Record, class... Arguments>
std::unique_ptr<DecodedRecord> Make(void (*describe)(Record&, Fields&), DWORD length,
                                    Arguments... arguments) {
    return std::make_unique<Decoded<Record>>(describe, length, arguments...);
}

} // namespace

// Returns null for a command without a record and for a reply length other than the record's own.
// Command 0x04 with a reply of 1 byte gives an Acknowledge; with 2 bytes it gives null. Callers
// have to test the result.
std::unique_ptr<DecodedRecord> CommandRecord(BYTE command, DWORD replyLength) {
    std::unique_ptr<DecodedRecord> record;
    switch (command) {
    case 0x01:
        record = Make(&DescribeStatus, CStatus::kLength);
        break;
    case 0x02:
        record = Make(&DescribeRemote, Remote::CStatus::kLength);
        break;
    case 0x03:
        // The length is taken from Tracking::CStatus although the bytes are read through
        // Tracking::CPoint.
        record = Make(&DescribeTracking, Tracking::CStatus::kLength);
        break;
    case 0x05:
        record = Make(&DescribeStatusEx, CStatusEx::kLength);
        break;
    case 0x10:
        record = Make(&DescribeInfo, CInfo::kLength);
        break;
    case 0x11:
        record = Make(&DescribeMainboard, Mainboard::CInfo::kLength);
        break;
    case 0x12:
        record = Make(&DescribeChecksums, CChecksumInfo::kReplyLength);
        break;
    // These commands share the one-byte reply, so checkOk is their single field.
    case 0x04:
    case 0x22:
    case 0x23:
    case 0x30:
    case 0x31:
        record = Make(&DescribeAcknowledge, Acknowledge::kLength);
        break;
    default:
        return nullptr;
    }
    // The move is written out because a conditional expression does not move a local by itself,
    // and a unique_ptr cannot be copied.
    return record->Length() == replyLength ? std::move(record) : nullptr;
}

// Chooses by DSP address and, unlike CommandRecord, does not return null: a block that fits no
// record is still described by its length and CRC. The phi and theta tables share a class, so the
// fields do not tell which of the two was read; the caller knows it from the address.
std::unique_ptr<DecodedRecord> BlockRecord(DWORD dsp, DWORD bytes) {
    std::unique_ptr<DecodedRecord> record;
    switch (dsp) {
    case CParameter::kDspAddress:
        record = Make(&DescribeParameterRecord, CParameter::kLength);
        break;
    case CLinearizationTable::kPhiDspAddress:
    case CLinearizationTable::kThetaDspAddress:
        record = Make(&DescribeLinearization, CLinearizationTable::kLength);
        break;
    case CStateSpaceControl::kPhiDspAddress:
    case CStateSpaceControl::kThetaDspAddress:
        record = Make(&DescribeStateSpace, CStateSpaceControl::kLength);
        break;
    case CGeoCorrection::kDspAddress:
        record = Make(&DescribeGeoCorrection, CGeoCorrection::kLength);
        break;
    }
    // Covers both an unknown address and a known one read with another size, for example just a
    // part of the parameter block. Describing that as the full record would go beyond the bytes
    // received.
    if (record == nullptr || record->Length() != bytes) {
        // The size is given twice: first as the length that Decoded reports, then as the
        // constructor argument of CParameterFile.
        record = Make(&DescribeBareBlock, bytes, bytes);
    }
    return record;
}

// Serves both a block read from the device, through DescribeParameterRecord, and a CParameter that
// the caller already has. It takes the set as const, so describing does not change it.
void DescribeParameterSet(const CParameter& p, Fields& fields) {
    DescribeBlock(p, CParameter::kCheckThreshold, fields);
    Count(fields, "address", p.GetAddress());
    Count(fields, "baudRate", p.GetBaudRate());
    SerialNumber(p, fields);
    ModificationTime(p, fields);
    Number(fields, "temperature", p.GetTemperature());
    Number(fields, "intensity", p.GetIntensity());
    Number(fields, "limit", p.GetLimit());
    Number(fields, "offsetPhi", p.GetOffsetPhi());
    Number(fields, "offsetTheta", p.GetOffsetTheta());
    Number(fields, "slopePhi", p.GetSlopePhi());
    Number(fields, "slopeTheta", p.GetSlopeTheta());
    Number(fields, "localAddress", p.GetLocalAddress());
    Number(fields, "threshold", p.GetThreshold());
    Number(fields, "dutyCycle", p.GetDutyCycle());
    Number(fields, "filter", p.GetFilter());
    Number(fields, "timeout", p.GetTimeout());
    Flag(fields, "cushion", p.IsCushion());
    Flag(fields, "serviceLin", p.IsServiceLin());
    Flag(fields, "lin", p.IsLin());
    Flag(fields, "geo", p.IsGeo());
    Flag(fields, "serviceGeo", p.IsServiceGeo());
    Flag(fields, "localRemoteActive", p.IsLocalRemoteActive());
    Flag(fields, "lut", p.IsLut());
    Flag(fields, "trackingRed", p.IsTrackingRed());
}

// Sets one parameter in p from its text. The result is false when the setter itself refuses the
// value; an unknown name or a value that does not parse throws UsageError instead, before a setter
// is called.
bool SetParameterByName(CParameter& p, const std::string& name, const std::string& value) {
    using NumberSetter = BOOL (CParameter::*)(DWORD);
    using DecimalSetter = BOOL (CParameter::*)(double);
    using FlagSetter = BOOL (CParameter::*)(BOOL);
    using Setter = std::variant<NumberSetter, DecimalSetter, FlagSetter>;
    // The declared argument type of a setter selects the variant alternative, and with it how the
    // text is parsed below. DWORD, double and BOOL have to be distinct types for that. The names
    // match those of DescribeParameterSet, but slopePhi, slopeTheta, filter and modificationTime
    // can be read there and not set here.
    static const std::pair<const char*, Setter> setters[] = {
        {"address", &CParameter::SetAddress},
        {"baudRate", &CParameter::SetBaudRate},
        {"intensity", &CParameter::SetIntensity},
        {"localAddress", &CParameter::SetLocalAddress},
        {"threshold", &CParameter::SetThreshold},
        {"timeout", &CParameter::SetTimeout},
        {"temperature", &CParameter::SetTemperature},
        {"dutyCycle", &CParameter::SetDutyCycle},
        {"limit", &CParameter::SetLimit},
        {"offsetPhi", &CParameter::SetOffsetPhi},
        {"offsetTheta", &CParameter::SetOffsetTheta},
        {"trackingRed", &CParameter::SetTrackingRed},
        {"localRemoteActive", &CParameter::SetLocalRemoteActive},
        {"cushion", &CParameter::SetCushion},
        {"lin", &CParameter::SetLin},
        {"serviceLin", &CParameter::SetServiceLin},
        {"geo", &CParameter::SetGeo},
        {"serviceGeo", &CParameter::SetServiceGeo},
        {"lut", &CParameter::SetLut},
    };
    // Handled apart from the table because its setter takes a text and a length, not a single
    // value.
    if (name == "serialNumber") {
        std::u16string text = tvx::Utf8ToUtf16(value);
        text.resize(std::max<std::size_t>(text.size(), 8)); // a short text is padded with zero bytes
        // The length includes the terminator: "AB12" is padded to 8 characters and passed with 9.
        // A longer text is not cut; 10 characters are passed with 11, and the setter's answer
        // decides.
        return p.SetSerialNumber(text.c_str(), static_cast<DWORD>(text.size() + 1)) != FALSE;
    }
    for (const auto& [setterName, setter] : setters) {
        // Names are compared exactly, including case.
        if (name != setterName) {
            continue;
        }
        if (const auto* number = std::get_if<NumberSetter>(&setter)) {
            // The limit is the largest DWORD, so the cast cannot cut the value. The first star
            // after the dot belongs to the .* operator, the second one follows the pointer that
            // get_if returned.
            return (p.**number)(static_cast<DWORD>(ParseNumber(value, 0xFFFFFFFF))) != FALSE;
        }
        if (const auto* decimal = std::get_if<DecimalSetter>(&setter)) {
            return (p.**decimal)(ParseDecimal(value)) != FALSE;
        }
        // The remaining alternative is a flag. With a limit of 1, "0" and "1" are accepted, while
        // "2" and "true" throw UsageError.
        return (p.*std::get<FlagSetter>(setter))(static_cast<BOOL>(ParseNumber(value, 1))) != FALSE;
    }
    // Reached just when no name matched, since a matching entry returns from inside the loop.
    throw UsageError("no parameter setter named " + name);
}

} // namespace KstProjectorSim
