/*
 * Answers command frames and memory calls from a set of memory blocks, scripted settings and a
 * small search state machine. A command is checked against the command table first and then goes
 * to one reply builder; an answer marked as not answered makes the port time out. A search is
 * worked out when it starts, and tracking polls then reveal it step by step. Status, remote and
 * tracking replies change state as they are read, so the number and order of polls matter. Block
 * CRCs are checked afresh whenever error bits are asked for.
 */
#include "sim/projector/SimulatedDevice.h"

#include "sim/projector/CommandTable.h"
#include "sim/projector/DefaultBlocks.h"

#include <algorithm>
#include <cstdio>

namespace Sim::Projector {

namespace {

constexpr DWORD parameterBlock = 0x7200;
constexpr std::size_t addressWord = 9;
constexpr std::size_t baudWord = 10;
constexpr std::size_t localAddressWord = 12;
constexpr std::size_t flagsWord = 24;
constexpr std::uint32_t localRemoteFlag = 1u << 4;
constexpr BYTE keyStartsSearch = 34;
// Write leaves words 0, 1 and 3 alone and puts its count in word 2.
constexpr std::size_t firstWrittenWord = 4;

// Tracking status bits.
constexpr BYTE onTarget = 0x01, keyWaiting = 0x02, valid = 0x04, finished = 0x08, timedOut = 0x10,
               continuous = 0x20;

// The checksum areas in the order of the checksum reply and of the extended status's error bits
// (the projection, index 8, has its own bit).
constexpr DWORD areaBlocks[] = {0x0000, 0x1000, 0x7200, 0x7000, 0x7400, 0x7600, 0x7700, 0x7800};

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The byte that brings the sum of all bytes to 0 modulo 256: 0x10 and 0xF5 add up to 0x105, so the
// result is 0xFB.
BYTE NegatedSum(std::span<const BYTE> bytes) {
    unsigned sum = 0;
    for (const BYTE b : bytes) {
        sum += b;
    }
    return static_cast<BYTE>(0u - sum);
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // The highest byte goes first: firmware 215 in two bytes is 0x00 0xD7.
        bytes[at + i] = static_cast<BYTE>(value >> 8 * (size - 1 - i));
    }
}

double FrameAngle(const BYTE* at) {
    // The cast makes the top bit a sign, so bytes 0xC0 0x00 are word -16384, which is -22.5
    // degrees.
    return FromAngleWord(static_cast<std::int16_t>(at[0] << 8 | at[1]));
}

bool AllZero(std::span<const BYTE> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](BYTE b) { return b == 0; });
}

} // namespace

SimulatedDevice::SimulatedDevice(BYTE address, unsigned firmware, const std::string& serial)
    : m_address(address) {
    m_settings.firmware = firmware;
    for (const BlockSpec& spec : Blocks()) {
        m_blocks[spec.dsp] = DefaultBlock(spec, firmware, address, serial);
    }
}

