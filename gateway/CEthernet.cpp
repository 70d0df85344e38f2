/*
 * Turns typed calls into reads and writes of numbered gateway parameters. An operation takes its
 * parameter number from the constants, or from a pair by bus or index, and hands it to the codec,
 * which encodes the value and calls the adapter. Getters read into locals first and copy to the
 * caller's pointers only after the reads have succeeded, so a failed read leaves the caller's
 * variables alone. Arguments that fail a check end the call with ERROR_INVALID_PARAMETER before
 * the device is asked; a failed codec call is passed on as FALSE without setting an error here.
 * Nothing is cached, so two calls in a row ask the device twice.
 */
#include "gateway/CEthernet.h"

#include "gateway/WipeSecret.h"
#include "platform/win32/LastError.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace Quorix::Gateway {
namespace {

// The gateway's parameters that exist once.
namespace Parameter {
// These values go out as the id of a read or write, so changing one addresses a different
// parameter.
constexpr DWORD kParameter101 = 101;
constexpr DWORD kOperationMode = 102;
constexpr DWORD kFirmwareVersion = 103;
constexpr DWORD kDeviceName = 104;
constexpr DWORD kMacAddress = 200;
constexpr DWORD kDeviceIP = 201;
constexpr DWORD kHostIP = 202;
constexpr DWORD kHostName = 203;
constexpr DWORD kDefaultGateway = 204;
constexpr DWORD kNetmask = 205;
constexpr DWORD kDhcpActive = 208;
constexpr DWORD kDhcpTimeout = 209;
constexpr DWORD kParameter500 = 500;
constexpr DWORD kParameter501 = 501;
constexpr DWORD kBaudTable = 700;
constexpr DWORD kTriggerMode = 906;
constexpr DWORD kTriggerFallingEdge = 907;
constexpr DWORD kBusInterfaceActive = 1009;
constexpr DWORD kBusInterfaceRs485 = 1010;
constexpr DWORD kTriggerSource = 1011;
constexpr DWORD kTermination = 1600;
constexpr DWORD kPassword = 1700;
constexpr DWORD kUserName = 1701;
constexpr DWORD kSerialNumber = 1900;
constexpr DWORD kFirmwareText = 1901;
constexpr DWORD kTemperature = 1902;
// The two ids from here and the two command ids below are written without data: the write itself
// is the request.
constexpr DWORD kReboot = 8000;
constexpr DWORD kRestoreDefaults = 8001;
constexpr DWORD kCommand100000 = 100000;
constexpr DWORD kCommand100001 = 100001;
} // namespace Parameter

// Parameters that exist twice, chosen by a selector: 0 the first, any other value the second (the
// bus of the bus parameters, the index of the DNS servers).
struct ParameterPair {
    DWORD first;
    DWORD second;

