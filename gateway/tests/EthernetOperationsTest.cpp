/*
 * Runs a table of gateway operations against a simulated framework and checks the exact parameter
 * calls each one makes, its result, its last error and the values it hands out. Every run builds
 * its own framework, adapter and gateway in runCase, so no setting carries over from one case to
 * the next. The table serves two tests: one runs each case undisturbed, the other repeats it once
 * per listed call with that call failing. An operation added to the table is therefore covered for
 * both success and failure. A last test pins positions in the interface's virtual table.
 */
#include "gateway/CControl.h"
#include "gateway/tests/HallGateway.h"
#include "platform/win32/LastError.h"
#include "sim/gateway/SimulatedFramework.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Quorix::Gateway {
namespace {

using Testing::HallScenario;
using Testing::kGatewayAddress;

// Every out value an operation can have, filled with 0xA5 bytes before the call.
struct Outs {
    // Three, because GetTrigger hands out three single bytes.
    BYTE bytes[3];
    DWORD numbers[4];
    WORD port;
    BOOL flag;
    // Longer than the largest text read in the table (32 bytes), so bytes written behind the text
    // still land inside the block and show up in the comparison.
    char text[40];
    // Two bytes more than the device sends: GetMacAddress fills eight, so its caller must provide
    // eight.
    BYTE mac[8];

    // The pattern makes an unwanted write visible, even a zero: an out that should stay untouched
    // must still hold 0xA5 in each byte. The cast to void* tells the compiler that overwriting a
    // class with a constructor is intended.
    Outs() { std::memset(static_cast<void*>(this), 0xA5, sizeof *this); }
    // Compares member by member and the arrays element by element, so bytes behind a text's
    // terminator count too, while padding between the members does not.
    bool operator==(const Outs&) const = default;
};

// One operation with fixed arguments and everything it should cause. An empty list of calls is a
// check in itself: the operation must refuse its arguments before it reaches the device.
struct Case {
    const char* name;
    // The out pointers passed here must point into the given Outs, since that block is what the
    // tests compare afterwards.
    std::function<BOOL(IEthernet&, Outs&)> call;
    BOOL result;
    // Stays 0 when the operation sets no error, because runCase clears it first. SetDhcpTimeout on
    // inactive DHCP shows that FALSE can come with 0.
    DWORD lastError;
    std::vector<std::string> calls;      // as the framework's printer writes them
    // Applied to a freshly filled block, so a member not assigned here is expected to keep its
    // 0xA5 bytes.
    std::function<void(Outs&)> expected; // the out values the call changes
};

// The line for a successful read of a plain value. Lines are compared as whole strings, so key
// order and spacing must match the printer exactly. The password cases spell out their lines
// instead, because those carry "secret":true in place of the hex bytes.
std::string read(DWORD id, DWORD size, const char* hex) {
    return R"({"call":"read","id":)" + std::to_string(id) + R"(,"size":)" + std::to_string(size) +
           R"(,"index":null,"outLength":false,"ok":true,"hex":")" + hex + "\"}";
}

// Differs from read() only in outLength, which is true for the text parameters: there the
// operation also asks how many bytes came back.
std::string readText(DWORD id, DWORD size, const char* hex) {
    return R"({"call":"read","id":)" + std::to_string(id) + R"(,"size":)" + std::to_string(size) +
           R"(,"index":null,"outLength":true,"ok":true,"hex":")" + hex + "\"}";
}

// A baud table entry has the same id as the table's size, 700. What tells them apart is the index,
// a number here and null in read(), and the length, 24 bytes instead of 1.
std::string readEntry(DWORD index, const char* hex) {
    return R"({"call":"read","id":700,"size":24,"index":)" + std::to_string(index) +
           R"(,"outLength":false,"ok":true,"hex":")" + hex + "\"}";
}

// Numbers travel with the high byte first: SetTcpPort(1, 502) writes four bytes, 000001f6. Texts
// go out without a terminator, so the three letters of SetPassword("new") give size 3.
std::string write(DWORD id, DWORD size, const char* hex) {
    return R"({"call":"write","id":)" + std::to_string(id) + R"(,"size":)" + std::to_string(size) +
           R"(,"index":null,"ok":true,"hex":")" + hex + "\"}";
}

// Commands carry no data, so the id alone identifies them.
std::string command(DWORD id) {
    return R"({"call":"command","id":)" + std::to_string(id) + R"(,"ok":true})";
}