// The frame must hold at least one byte, as the command byte is read before any check. An empty
// Answer means silence on the bus, while a refusal is a real one-byte reply.
Answer SimulatedDevice::Command(std::span<const BYTE> frame, Violations& violations) {
    const BYTE command = frame[0];
    const auto spec = FindCommand(command);
    if (!spec) {
        violations.push_back("unknown command " + Hex(command));
        return {};
    }
    // A table length of 0 marks a frame of variable length, which TakeFrame checks when it decodes
    // it. The fixed lengths checked here are what let the cases below index the frame directly.
    if (spec->frameLength != 0 && frame.size() != spec->frameLength) {
        violations.push_back("command " + Hex(command) + " of " + std::to_string(frame.size()) +
                             " bytes, the table has " + std::to_string(spec->frameLength));
        return {};
    }
    const unsigned firmware = m_settings.firmware;
    if (firmware < spec->firstFirmware || firmware > spec->lastFirmware) {
        violations.push_back("command " + Hex(command) + " is not in firmware " + std::to_string(firmware));
        // Outside its firmware range a variable-length frame is refused, but a fixed-length
        // command gets no answer at all.
        return spec->frameLength == 0 ? Answer{true, {refusal}} : Answer{};
    }
    switch (command) {
    case commandStop:
        StopAll();
        return {true, {}};
    case commandReset:
        StopAll();
        // Reset differs from stop only in clearing the watchdog. Blocks, settings and the last
        // search survive both.
        m_watchdog = 0;
        return {true, {}};
    case commandStatus:
        return {true, StatusReply()};
    case commandRemoteStatus:
        return {true, RemoteStatusReply()};
    case commandTrackingState:
        return {true, TrackingReply()};
    case commandWatchdog:
        if (!AllZero(frame.subspan(4))) {
            violations.push_back("watchdog command with non-zero reserved bytes");
        }
        // A 24-bit value, high byte first: 0x00 0x01 0xF4 is 500. Zero clears the watchdog bit of
        // the extended status.
        m_watchdog = frame[1] << 16 | frame[2] << 8 | frame[3];
        return {true, {acknowledge}};
    case commandStatusEx:
        return {true, StatusExReply()};
    case commandIdentification:
        return {true, IdentificationReply()};
    case commandMainboard:
        return {true, MainboardReply(violations)};
    case commandChecksums:
        return {true, ChecksumReply()};
    case commandSearch:
    case commandSearchEx:
        return {true, StartSearch(frame, violations)};
    default:
        return {true, TakeFrame(frame, violations)};
    }
}

// The last search and the reported angles stay, so key 34 can start again from them after a stop.
void SimulatedDevice::StopAll() {
    m_projectionActive = false;
    m_phase = SearchPhase::Idle;
}

std::uint32_t SimulatedDevice::ParameterWord(std::size_t index) const {
    return GetWord(m_blocks.at(parameterBlock), index);
}

// Needs the flag in the parameter block and a waiting report whose focus byte equals the local
// address word. Only the front report counts, so the answer can change with each report taken.
bool SimulatedDevice::LocalRemoteActive() const {
    return (ParameterWord(flagsWord) & localRemoteFlag) != 0 && !m_remote.empty() &&
           m_remote.front().focus == ParameterWord(localAddressWord);
}

BYTE SimulatedDevice::AreaErrors() const {
    // Scripted bits come first and real CRC failures are added, so a test can raise an error
    // without breaking a block. A broken block 0x7200, index 2, adds 0x04.
    BYTE bits = static_cast<BYTE>(m_settings.areaErrors);
    for (std::size_t i = 0; i < std::size(areaBlocks); ++i) {
        if (!BlockCrcHolds(m_blocks.at(areaBlocks[i]))) {
            bits |= static_cast<BYTE>(1u << i);
        }
    }
    return bits;
}

BYTE SimulatedDevice::ErrorBits() const {
    const bool crcError = m_settings.crcError != 0 || AreaErrors() != 0;
    return static_cast<BYTE>((m_settings.memoryError != 0 ? 1 : 0) | (crcError ? 2 : 0));
}

BYTE SimulatedDevice::StateBits() const {
    return static_cast<BYTE>((Ready() ? 1 : 0) | (!m_remote.empty() ? 4 : 0) | (LocalRemoteActive() ? 8 : 0));
}

Bytes SimulatedDevice::StatusReply() {
    Bytes reply{ErrorBits(), StateBits()};
    // The reply is built before the count drops, so a count of 1 gives exactly one not-ready
    // reply. Identification replies use up the same count.
    m_notReadyPolls -= m_notReadyPolls > 0 ? 1 : 0;
    return reply;
}

Bytes SimulatedDevice::IdentificationReply() {
    const Bytes& parameters = m_blocks.at(parameterBlock);
    // Starts as zeros, and byte 16, between the serial number and the date, stays zero. The last
    // byte covers the 23 before it, so it must be filled in last.
    Bytes reply(24);
    PutBigEndian(reply, 0, m_settings.firmware, 2);
    reply[2] = ErrorBits();
    reply[3] = StateBits();
    reply[4] = static_cast<BYTE>(m_settings.deviceTemperature);
    reply[5] = static_cast<BYTE>(m_settings.laserTemperature);
    reply[6] = static_cast<BYTE>(m_settings.peltierTemperature);
    reply[7] = static_cast<BYTE>(m_settings.frequency);
    std::copy_n(parameters.begin() + 12, 8, reply.begin() + 8);  // the serial number
    std::copy_n(parameters.begin() + 21, 6, reply.begin() + 17); // date and time words
    reply[23] = NegatedSum(std::span(reply).first(23));
    m_notReadyPolls -= m_notReadyPolls > 0 ? 1 : 0;
    return reply;
}