    // There is no range check: kBusTimer.For(0) gives 904, while For(1) and For(7) both give 1004.
    DWORD For(DWORD selector) const { return selector == 0 ? first : second; }
};

namespace Pair {
constexpr ParameterPair kDnsServer{206, 207};
constexpr ParameterPair kParameter210{210, 211};
constexpr ParameterPair kUdpPortBase{300, 400}; // plus the port index
constexpr ParameterPair kTcpFlag{600, 602};
constexpr ParameterPair kTcpPort{601, 603};
constexpr ParameterPair kBusMaster{900, 1000};
constexpr ParameterPair kBusBaudCode{901, 1001};
constexpr ParameterPair kBusFirstAddress{902, 1002};
constexpr ParameterPair kBusLastAddress{903, 1003};
constexpr ParameterPair kBusTimer{904, 1004};
constexpr ParameterPair kBusCycles{905, 1005};
constexpr ParameterPair kBusDataLength{908, 1008};
} // namespace Pair

// This is also the smallest buffer most text getters accept, so raising it would make calls with
// 25-byte buffers fail.
constexpr DWORD kTextSize = 25;        // asked for by text reads, the most a text write sends
constexpr DWORD kHostNameMaximum = 30; // the most a host name write sends, and read asks
constexpr DWORD kDhcpTimeoutMinimum = 600;
constexpr DWORD kDhcpTimeoutMaximum = 5000;
constexpr DWORD kLastUdpPortIndex = 8;

// T is deduced from both arguments, so the value must have exactly the type the pointer points to;
// a mismatch does not compile instead of being converted silently.
template <typename T> void put(T* out, T value) {
    if (out != nullptr) {
        *out = value;
    }
}

// Lets a caller set the last error and leave in a single return statement.
BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The read takes place even when out is null, so such a call still tells whether the parameter
// could be read.
BOOL readByte(const ParameterCodec& codec, DWORD id, BYTE* out) {
    BYTE value = 0;
    if (!codec.ReadByte(id, value)) {
        return FALSE;
    }
    put(out, value);
    return TRUE;
}

BOOL readNumber(const ParameterCodec& codec, DWORD id, DWORD* out) {
    DWORD value = 0;
    if (!codec.ReadNumber(id, value)) {
        return FALSE;
    }
    put(out, value);
    return TRUE;
}

// A 16-bit port travels as a 32-bit number.
BOOL readPort(const ParameterCodec& codec, DWORD id, WORD* out) {
    DWORD value = 0;
    if (!codec.ReadNumber(id, value)) {
        return FALSE;
    }
    // Only the low 16 bits are kept: 0x000001F6 gives port 502, and anything in the upper half is
    // dropped.
    put(out, static_cast<WORD>(value));
    return TRUE;
}

// Reads the bytes whose out pointers are given, in order; the first failure ends the reading and
// nothing is handed out unless every read succeeded.
BOOL readGivenBytes(const ParameterCodec& codec, std::initializer_list<std::pair<DWORD, BYTE*>> reads) {
    // Three slots limit the list to three reads; a longer list needs a larger array.
    BYTE values[3] = {};
    std::size_t i = 0;
    for (const auto& [id, out] : reads) {
        // A null pointer skips the device call itself, not just the copy, so a failure of an
        // unwanted parameter cannot fail the whole operation.
        if (out != nullptr && !codec.ReadByte(id, values[i])) {
            return FALSE;
        }
        // The index advances for skipped entries too, so a value's slot matches its place in the
        // list and the second loop can pair them again.
        ++i;
    }
    i = 0;
    for (const auto& read : reads) {
        put(read.second, values[i++]);
    }
    return TRUE;
}

// Besides refusing null, this keeps size at 25 or more, which readText needs for its size - 1.
bool isShortTextBuffer(LPSTR buffer, DWORD size) {
    return buffer == nullptr || size < kTextSize;
}

} // namespace

// Reads up to asked bytes into a local text, then copies what fits and terminates it. A given
// buffer must have a size of at least 1. A text that does not fit is cut without an error, and a
// null buffer still causes the read.
BOOL CEthernet::readText(DWORD id, DWORD asked, LPSTR buffer, DWORD size, bool secret) const {
    DeviceText text;
    const bool read = m_codec.ReadText(id, asked, text);
    if (read && buffer != nullptr) {
        // One byte is kept for the terminator: a 25-character text in a 25-byte buffer is cut to
        // 24 characters. With size 0 the subtraction would wrap to a huge number and the limit
        // would be lost.
        const std::size_t length = std::min<std::size_t>(text.length, size - 1);
        std::memcpy(buffer, text.bytes.data(), length);
        buffer[length] = '\0';
    }
    // This runs after a failed read as well, because the adapter may have filled part of the bytes
    // before failing. It must stay after the copy, which still needs them.
    if (secret) {
        WipeSecret(text.bytes);
    }
    return read ? TRUE : FALSE;
}

// Both parameters are read whatever pointers are given, so a failure of either one fails the call
// even if the caller wanted only the other.
BOOL CEthernet::GetFirmware(DWORD* version, LPSTR text, DWORD size) {
    DWORD number = 0;
    DeviceText firmware;
    if (!m_codec.ReadFirmwareVersion(Parameter::kFirmwareVersion, number) ||
        !m_codec.ReadText(Parameter::kFirmwareText, kTextSize, firmware)) {
        return FALSE;
    }
    put(version, number);
    // A buffer that is too small is left untouched and the call still returns TRUE. A text of 10
    // characters needs a size of at least 11.
    if (text != nullptr && size > firmware.length) {
        std::memcpy(text, firmware.bytes.data(), firmware.length);
        text[firmware.length] = '\0';
    }
    return TRUE;
}

BOOL CEthernet::GetOperationMode(BYTE* mode) {
    return readByte(m_codec, Parameter::kOperationMode, mode);
}