// Longer than both limits under test: a device name is cut after 25 characters, at Y (0x59), and a
// host name after 30, at d (0x64).
const std::string kFortyCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

// For cases that change no out value: the whole block must keep its fill.
void none(Outs&) {}

// The ids show how a bus number selects a parameter. Bus 0 uses the 900 range and any other bus
// the 1000 range, so SetBusMaster(0) writes 900 and GetBusMaster(7) reads 1000. UDP ports sit at
// 300 or 400 plus an index from 0 to 8: bus 1 with index 3 writes 403, and index 9 is refused
// without a call. DNS servers follow the same pattern, 206 for 0 and 207 for any other number,
// such as 5.
const std::vector<Case>& Cases() {
    // Text reads treat the buffer in different ways. GetDeviceName refuses null or 24 bytes and
    // reads exactly 25. GetSerialNumber also refuses 24, but then asks for the caller's full size,
    // 32 here. GetHostName takes any size above 0 and asks for at most 30; with 2 bytes it
    // receives "h3" and hands out "h", since the last byte goes to the terminator. It also accepts
    // null with size 0 and still reads, whereas a real buffer with size 0 is refused.
    static const std::vector<Case> cases = {
        {"GetFirmware",
         [](IEthernet& e, Outs& o) { return e.GetFirmware(&o.numbers[0], o.text, 40); },
         TRUE,
         0,
         {read(103, 3, "020d62"), readText(1901, 25, "322e31336200")},
         [](Outs& o) {
             // The three bytes 02 0d 62 fill the number from the top and the lowest byte becomes
             // 0.
             o.numbers[0] = 0x020D6200;
             // Copied only when the buffer is larger than the five characters. With size 5 the
             // text is left out, yet the call still succeeds and still makes both reads.
             std::strcpy(o.text, "2.13b");
         }},
        {"GetFirmware into a buffer no larger than the text",
         [](IEthernet& e, Outs& o) { return e.GetFirmware(&o.numbers[0], o.text, 5); },
         TRUE,
         0,
         {read(103, 3, "020d62"), readText(1901, 25, "322e31336200")},
         [](Outs& o) { o.numbers[0] = 0x020D6200; }},
        {"GetFirmware without a text buffer",
         [](IEthernet& e, Outs& o) { return e.GetFirmware(&o.numbers[0], nullptr, 40); },
         TRUE,
         0,
         {read(103, 3, "020d62"), readText(1901, 25, "322e31336200")},
         [](Outs& o) { o.numbers[0] = 0x020D6200; }},
        {"GetOperationMode",
         [](IEthernet& e, Outs& o) { return e.GetOperationMode(&o.bytes[0]); },
         TRUE,
         0,
         {read(102, 1, "02")},
         [](Outs& o) { o.bytes[0] = 2; }},
        {"GetOperationMode without out",
         [](IEthernet& e, Outs&) { return e.GetOperationMode(nullptr); },
         TRUE,
         0,
         {read(102, 1, "02")},
         none},
        {"GetDeviceName",
         [](IEthernet& e, Outs& o) { return e.GetDeviceName(o.text, 25); },
         TRUE,
         0,
         {readText(104, 25, "47573100")},
         [](Outs& o) { std::strcpy(o.text, "GW1"); }},
        {"GetDeviceName short buffer",
         [](IEthernet& e, Outs& o) { return e.GetDeviceName(o.text, 24); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"GetDeviceName null buffer",
         [](IEthernet& e, Outs&) { return e.GetDeviceName(nullptr, 40); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"GetPassword",
         [](IEthernet& e, Outs& o) { return e.GetPassword(o.text, 40); },
         TRUE,
         0,
         {R"({"call":"read","id":1700,"size":25,"index":null,"outLength":true,"ok":true,"secret":true})"},
         [](Outs& o) { std::strcpy(o.text, "pw"); }},
        {"GetPassword short buffer",
         [](IEthernet& e, Outs& o) { return e.GetPassword(o.text, 10); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"GetSerialNumber asks the caller's size",
         [](IEthernet& e, Outs& o) { return e.GetSerialNumber(o.text, 32); },
         TRUE,
         0,
         {readText(1900, 32, "534e343200")},
         [](Outs& o) { std::strcpy(o.text, "SN42"); }},
        {"GetSerialNumber short buffer",
         [](IEthernet& e, Outs& o) { return e.GetSerialNumber(o.text, 24); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"GetTemperature asks the caller's size",
         [](IEthernet& e, Outs& o) { return e.GetTemperature(o.text, 30); },
         TRUE,
         0,
         {readText(1902, 30, "34314300")},
         [](Outs& o) { std::strcpy(o.text, "41C"); }},
        {"GetTemperature null buffer",
         [](IEthernet& e, Outs&) { return e.GetTemperature(nullptr, 30); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"GetTermination",
         [](IEthernet& e, Outs& o) { return e.GetTermination(&o.flag); },
         TRUE,
         0,
         {read(1600, 1, "01")},
         [](Outs& o) { o.flag = TRUE; }},
        {"GetUserName",
         [](IEthernet& e, Outs& o) { return e.GetUserName(o.text, 40); },
         TRUE,
         0,
         {readText(1701, 25, "61646d00")},
         [](Outs& o) { std::strcpy(o.text, "adm"); }},
        {"GetUserName short buffer",
         [](IEthernet& e, Outs& o) { return e.GetUserName(o.text, 0); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"GetParameter101",
         [](IEthernet& e, Outs& o) { return e.GetParameter101(&o.bytes[0]); },
         TRUE,
         0,
         {read(101, 1, "11")},
         [](Outs& o) { o.bytes[0] = 0x11; }},
        {"Reboot", [](IEthernet& e, Outs&) { return e.Reboot(); }, TRUE, 0, {command(8000)}, none},
        {"RestoreDefaults",
         [](IEthernet& e, Outs&) { return e.RestoreDefaults(); },
         TRUE,
         0,
         {command(8001)},
         none},
        {"SetOperationMode",
         [](IEthernet& e, Outs&) { return e.SetOperationMode(5); },
         TRUE,
         0,
         {write(102, 1, "05")},
         none},
        {"SetDeviceName sends at most 25 characters",
         [](IEthernet& e, Outs&) { return e.SetDeviceName(kFortyCharacters.c_str()); },
         TRUE,
         0,
         {write(104, 25, "4142434445464748494a4b4c4d4e4f50515253545556575859")},
         none},
        {"SetDeviceName null",
         [](IEthernet& e, Outs&) { return e.SetDeviceName(nullptr); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"SetPassword",
         [](IEthernet& e, Outs&) { return e.SetPassword("new"); },
         TRUE,
         0,
         {R"({"call":"write","id":1700,"size":3,"index":null,"ok":true,"secret":true})"},
         none},
        {"SetPassword null",
         [](IEthernet& e, Outs&) { return e.SetPassword(nullptr); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"SetTermination writes 1 for any non-zero",
         [](IEthernet& e, Outs&) { return e.SetTermination(42); },
         TRUE,
         0,
         {write(1600, 1, "01")},
         none},
        {"GetDefaultGateway",
         [](IEthernet& e, Outs& o) { return e.GetDefaultGateway(&o.numbers[0]); },
         TRUE,
         0,
         {read(204, 4, "c0a800fe")},
         [](Outs& o) { o.numbers[0] = 0xC0A800FE; }},
        {"GetDeviceIP",
         [](IEthernet& e, Outs& o) { return e.GetDeviceIP(&o.numbers[0]); },
         TRUE,
         0,
         {read(201, 4, "c0a80064")},
         [](Outs& o) { o.numbers[0] = 0xC0A80064; }},
        {"GetDhcp",
         [](IEthernet& e, Outs& o) {
             // Both parameters are read even when all four pointers are null, unlike
             // GetBusInterface and GetTrigger, which skip the read for an absent out.
             return e.GetDhcp(&o.flag, &o.numbers[0], &o.numbers[1], &o.numbers[2]);
         },
         TRUE,
         0,
         {read(208, 1, "01"), read(209, 4, "00000bb8")},
         [](Outs& o) {
             o.flag = TRUE;
             // 0x00000bb8, the current timeout as read from parameter 209.
             o.numbers[0] = 3000;
             // The lower and upper limits of the timeout, handed out without a read of their own.
             // SetDhcpTimeout keeps to the same range: 100 is raised to 600 (0x258) and 9000 is
             // cut to 5000 (0x1388). It reads parameters 208 and 209 first, and when DHCP is
             // inactive it returns FALSE without writing.
             o.numbers[1] = 600;
             o.numbers[2] = 5000;
         }},
        {"GetDhcp without outs reads both",
         [](IEthernet& e, Outs&) { return e.GetDhcp(nullptr, nullptr, nullptr, nullptr); },
         TRUE,
         0,
         {read(208, 1, "01"), read(209, 4, "00000bb8")},
         none},
        {"GetDnsServer 0",
         [](IEthernet& e, Outs& o) { return e.GetDnsServer(0, &o.numbers[0]); },
         TRUE,
         0,
         {read(206, 4, "08080808")},
         [](Outs& o) { o.numbers[0] = 0x08080808; }},
        {"GetDnsServer other",
         [](IEthernet& e, Outs& o) { return e.GetDnsServer(5, &o.numbers[0]); },
         TRUE,
         0,
         {read(207, 4, "01010101")},
         [](Outs& o) { o.numbers[0] = 0x01010101; }},
        {"GetHostIP",
         [](IEthernet& e, Outs& o) { return e.GetHostIP(&o.numbers[0]); },
         TRUE,
         0,
         {read(202, 4, "c0a80001")},
         [](Outs& o) { o.numbers[0] = 0xC0A80001; }},
        {"GetHostName asks the caller's size, at most the device's 30 bytes",
         [](IEthernet& e, Outs& o) { return e.GetHostName(o.text, 32); },
         TRUE,
         0,
         {readText(203, 30, "683300")},
         [](Outs& o) { std::strcpy(o.text, "h3"); }},
        {"GetHostName of 16 bytes",
         [](IEthernet& e, Outs& o) { return e.GetHostName(o.text, 16); },
         TRUE,
         0,
         {readText(203, 16, "683300")},
         [](Outs& o) { std::strcpy(o.text, "h3"); }},
        {"GetHostName into a buffer without room for the terminator",
         [](IEthernet& e, Outs& o) { return e.GetHostName(o.text, 2); },
         TRUE,
         0,
         {readText(203, 2, "6833")},
         [](Outs& o) { std::strcpy(o.text, "h"); }},
        {"GetHostName without a buffer",
         [](IEthernet& e, Outs&) { return e.GetHostName(nullptr, 0); },
         TRUE,
         0,
         {readText(203, 30, "683300")},
         none},
        {"GetHostName size 0",
         [](IEthernet& e, Outs& o) { return e.GetHostName(o.text, 0); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"GetMacAddress",
         [](IEthernet& e, Outs& o) { return e.GetMacAddress(o.mac); },
         TRUE,
         0,
         {read(200, 6, "001122334455")},
         [](Outs& o) {
             // The device delivers six bytes; the last two are written as zero rather than left
             // alone, hence a full eight-byte copy.
             const BYTE mac[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
             std::memcpy(o.mac, mac, 8);
         }},
        {"GetMacAddress without out",
         [](IEthernet& e, Outs&) { return e.GetMacAddress(nullptr); },
         TRUE,
         0,
         {read(200, 6, "001122334455")},
         none},
        {"GetNetmask",
         [](IEthernet& e, Outs& o) { return e.GetNetmask(&o.numbers[0]); },
         TRUE,
         0,
         {read(205, 4, "ffffff00")},
         [](Outs& o) { o.numbers[0] = 0xFFFFFF00; }},
        {"SetDefaultGateway",
         [](IEthernet& e, Outs&) { return e.SetDefaultGateway(0xC0A80002); },
         TRUE,
         0,
         {write(204, 4, "c0a80002")},
         none},
        {"SetDeviceIP",
         [](IEthernet& e, Outs&) { return e.SetDeviceIP(0x0A000007); },
         TRUE,
         0,
         {write(201, 4, "0a000007")},
         none},
        {"SetDhcpActive",
         [](IEthernet& e, Outs&) { return e.SetDhcpActive(TRUE); },
         TRUE,
         0,
         {write(208, 1, "01")},
         none},
        {"SetDhcpTimeout below the minimum",
         [](IEthernet& e, Outs&) { return e.SetDhcpTimeout(100); },
         TRUE,
         0,
         {read(208, 1, "01"), read(209, 4, "00000bb8"), write(209, 4, "00000258")},
         none},
        {"SetDhcpTimeout above the maximum",
         [](IEthernet& e, Outs&) { return e.SetDhcpTimeout(9000); },
         TRUE,
         0,
         {read(208, 1, "01"), read(209, 4, "00000bb8"), write(209, 4, "00001388")},
         none},
        {"SetDhcpTimeout while DHCP is inactive",
         [](IEthernet& e, Outs&) { return e.SetDhcpActive(FALSE) && e.SetDhcpTimeout(1000); },
         FALSE,
         0,
         {write(208, 1, "00"), read(208, 1, "00"), read(209, 4, "00000bb8")},
         none},
        {"SetDnsServer 0",
         [](IEthernet& e, Outs&) { return e.SetDnsServer(0, 0x01020304); },
         TRUE,
         0,
         {write(206, 4, "01020304")},
         none},
        {"SetDnsServer other",
         [](IEthernet& e, Outs&) { return e.SetDnsServer(1, 0x01020304); },
         TRUE,
         0,
         {write(207, 4, "01020304")},
         none},
        {"SetHostIP",
         [](IEthernet& e, Outs&) { return e.SetHostIP(0xC0A80101); },
         TRUE,
         0,
         {write(202, 4, "c0a80101")},
         none},
        {"SetHostName sends at most 30 characters",
         [](IEthernet& e, Outs&) { return e.SetHostName(kFortyCharacters.c_str()); },
         TRUE,
         0,
         {write(203, 30, "4142434445464748494a4b4c4d4e4f505152535455565758595a61626364")},
         none},
        {"SetHostName null",
         [](IEthernet& e, Outs&) { return e.SetHostName(nullptr); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"SetNetmask",
         [](IEthernet& e, Outs&) { return e.SetNetmask(0xFFFF0000); },
         TRUE,
         0,
         {write(205, 4, "ffff0000")},
         none},
        {"SendCommand100000",
         [](IEthernet& e, Outs&) { return e.SendCommand100000(); },
         TRUE,
         0,
         {command(100000)},
         none},
        {"SendCommand100001",
         [](IEthernet& e, Outs&) { return e.SendCommand100001(); },
         TRUE,
         0,
         {command(100001)},
         none},
        {"GetBusBaudCode",
         [](IEthernet& e, Outs& o) { return e.GetBusBaudCode(0, &o.bytes[0]); },
         TRUE,
         0,
         {read(901, 1, "07")},
         [](Outs& o) { o.bytes[0] = 7; }},
        {"GetBaudTableEntry",
         [](IEthernet& e, Outs& o) {
             // The index goes out with the read, while the pointers take the rate, the code and
             // two flags decoded from the one 24-byte entry.
             return e.GetBaudTableEntry(0, &o.numbers[0], &o.bytes[0], &o.numbers[1], &o.numbers[2]);
         },
         TRUE,
         0,
         {readEntry(0, "313135323030000000000701010000000000000000000000")},
         [](Outs& o) {
             // Bytes 0 to 5 hold the digits "115200" and a zero byte ends them early. Byte 10 is
             // the code, 7, and bytes 11 and 12 are the two flags.
             o.numbers[0] = 115200;
             o.bytes[0] = 7;
             o.numbers[1] = 1;
             o.numbers[2] = 1;
         }},
        {"GetBaudTableEntry with a rate beyond 32 bits",
         [](IEthernet& e, Outs& o) {
             // The entry's digits are "4294967296", one more than a DWORD can hold. The read
             // itself succeeds, but the operation fails with ERROR_INVALID_DATA and writes none of
             // the outs.
             return e.GetBaudTableEntry(1, &o.numbers[0], &o.bytes[0], &o.numbers[1], &o.numbers[2]);
         },
         FALSE,
         ERROR_INVALID_DATA,
         {readEntry(1, "343239343936373239360101000000000000000000000000")},
         none},
        {"GetBaudTableEntry reads the rate from bytes 0..9",
         [](IEthernet& e, Outs& o) {
             // All ten digit positions are in use here, so no zero byte separates the rate from
             // the code in byte 10.
             return e.GetBaudTableEntry(2, &o.numbers[0], &o.bytes[0], &o.numbers[1], &o.numbers[2]);
         },
         TRUE,
         0,
         {readEntry(2, "313230303030303030303900010000000000000000000000")},
         [](Outs& o) {
             // Reading stops after byte 9. The next byte is the character 9, and a parser that ran
             // on would see 12000000009, which no longer fits in 32 bits.
             o.numbers[0] = 1200000000;
             // The same byte 10, taken as a raw value (0x39) and not as a digit.
             o.bytes[0] = '9';
             o.numbers[1] = 0;
             o.numbers[2] = 1;
         }},
        {"GetBusCycles",
         [](IEthernet& e, Outs& o) { return e.GetBusCycles(1, &o.bytes[0]); },
         TRUE,
         0,
         {read(1005, 1, "04")},
         [](Outs& o) { o.bytes[0] = 4; }},
        {"GetBusDataLength",
         [](IEthernet& e, Outs& o) { return e.GetBusDataLength(0, &o.numbers[0]); },
         TRUE,
         0,
         {read(908, 4, "00000040")},
         [](Outs& o) { o.numbers[0] = 64; }},
        {"GetBusInterface",
         [](IEthernet& e, Outs& o) { return e.GetBusInterface(&o.bytes[0], &o.bytes[1]); },
         TRUE,
         0,
         {read(1010, 1, "00"), read(1009, 1, "01")},
         [](Outs& o) {
             // The first out comes from parameter 1010 and the second from 1009, in that order of
             // reading; swapping the reads would break the expected call list.
             o.bytes[0] = 0;
             o.bytes[1] = 1;
         }},
        {"GetBusInterface skips an absent out",
         [](IEthernet& e, Outs& o) { return e.GetBusInterface(nullptr, &o.bytes[1]); },
         TRUE,
         0,
         {read(1009, 1, "01")},
         [](Outs& o) { o.bytes[1] = 1; }},
        {"GetBusFirstAddress",
         [](IEthernet& e, Outs& o) { return e.GetBusFirstAddress(1, &o.bytes[0]); },
         TRUE,
         0,
         {read(1002, 1, "02")},
         [](Outs& o) { o.bytes[0] = 2; }},
        {"GetBusLastAddress",
         [](IEthernet& e, Outs& o) { return e.GetBusLastAddress(0, &o.bytes[0]); },
         TRUE,
         0,
         {read(903, 1, "1e")},
         [](Outs& o) { o.bytes[0] = 30; }},
        {"GetBusMaster, any non-zero bus is the second",
         [](IEthernet& e, Outs& o) { return e.GetBusMaster(7, &o.bytes[0]); },
         TRUE,
         0,
         {read(1000, 1, "00")},
         [](Outs& o) { o.bytes[0] = 0; }},
        {"GetBaudTableSize",
         [](IEthernet& e, Outs& o) { return e.GetBaudTableSize(&o.bytes[0]); },
         TRUE,
         0,
         {read(700, 1, "03")},
         [](Outs& o) { o.bytes[0] = 3; }},
        {"GetBusTimer",
         [](IEthernet& e, Outs& o) { return e.GetBusTimer(1, &o.numbers[0]); },
         TRUE,
         0,
         {read(1004, 4, "000007d0")},
         [](Outs& o) { o.numbers[0] = 2000; }},
        {"GetTrigger",
         [](IEthernet& e, Outs& o) { return e.GetTrigger(&o.bytes[0], &o.bytes[1], &o.bytes[2]); },
         TRUE,
         0,
         {read(906, 1, "01"), read(907, 1, "00"), read(1011, 1, "01")},
         [](Outs& o) {
             // The values come from parameters 906, 907 and 1011, one read for each pointer that
             // is not null.
             o.bytes[0] = 1;
             o.bytes[1] = 0;
             o.bytes[2] = 1;
         }},
        {"GetTrigger skips absent outs",
         [](IEthernet& e, Outs& o) { return e.GetTrigger(&o.bytes[0], nullptr, &o.bytes[2]); },
         TRUE,
         0,
         {read(906, 1, "01"), read(1011, 1, "01")},
         [](Outs& o) {
             // Byte 1 stays unassigned: with a null second pointer, parameter 907 is not even
             // read.
             o.bytes[0] = 1;
             o.bytes[2] = 1;
         }},
        {"SetBusBaudCode",
         [](IEthernet& e, Outs&) { return e.SetBusBaudCode(1, 6); },
         TRUE,
         0,
         {write(1001, 1, "06")},
         none},
        {"SetBusCycles",
         [](IEthernet& e, Outs&) { return e.SetBusCycles(0, 9); },
         TRUE,
         0,
         {write(905, 1, "09")},
         none},
        {"SetBusFirstAddress",
         [](IEthernet& e, Outs&) { return e.SetBusFirstAddress(0, 3); },
         TRUE,
         0,
         {write(902, 1, "03")},
         none},
        {"SetBusLastAddress",
         [](IEthernet& e, Outs&) { return e.SetBusLastAddress(1, 40); },
         TRUE,
         0,
         {write(1003, 1, "28")},
         none},
        {"SetBusMaster",
         [](IEthernet& e, Outs&) { return e.SetBusMaster(0, 1); },
         TRUE,
         0,
         {write(900, 1, "01")},
         none},
        {"SetBusTimer",
         [](IEthernet& e, Outs&) { return e.SetBusTimer(1, 0x12345678); },
         TRUE,
         0,
         {write(1004, 4, "12345678")},
         none},
        {"GetTcpPort",
         [](IEthernet& e, Outs& o) { return e.GetTcpPort(0, &o.bytes[0], &o.port); },
         TRUE,
         0,
         {read(600, 1, "01"), read(601, 4, "00001f90")},
         [](Outs& o) {
             // The flag is read even when its pointer is null, but the port is read only when the
             // caller wants it.
             o.bytes[0] = 1;
             // The device holds the port in four bytes and the out is a WORD, so the upper half is
             // dropped: 0x00001f90 gives 8080, and the 0x00010050 of the next case gives 80.
             o.port = 8080;
         }},
        {"GetTcpPort cuts the port to 16 bits and always reads the flag",
         [](IEthernet& e, Outs& o) { return e.GetTcpPort(1, nullptr, &o.port); },
         TRUE,
         0,
         {read(602, 1, "00"), read(603, 4, "00010050")},
         [](Outs& o) { o.port = 80; }},
        {"GetTcpPort without a port out",
         [](IEthernet& e, Outs& o) { return e.GetTcpPort(1, &o.bytes[0], nullptr); },
         TRUE,
         0,
         {read(602, 1, "00")},
         [](Outs& o) { o.bytes[0] = 0; }},
        {"SetTcpPort",
         [](IEthernet& e, Outs&) { return e.SetTcpPort(1, 502); },
         TRUE,
         0,
         {write(603, 4, "000001f6")},
         none},
        {"GetParameter500",
         [](IEthernet& e, Outs& o) { return e.GetParameter500(&o.bytes[0]); },
         TRUE,
         0,
         {read(500, 1, "05")},
         [](Outs& o) { o.bytes[0] = 5; }},
        {"GetUdpPort",
         [](IEthernet& e, Outs& o) { return e.GetUdpPort(0, 8, &o.port); },
         TRUE,
         0,
         {read(308, 4, "00002718")},
         [](Outs& o) { o.port = 10008; }},
        {"GetUdpPort second bus",
         [](IEthernet& e, Outs& o) { return e.GetUdpPort(1, 0, &o.port); },
         TRUE,
         0,
         {read(400, 4, "00004e20")},
         [](Outs& o) { o.port = 20000; }},
        {"GetUdpPort index 9",
         [](IEthernet& e, Outs& o) { return e.GetUdpPort(0, 9, &o.port); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
        {"GetParameter210",
         [](IEthernet& e, Outs& o) { return e.GetParameter210(1, &o.bytes[0]); },
         TRUE,
         0,
         {read(211, 1, "04")},
         [](Outs& o) { o.bytes[0] = 4; }},
        {"GetParameter501",
         [](IEthernet& e, Outs& o) { return e.GetParameter501(&o.bytes[0]); },
         TRUE,
         0,
         {read(501, 1, "06")},
         [](Outs& o) { o.bytes[0] = 6; }},
        {"SetUdpPort",
         [](IEthernet& e, Outs&) { return e.SetUdpPort(1, 3, 4000); },
         TRUE,
         0,
         {write(403, 4, "00000fa0")},
         none},
        {"SetUdpPort index 9",
         [](IEthernet& e, Outs&) { return e.SetUdpPort(0, 9, 4000); },
         FALSE,
         ERROR_INVALID_PARAMETER,
         {},
         none},
    };
    // Built once and shared by both tests, which is safe because runCase takes each case as const
    // and keeps its changes in its own objects.
    return cases;
}

// Runs a case on a fresh framework whose gateway fails the call at that position (0: none).
struct CaseRun {
    BOOL result;
    DWORD lastError;
    // Starts with the 0xA5 fill from its constructor, even when the initializer is empty.
    Outs outs;
    std::vector<std::string> calls;
};

// The position counts from 1 in the order of the operation's calls, so 2 lets the first call
// succeed and fails the second. The framework is declared before the control and the adapter is
// released by hand, so the framework outlives everything opened from it.
CaseRun runCase(const Case& c, std::size_t failingCall) {
    Sim::Gateway::Scenario scenario = HallScenario();
    if (failingCall != 0) {
        // Set before the framework is built from the scenario.
        scenario.adapters[0].gateways[0].fail.calls = {failingCall};
    }
    Sim::Gateway::SimulatedFramework framework(scenario);
    IAdapter* adapter = framework.OpenAdapter(2, 1, 0);
    Ethernet::CControl control;
    IEthernet* gateway = control.CreateEthernet(adapter, kGatewayAddress, 0);
    CaseRun run{FALSE, 0, {}, {}};
    // Cleared after the gateway is created, so only the operation itself can leave an error.
    SetLastError(0);
    run.result = c.call(*gateway, run.outs);
    // Taken at once, before the releases below get a chance to change it.
    run.lastError = GetLastError();
    gateway->Release();
    adapter->Release();
    // Collected after both releases, so a parameter call made while creating or releasing the
    // gateway would appear as well and fail the comparison.
    for (const Sim::Gateway::ParameterCall& call : framework.Calls()) {
        run.calls.push_back(Sim::Gateway::CallLine(call));
    }
    return run;
}

// The call lists are compared in order and in full, so an extra read fails the test just as a
// missing or reordered one does.
TEST(EthernetOperationsTest, EachOperationCallsItsParametersAndHandsOutTheValues) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const CaseRun run = runCase(c, 0);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.lastError, c.lastError);
        EXPECT_EQ(run.calls, c.calls);
        // Begins with the same fill as the block the operation received; the case then changes
        // only what it should.
        Outs expected;
        c.expected(expected);
        EXPECT_TRUE(run.outs == expected);
    }
}

// This holds the operations to one order of work: make all calls first, then write the outs.
// GetDhcp, for example, may not store the flag before its second read has succeeded. Cases with an
// empty call list do not run here at all.
TEST(EthernetOperationsTest, AFailureAtAnyCallLeavesTheOutsUntouched) {
    for (const Case& c : Cases()) {
        for (std::size_t position = 1; position <= c.calls.size(); ++position) {
            SCOPED_TRACE(std::string(c.name) + ", call " + std::to_string(position) + " fails");
            const CaseRun run = runCase(c, position);
            EXPECT_EQ(run.result, FALSE);
            // The failed call is recorded too, hence position and not position - 1.
            EXPECT_EQ(run.calls.size(), position); // nothing after the failed call
            EXPECT_TRUE(run.outs == Outs());
        }
    }
}

// A pointer to a virtual member function holds 1 + the slot's offset in the table (Itanium ABI).
template <typename Member> std::size_t slotOf(Member member) {
    // The two words that make up a member function pointer in that ABI. The adjustment is not
    // needed here; it is there so that the sizes agree.
    struct {
        std::uintptr_t function;
        std::ptrdiff_t adjustment;
    } representation;
    // Stops the build where member pointers have another size and the copy below would be wrong.
    static_assert(sizeof representation == sizeof member);
    std::memcpy(&representation, &member, sizeof member);
    // Takes off the 1, divides the offset by the size of an entry and counts from 1: a stored 1
    // gives slot 1, and with 8-byte pointers a stored 241 gives slot 31.
    return (representation.function - 1) / sizeof(void*) + 1;
}

// Compiled callers reach these functions by position, so a function inserted or removed ahead of a
// pinned one would send them to the wrong entry. Such a change moves at least one of the numbers
// below.
TEST(EthernetOperationsTest, TheTableKeepsItsOrder) {
    EXPECT_EQ(slotOf(&IEthernet::GetFirmware), 1u);
    EXPECT_EQ(slotOf(&IEthernet::SetNetmask), 31u);
    EXPECT_EQ(slotOf(&IEthernet::Release), 32u);
    EXPECT_EQ(slotOf(&IEthernet::SendCommand100000), 33u);
    EXPECT_EQ(slotOf(&IEthernet::SetUdpPort), 58u); // the destructor follows
}

} // namespace
} // namespace Quorix::Gateway