void SimulatedDevice::AddRemoteReports(RemoteReport report, unsigned count) {
    m_remote.insert(m_remote.end(), count, report);
}

// The next report of the script (key 0 when none); key 34 from the device's own remote control
// starts a search from the last angles.
Bytes SimulatedDevice::RemoteStatusReply() {
    RemoteReport report{0, 0};
    if (!m_remote.empty()) {
        // Has to be read before the pop, because it looks at the report in front.
        const bool own = LocalRemoteActive();
        report = m_remote.front();
        m_remote.pop_front();
        if (own && report.key == keyStartsSearch) {
            // Radius, time-out and the other settings come from the last search, or from the
            // defaults of 1 degree and 2000 ms when there was none. Command 0 marks the remote
            // control as the starter.
            SearchRequest request = m_lastSearch.value_or(SearchRequest{});
            request.command = 0;
            request.phi = m_reported.phi;
            request.theta = m_reported.theta;
            Begin(request);
        }
    }
    // The third byte brings the sum to 0 modulo 256: key 34 with focus 5 gives 217. With no report
    // waiting all three bytes are 0.
    return {report.key, report.focus, static_cast<BYTE>(0u - report.key - report.focus)};
}

void SimulatedDevice::Begin(const SearchRequest& request) {
    m_lastSearch = request;
    m_phase = SearchPhase::Settling;
    m_pollsLeft = m_settings.searchPolls;
    // The result is fixed here, noise included, and held back while the search settles. Until then
    // the start angles are reported.
    m_found = m_targets.Find({request.phi, request.theta}, request.radius);
    m_reported = {request.phi, request.theta};
}

Bytes SimulatedDevice::TrackingReply() {
    BYTE status = finished;
    if (m_phase == SearchPhase::Settling) {
        // With 2 search polls, two replies carry status 0 and the third moves on and already shows
        // the result, as the code falls through to the phase checks below.
        if (m_pollsLeft > 0) {
            --m_pollsLeft;
            status = 0;
        } else {
            // A time-out of 0 selects continuous tracking. The last search is set here, since
            // Begin stores it before it enters the settling phase.
            m_phase = m_lastSearch->timeoutMs == 0 ? SearchPhase::Continuous : SearchPhase::Finished;
        }
    }
    if (m_phase == SearchPhase::Continuous) {
        // Each poll searches again around the original start angles, so targets added or a pose
        // changed meanwhile show up. When the target is lost, the last reported angles stay.
        m_found = m_targets.Find({m_lastSearch->phi, m_lastSearch->theta}, m_lastSearch->radius);
        status = m_found ? continuous | valid | onTarget : continuous;
    } else if (m_phase == SearchPhase::Finished) {
        status = m_found ? onTarget | valid | finished : finished | timedOut;
    }
    // Comes before the key bit is added; otherwise a waiting key would make the status non-zero
    // and give the result away while the search still settles.
    if (m_found && status != 0) {
        m_reported = *m_found;
    }
    if (!m_remote.empty()) {
        status |= keyWaiting;
    }
    const AngleSteps phi = ToAngleWord(m_reported.phi), theta = ToAngleWord(m_reported.theta);
    // Both words come high byte first, then both fraction bytes. 10 degrees is word 0x1C72 with
    // fraction byte 0xC7.
    return {status,
            static_cast<BYTE>(static_cast<std::uint16_t>(phi.word) >> 8),
            static_cast<BYTE>(phi.word),
            static_cast<BYTE>(static_cast<std::uint16_t>(theta.word) >> 8),
            static_cast<BYTE>(theta.word),
            static_cast<BYTE>(phi.fraction),
            static_cast<BYTE>(theta.fraction)};
}