BOOL CEthernet::GetDeviceName(LPSTR buffer, DWORD size) {
    if (isShortTextBuffer(buffer, size)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return readText(Parameter::kDeviceName, kTextSize, buffer, size, false);
}

// Passing true makes readText wipe its local copy of the text; the copy in the caller's buffer
// stays there for the caller to deal with.
BOOL CEthernet::GetPassword(LPSTR buffer, DWORD size) {
    if (isShortTextBuffer(buffer, size)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return readText(Parameter::kPassword, kTextSize, buffer, size, true);
}

// Asks the device for as many bytes as the buffer holds, not for a fixed 25: a size of 64 asks for
// 64 and hands out at most 63 characters and the terminator.
BOOL CEthernet::GetSerialNumber(LPSTR buffer, DWORD size) {
    if (isShortTextBuffer(buffer, size)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return readText(Parameter::kSerialNumber, size, buffer, size, false);
}

// The value is delivered as the device's own text and is not parsed; as with the serial number,
// the buffer's size decides how much is asked for.
BOOL CEthernet::GetTemperature(LPSTR buffer, DWORD size) {
    if (isShortTextBuffer(buffer, size)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return readText(Parameter::kTemperature, size, buffer, size, false);
}

// The parameter is one byte while BOOL is a wider integer, so it is read into a byte and any
// non-zero value becomes TRUE.
BOOL CEthernet::GetTermination(BOOL* on) {
    BYTE value = 0;
    if (!m_codec.ReadByte(Parameter::kTermination, value)) {
        return FALSE;
    }
    put(on, value != 0 ? TRUE : FALSE);
    return TRUE;
}

BOOL CEthernet::GetUserName(LPSTR buffer, DWORD size) {
    if (isShortTextBuffer(buffer, size)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return readText(Parameter::kUserName, kTextSize, buffer, size, false);
}

BOOL CEthernet::GetParameter101(BYTE* value) {
    return readByte(m_codec, Parameter::kParameter101, value);
}

BOOL CEthernet::Reboot() {
    return m_codec.Command(Parameter::kReboot);
}

BOOL CEthernet::RestoreDefaults() {
    return m_codec.Command(Parameter::kRestoreDefaults);
}

BOOL CEthernet::SetOperationMode(BYTE mode) {
    return m_codec.WriteByte(Parameter::kOperationMode, mode);
}

// The null check has to come first because the codec measures the text's length. A name over 25
// characters is cut, not refused.
BOOL CEthernet::SetDeviceName(LPCSTR name) {
    if (name == nullptr) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return m_codec.WriteText(Parameter::kDeviceName, name, kTextSize);
}

BOOL CEthernet::SetPassword(LPCSTR password) {
    if (password == nullptr) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return m_codec.WriteText(Parameter::kPassword, password, kTextSize);
}

// Comparing with FALSE instead of casting matters: a BOOL of 256 cast to a byte would become 0 and
// switch the setting off.
BOOL CEthernet::SetTermination(BOOL on) {
    return m_codec.WriteByte(Parameter::kTermination, on != FALSE ? 1 : 0);
}

BOOL CEthernet::GetDefaultGateway(DWORD* address) {
    return readNumber(m_codec, Parameter::kDefaultGateway, address);
}

BOOL CEthernet::GetDeviceIP(DWORD* address) {
    return readNumber(m_codec, Parameter::kDeviceIP, address);
}

// The limits are constants of this code, not read from the device, yet they are handed out only
// when both reads succeed.
BOOL CEthernet::GetDhcp(BOOL* active, DWORD* timeout, DWORD* minimum, DWORD* maximum) {
    BYTE on = 0;
    DWORD seconds = 0;
    if (!m_codec.ReadByte(Parameter::kDhcpActive, on) ||
        !m_codec.ReadNumber(Parameter::kDhcpTimeout, seconds)) {
        return FALSE;
    }
    put(active, on != 0 ? TRUE : FALSE);
    put(timeout, seconds);
    put(minimum, kDhcpTimeoutMinimum);
    put(maximum, kDhcpTimeoutMaximum);
    return TRUE;
}

// Index 0 reads parameter 206 and any other index reads 207, so an index of 5 is not refused but
// means the second server.
BOOL CEthernet::GetDnsServer(DWORD index, DWORD* address) {
    return readNumber(m_codec, Pair::kDnsServer.For(index), address);
}

BOOL CEthernet::GetHostIP(DWORD* address) {
    return readNumber(m_codec, Parameter::kHostIP, address);
}

// Unlike the other text getters this accepts buffers under 25 bytes. A size of 10 asks for 10 and
// copies at most 9 characters; 31 or more takes all 30.
BOOL CEthernet::GetHostName(LPSTR buffer, DWORD size) {
    if (buffer != nullptr && size == 0) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    // The device holds at most 30 bytes: a larger buffer takes a whole name and its terminator.
    // Without a buffer the name is read all the same and nothing is copied.
    const DWORD asked = buffer != nullptr ? std::min(size, kHostNameMaximum) : kHostNameMaximum;
    return readText(Parameter::kHostName, asked, buffer, size, false);
}

// Eight bytes are copied, so the caller's array must have room for eight although the address
// itself has six.
BOOL CEthernet::GetMacAddress(BYTE* address) {
    BYTE bytes[8] = {};
    if (!m_codec.ReadMacAddress(Parameter::kMacAddress, bytes)) {
        return FALSE;
    }
    if (address != nullptr) {
        std::memcpy(address, bytes, sizeof bytes);
    }
    return TRUE;
}

BOOL CEthernet::GetNetmask(DWORD* address) {
    return readNumber(m_codec, Parameter::kNetmask, address);
}

BOOL CEthernet::SetDefaultGateway(DWORD address) {
    return m_codec.WriteNumber(Parameter::kDefaultGateway, address);
}

BOOL CEthernet::SetDeviceIP(DWORD address) {
    return m_codec.WriteNumber(Parameter::kDeviceIP, address);
}

BOOL CEthernet::SetDhcpActive(BOOL active) {
    return m_codec.WriteByte(Parameter::kDhcpActive, active != FALSE ? 1 : 0);
}

// Asks the device for the DHCP state on each call, since no state is kept here. GetDhcp also reads
// the current time-out, so a failure of that read stops the write too.
BOOL CEthernet::SetDhcpTimeout(DWORD timeout) {
    BOOL active = FALSE;
    if (!GetDhcp(&active, nullptr, nullptr, nullptr) || !active) {
        return FALSE;
    }
    // A value out of range is moved to the nearest limit and not refused: 100 is written as 600,
    // and 9000 as 5000.
    return m_codec.WriteNumber(Parameter::kDhcpTimeout,
                               std::clamp(timeout, kDhcpTimeoutMinimum, kDhcpTimeoutMaximum));
}

BOOL CEthernet::SetDnsServer(DWORD index, DWORD address) {
    return m_codec.WriteNumber(Pair::kDnsServer.For(index), address);
}

BOOL CEthernet::SetHostIP(DWORD address) {
    return m_codec.WriteNumber(Parameter::kHostIP, address);
}

BOOL CEthernet::SetHostName(LPCSTR name) {
    if (name == nullptr) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return m_codec.WriteText(Parameter::kHostName, name, kHostNameMaximum);
}

BOOL CEthernet::SetNetmask(DWORD address) {
    return m_codec.WriteNumber(Parameter::kNetmask, address);
}

// The object must have been made with new and must not be used after this call; nothing here may
// touch a member after the delete.
void CEthernet::Release() {
    delete this;
}

BOOL CEthernet::SendCommand100000() {
    return m_codec.Command(Parameter::kCommand100000);
}

BOOL CEthernet::SendCommand100001() {
    return m_codec.Command(Parameter::kCommand100001);
}

BOOL CEthernet::GetBusBaudCode(DWORD bus, BYTE* code) {
    return readByte(m_codec, Pair::kBusBaudCode.For(bus), code);
}

// Parameter 700 is read with an index here, which selects one entry; GetBaudTableSize reads the
// same id without an index, as a single byte. The index is passed on unchecked.
BOOL CEthernet::GetBaudTableEntry(DWORD index, DWORD* rate, BYTE* code, DWORD* firstBus, DWORD* secondBus) {
    BaudEntry entry;
    if (!m_codec.ReadBaudEntry(Parameter::kBaudTable, index, entry)) {
        return FALSE;
    }
    put(rate, entry.rate);
    put(code, entry.code);
    put(firstBus, entry.firstBus);
    put(secondBus, entry.secondBus);
    return TRUE;
}

BOOL CEthernet::GetBusCycles(DWORD bus, BYTE* cycles) {
    return readByte(m_codec, Pair::kBusCycles.For(bus), cycles);
}

BOOL CEthernet::GetBusDataLength(DWORD bus, DWORD* length) {
    return readNumber(m_codec, Pair::kBusDataLength.For(bus), length);
}

// The interface byte, 1010, is read before 1009. With both pointers null nothing is read and the
// result is TRUE.
BOOL CEthernet::GetBusInterface(BYTE* rs485, BYTE* active) {
    return readGivenBytes(m_codec,
                          {{Parameter::kBusInterfaceRs485, rs485}, {Parameter::kBusInterfaceActive, active}});
}

BOOL CEthernet::GetBusFirstAddress(DWORD bus, BYTE* address) {
    return readByte(m_codec, Pair::kBusFirstAddress.For(bus), address);
}

BOOL CEthernet::GetBusLastAddress(DWORD bus, BYTE* address) {
    return readByte(m_codec, Pair::kBusLastAddress.For(bus), address);
}

BOOL CEthernet::GetBusMaster(DWORD bus, BYTE* master) {
    return readByte(m_codec, Pair::kBusMaster.For(bus), master);
}

BOOL CEthernet::GetBaudTableSize(BYTE* entries) {
    return readByte(m_codec, Parameter::kBaudTable, entries);
}

BOOL CEthernet::GetBusTimer(DWORD bus, DWORD* timer) {
    return readNumber(m_codec, Pair::kBusTimer.For(bus), timer);
}

// Each null pointer saves one device read: with mode null, 906 is skipped and 907 is the first
// parameter asked for.
BOOL CEthernet::GetTrigger(BYTE* mode, BYTE* falling, BYTE* source) {
    return readGivenBytes(m_codec, {{Parameter::kTriggerMode, mode},
                                    {Parameter::kTriggerFallingEdge, falling},
                                    {Parameter::kTriggerSource, source}});
}

BOOL CEthernet::SetBusBaudCode(DWORD bus, BYTE code) {
    return m_codec.WriteByte(Pair::kBusBaudCode.For(bus), code);
}

BOOL CEthernet::SetBusCycles(DWORD bus, BYTE cycles) {
    return m_codec.WriteByte(Pair::kBusCycles.For(bus), cycles);
}

BOOL CEthernet::SetBusFirstAddress(DWORD bus, BYTE address) {
    return m_codec.WriteByte(Pair::kBusFirstAddress.For(bus), address);
}

BOOL CEthernet::SetBusLastAddress(DWORD bus, BYTE address) {
    return m_codec.WriteByte(Pair::kBusLastAddress.For(bus), address);
}

BOOL CEthernet::SetBusMaster(DWORD bus, BYTE master) {
    return m_codec.WriteByte(Pair::kBusMaster.For(bus), master);
}

BOOL CEthernet::SetBusTimer(DWORD bus, DWORD timer) {
    return m_codec.WriteNumber(Pair::kBusTimer.For(bus), timer);
}

// The flag is read even when its pointer is null, while the port is read only when wanted. Both
// values wait in locals, so a failed port read does not leave the flag alone written.
BOOL CEthernet::GetTcpPort(DWORD bus, BYTE* flag, WORD* port) {
    BYTE on = 0;
    WORD number = 0;
    if (!m_codec.ReadByte(Pair::kTcpFlag.For(bus), on) ||
        (port != nullptr && !readPort(m_codec, Pair::kTcpPort.For(bus), &number))) {
        return FALSE;
    }
    put(flag, on);
    put(port, number);
    return TRUE;
}

// The 16-bit port widens to the 32-bit number that readPort expects back, so the upper two bytes
// sent are 0.
BOOL CEthernet::SetTcpPort(DWORD bus, WORD port) {
    return m_codec.WriteNumber(Pair::kTcpPort.For(bus), port);
}

BOOL CEthernet::GetParameter500(BYTE* value) {
    return readByte(m_codec, Parameter::kParameter500, value);
}

// The index is added to the base of the bus, so index 8 gives parameter 308 on the first bus and
// 408 on the second. The check comes before the addition to keep the result among those nine
// parameters.
BOOL CEthernet::GetUdpPort(DWORD bus, DWORD index, WORD* port) {
    if (index > kLastUdpPortIndex) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return readPort(m_codec, Pair::kUdpPortBase.For(bus) + index, port);
}

BOOL CEthernet::GetParameter210(DWORD bus, BYTE* value) {
    return readByte(m_codec, Pair::kParameter210.For(bus), value);
}

BOOL CEthernet::GetParameter501(BYTE* value) {
    return readByte(m_codec, Parameter::kParameter501, value);
}

// Uses the same check and the same sum as GetUdpPort, so a pair of bus and index names one
// parameter in both directions; change them together.
BOOL CEthernet::SetUdpPort(DWORD bus, DWORD index, WORD port) {
    if (index > kLastUdpPortIndex) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    return m_codec.WriteNumber(Pair::kUdpPortBase.For(bus) + index, port);
}

} // namespace Quorix::Gateway
