// The typed parameter interface of one Ethernet gateway. Every operation reads or writes one or two
// of the gateway's numbered parameters and returns whether those calls succeeded; out values are
// written only when all of them did, and a null out pointer is skipped. "bus" is 0 for the first bus
// and any other value for the second. Texts are 8-bit (Windows-1252); addresses are IPv4 numbers
// whose highest byte is the first octet.
//
// The order of the declarations is the order of the interface's table, which outside callers rely
// on: Release is the 32nd operation and the destructor comes last.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Gateway {

class IEthernet {
public:
    // The firmware version (major, minor and revision letter in the top three bytes) and the firmware
    // text, copied only into a given buffer larger than the text.
    virtual BOOL GetFirmware(DWORD* version, LPSTR text, DWORD size) = 0;
    virtual BOOL GetOperationMode(BYTE* mode) = 0;
    // Text getters: a null buffer or one shorter than 25 bytes fails with last error 87.
    virtual BOOL GetDeviceName(LPSTR buffer, DWORD size) = 0;
    virtual BOOL GetPassword(LPSTR buffer, DWORD size) = 0;
    virtual BOOL GetSerialNumber(LPSTR buffer, DWORD size) = 0;
    virtual BOOL GetTemperature(LPSTR buffer, DWORD size) = 0;
    virtual BOOL GetTermination(BOOL* on) = 0;
    virtual BOOL GetUserName(LPSTR buffer, DWORD size) = 0;
    virtual BOOL GetParameter101(BYTE* value) = 0;
    virtual BOOL Reboot() = 0;
    virtual BOOL RestoreDefaults() = 0;
    virtual BOOL SetOperationMode(BYTE mode) = 0;
    // Text setters send at most 25 characters (the host name 30); a null text fails with 87.
    virtual BOOL SetDeviceName(LPCSTR name) = 0;
    virtual BOOL SetPassword(LPCSTR password) = 0;
    virtual BOOL SetTermination(BOOL on) = 0;
    virtual BOOL GetDefaultGateway(DWORD* address) = 0;
    virtual BOOL GetDeviceIP(DWORD* address) = 0;
    // DHCP state and time-out; minimum and maximum are the time-out's fixed limits (600, 5000).
    virtual BOOL GetDhcp(BOOL* active, DWORD* timeout, DWORD* minimum, DWORD* maximum) = 0;
    virtual BOOL GetDnsServer(DWORD index, DWORD* address) = 0;
    virtual BOOL GetHostIP(DWORD* address) = 0;
    virtual BOOL GetHostName(LPSTR buffer, DWORD size) = 0;
    // Eight bytes: the six of the address and two zeros.
    virtual BOOL GetMacAddress(BYTE* address) = 0;
    virtual BOOL GetNetmask(DWORD* address) = 0;
    virtual BOOL SetDefaultGateway(DWORD address) = 0;
    virtual BOOL SetDeviceIP(DWORD address) = 0;
    virtual BOOL SetDhcpActive(BOOL active) = 0;
    // Only while DHCP is active: the time-out clamped to 600..5000; otherwise FALSE, nothing written.
    virtual BOOL SetDhcpTimeout(DWORD timeout) = 0;
    virtual BOOL SetDnsServer(DWORD index, DWORD address) = 0;
    virtual BOOL SetHostIP(DWORD address) = 0;
    virtual BOOL SetHostName(LPCSTR name) = 0;
    virtual BOOL SetNetmask(DWORD address) = 0;
    // Deletes the object.
    virtual void Release() = 0;
    virtual BOOL SendCommand100000() = 0;
    virtual BOOL SendCommand100001() = 0;
    virtual BOOL GetBusBaudCode(DWORD bus, BYTE* code) = 0;
    // Entry index of the baud table: the rate, its code and whether each bus can use it.
    virtual BOOL GetBaudTableEntry(DWORD index, DWORD* rate, BYTE* code, DWORD* firstBus,
                                   DWORD* secondBus) = 0;
    virtual BOOL GetBusCycles(DWORD bus, BYTE* cycles) = 0;
    virtual BOOL GetBusDataLength(DWORD bus, DWORD* length) = 0;
    virtual BOOL GetBusInterface(BYTE* rs485, BYTE* active) = 0;
    virtual BOOL GetBusFirstAddress(DWORD bus, BYTE* address) = 0;
    virtual BOOL GetBusLastAddress(DWORD bus, BYTE* address) = 0;
    virtual BOOL GetBusMaster(DWORD bus, BYTE* master) = 0;
    virtual BOOL GetBaudTableSize(BYTE* entries) = 0;
    virtual BOOL GetBusTimer(DWORD bus, DWORD* timer) = 0;
    virtual BOOL GetTrigger(BYTE* mode, BYTE* falling, BYTE* source) = 0;
    virtual BOOL SetBusBaudCode(DWORD bus, BYTE code) = 0;
    virtual BOOL SetBusCycles(DWORD bus, BYTE cycles) = 0;
    virtual BOOL SetBusFirstAddress(DWORD bus, BYTE address) = 0;
    virtual BOOL SetBusLastAddress(DWORD bus, BYTE address) = 0;
    virtual BOOL SetBusMaster(DWORD bus, BYTE master) = 0;
    virtual BOOL SetBusTimer(DWORD bus, DWORD timer) = 0;
    virtual BOOL GetTcpPort(DWORD bus, BYTE* flag, WORD* port) = 0;
    virtual BOOL SetTcpPort(DWORD bus, WORD port) = 0;
    virtual BOOL GetParameter500(BYTE* value) = 0;
    // Port index 0..8; above 8: last error 87.
    virtual BOOL GetUdpPort(DWORD bus, DWORD index, WORD* port) = 0;
    virtual BOOL GetParameter210(DWORD bus, BYTE* value) = 0;
    virtual BOOL GetParameter501(BYTE* value) = 0;
    virtual BOOL SetUdpPort(DWORD bus, DWORD index, WORD port) = 0;

protected:
    virtual ~IEthernet() = default;
};

} // namespace Quorix::Gateway