Bytes SimulatedDevice::StatusExReply() const {
    const DeviceSettings& s = m_settings;
    // Each flag setting has to be 0 or 1, because it is shifted to its place without a mask.
    const unsigned byte0 = (m_watchdog != 0 ? 0x01 : 0) | s.yRamError << 1 | s.xRamError << 2 |
                           s.pRamError << 3 | s.laserFaultRed << 4 | s.laserFaultGreen << 5 |
                           s.mainboardInfoAvailable << 6 | (m_projectionActive ? 0x80 : 0);
    return {static_cast<BYTE>(byte0), static_cast<BYTE>(s.projectionError), AreaErrors()};
}

Bytes SimulatedDevice::MainboardReply(Violations& violations) const {
    if (m_settings.mainboardInfoAvailable == 0) {
        // The request is noted as a violation but still answered.
        violations.push_back("mainboard information asked for while the device reports none");
    }
    Bytes reply(m_settings.mainboard.begin(), m_settings.mainboard.end());
    // Covers bytes 1 to 47 and leaves out byte 0. The result replaces whatever the settings hold
    // in bytes 48 and 49.
    const std::uint16_t crc = Crc16Arc(std::span(reply).subspan(1, 47));
    reply[48] = static_cast<BYTE>(crc >> 8);
    reply[49] = static_cast<BYTE>(crc);
    reply[50] = 0;
    return reply;
}

// A scripted value wins. A memory area then gives the CRC stored in its block, not one worked out
// anew, so a changed word does not alter it. The projection gives the checksum of the last
// accepted frame, or 0 before any.
std::uint32_t SimulatedDevice::Checksum(std::size_t index) const {
    if (m_settings.checksums[index]) {
        return *m_settings.checksums[index];
    }
    if (index < std::size(areaBlocks)) {
        return StoredBlockCrc(m_blocks.at(areaBlocks[index]));
    }
    return m_lastFrameChecksum.value_or(0);
}

Bytes SimulatedDevice::ChecksumReply() const {
    Bytes reply(54);
    for (std::size_t i = 0; i < checksumCount; ++i) {
        // Byte 0 stays zero and each checksum takes four bytes after it: index 2 fills bytes 9 to
        // 12. Byte 53 is the check byte, which leaves room for 13 values.
        PutBigEndian(reply, 1 + 4 * i, Checksum(i), 4);
    }
    reply[53] = NegatedSum(std::span(reply).first(53));
    return reply;
}

// Start frame: angles and radius as angle words, the time-out in 100 ms; below firmware 215 byte 8
// packs colour and filter (0 up to 212), from 215 the search settings follow in bytes 8 to 14.
Bytes SimulatedDevice::StartSearch(std::span<const BYTE> frame, Violations& violations) {
    SearchRequest request;
    request.command = frame[0];
    request.phi = FrameAngle(&frame[1]);
    request.theta = FrameAngle(&frame[3]);
    request.radius = FrameAngle(&frame[5]);
    // A byte of 20 means 2000 ms, and 0 later turns the search into continuous tracking.
    request.timeoutMs = frame[7] * 100u;
    if (frame[0] == commandSearch) {
        if (m_settings.firmware <= 212 && frame[8] != 0) {
            violations.push_back("search frame with a non-zero reserved byte 8");
        }
        request.colour = static_cast<BYTE>(frame[8] & 0x40 ? 2 : 0); // (colour AND 2) shifted left by 5
        request.filter = static_cast<BYTE>(frame[8] & 0x1F);
    } else {
        if (!AllZero(frame.subspan(15))) {
            violations.push_back("search frame with non-zero reserved bytes");
        }
        request.colour = frame[8];
        request.filter = frame[9];
        request.intensity = frame[10];
        request.factor = frame[11];
        request.samples = static_cast<std::uint16_t>(frame[12] << 8 | frame[13]);
        request.mode = frame[14];
    }
    Begin(request);
    return {acknowledge};
}

Bytes SimulatedDevice::TakeFrame(std::span<const BYTE> frame, Violations& violations) {
    TrajectoryFrame decoded;
    const FrameCheck check = DecodeFrame(frame, decoded);
    if (!check.violation.empty()) {
        violations.push_back(check.violation);
        return {refusal};
    }
    // Kept even when the checksum fails, so the refused frame can be inspected. A frame that
    // cannot be decoded leaves the earlier one in place.
    m_lastFrame = std::move(decoded);
    if (!check.checksumHolds) {
        return {refusal};
    }
    // Only an accepted frame gets this far. A refused one neither starts a projection nor stops
    // one already running.
    m_lastFrameChecksum = m_lastFrame->checksum;
    m_projectionActive = true;
    return {acknowledge};
}

bool SimulatedDevice::Read(DWORD dsp, DWORD words, BYTE* out, Violations& violations) const {
    const auto block = m_blocks.find(dsp);
    // The two leading words come on top of the count: a block of 100 words allows up to 98.
    // Subtracting on the block's side keeps a huge count from wrapping round.
    if (block == m_blocks.end() || words > block->second.size() / 3 - 2) {
        violations.push_back("read of " + std::to_string(words) + " words at " + Hex(dsp) +
                             " outside the blocks");
        return false;
    }
    std::copy_n(block->second.begin(), 3 * (words + 2), out);
    return true;
}

bool SimulatedDevice::Write(DWORD dsp, const BYTE* data, DWORD words, Violations& violations) {
    const auto block = m_blocks.find(dsp);
    if (block == m_blocks.end() || words > block->second.size() / 3 - firstWrittenWord) {
        violations.push_back("write of " + std::to_string(words) + " words at " + Hex(dsp) +
                             " outside the blocks");
        return false;
    }
    Bytes& bytes = block->second;
    std::copy_n(data, 3 * words, bytes.begin() + 3 * firstWrittenWord);
    // Set before the CRC check below, so that the check sees the block with its new count.
    PutWord(bytes, 2, words);
    // A parameter set takes effect only when its CRC holds; a broken one shows as CRC and parameter
    // errors (from the block's CRC) until a good set is written.
    if (dsp == parameterBlock && BlockCrcHolds(bytes)) {
        m_address = static_cast<BYTE>(GetWord(bytes, addressWord) & 0x7F);
        // Any divisor but 15 makes the device silent, so this write still succeeds but later bus
        // calls time out.
        m_baudDivisor = GetWord(bytes, baudWord);
    }
    return true;
}

void SimulatedDevice::Downloaded(const std::u16string& path, std::uint64_t bytes) {
    m_download = Download{path, bytes};
    // A zero setting keeps the old version. The blocks are not rebuilt for the new firmware.
    if (m_settings.postUpdateFirmware != 0) {
        m_settings.firmware = m_settings.postUpdateFirmware;
    }
}

// The pointer stays good as long as the device, since no block is added or removed after
// construction, but its bytes change with later writes.
const Bytes* SimulatedDevice::Block(DWORD dsp) const {
    const auto block = m_blocks.find(dsp);
    return block != m_blocks.end() ? &block->second : nullptr;
}

// Changes the stored bytes only. The CRC is left as it was, and a new address or baud word in the
// parameter block has no effect, since only Write applies those.
bool SimulatedDevice::SetWord(DWORD dsp, DWORD index, std::uint32_t value) {
    const auto block = m_blocks.find(dsp);
    if (block == m_blocks.end() || index >= block->second.size() / 3 || value > 0xFFFFFF) {
        return false;
    }
    PutWord(block->second, index, value);
    return true;
}

bool SimulatedDevice::Seal(DWORD dsp) {
    const auto block = m_blocks.find(dsp);
    if (block == m_blocks.end()) {
        return false;
    }
    SealBlock(block->second);
    return true;
}

bool SimulatedDevice::SetImage(DWORD dsp, std::span<const BYTE> image) {
    const auto block = m_blocks.find(dsp);
    if (block == m_blocks.end() || image.size() > block->second.size()) {
        return false;
    }
    // A shorter image overwrites the start of the block, its leading words included, and leaves
    // the rest.
    std::copy(image.begin(), image.end(), block->second.begin());
    return true;
}

} // namespace Sim::Projector
