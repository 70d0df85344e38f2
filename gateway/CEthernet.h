// One Ethernet gateway reached through an adapter's parameter interface. The object holds no
// reference on the adapter: its creator keeps the adapter open while the object lives.
#pragma once

#include "gateway/IEthernet.h"
#include "gateway/ParameterCodec.h"

namespace Quorix::Gateway {

// Implements the interface on top of a single codec, its only member. Since no device value is
// stored, getters show what the device answers at that moment and setters go out at once. A new
// operation has to keep to the order of the interface's table, which is set in IEthernet and not
// by the order of the overrides here.
class CEthernet final : public IEthernet {
public:
    // Makes no device call, so an unreachable gateway shows up only at the first operation. The
    // pointer is kept as it is and used by each read and write; it must be valid until Release.
    CEthernet(IParameters* parameters, DWORD addressLow, DWORD addressHigh)
        : m_codec(parameters, addressLow, addressHigh) {}
    // Code holding an IEthernet pointer cannot delete it, as the destructor is protected there,
    // and ends the object through Release.
    ~CEthernet() override = default;

    BOOL GetFirmware(DWORD* version, LPSTR text, DWORD size) override;
    BOOL GetOperationMode(BYTE* mode) override;
    BOOL GetDeviceName(LPSTR buffer, DWORD size) override;
    BOOL GetPassword(LPSTR buffer, DWORD size) override;
    // The size decides both how much is asked for and how much is copied.
    BOOL GetSerialNumber(LPSTR buffer, DWORD size) override;
    BOOL GetTemperature(LPSTR buffer, DWORD size) override;
    BOOL GetTermination(BOOL* on) override;
    BOOL GetUserName(LPSTR buffer, DWORD size) override;
    BOOL GetParameter101(BYTE* value) override;
    BOOL Reboot() override;
    BOOL RestoreDefaults() override;
    BOOL SetOperationMode(BYTE mode) override;
    BOOL SetDeviceName(LPCSTR name) override;
    BOOL SetPassword(LPCSTR password) override;
    BOOL SetTermination(BOOL on) override;
    BOOL GetDefaultGateway(DWORD* address) override;
    BOOL GetDeviceIP(DWORD* address) override;
    BOOL GetDhcp(BOOL* active, DWORD* timeout, DWORD* minimum, DWORD* maximum) override;
    BOOL GetDnsServer(DWORD index, DWORD* address) override;
    BOOL GetHostIP(DWORD* address) override;
    BOOL GetHostName(LPSTR buffer, DWORD size) override;
    BOOL GetMacAddress(BYTE* address) override;
    BOOL GetNetmask(DWORD* address) override;
    BOOL SetDefaultGateway(DWORD address) override;
    BOOL SetDeviceIP(DWORD address) override;
    BOOL SetDhcpActive(BOOL active) override;
    // Returns FALSE both for a failed read or write and for inactive DHCP, so the result alone
    // does not tell them apart.
    BOOL SetDhcpTimeout(DWORD timeout) override;
    BOOL SetDnsServer(DWORD index, DWORD address) override;
    BOOL SetHostIP(DWORD address) override;
    BOOL SetHostName(LPCSTR name) override;
    BOOL SetNetmask(DWORD address) override;
    // Ends the object's life; the pointer is invalid afterwards.
    void Release() override;
    BOOL SendCommand100000() override;
    BOOL SendCommand100001() override;
    BOOL GetBusBaudCode(DWORD bus, BYTE* code) override;
    BOOL GetBaudTableEntry(DWORD index, DWORD* rate, BYTE* code, DWORD* firstBus, DWORD* secondBus) override;
    BOOL GetBusCycles(DWORD bus, BYTE* cycles) override;
    BOOL GetBusDataLength(DWORD bus, DWORD* length) override;
    BOOL GetBusInterface(BYTE* rs485, BYTE* active) override;
    BOOL GetBusFirstAddress(DWORD bus, BYTE* address) override;
    BOOL GetBusLastAddress(DWORD bus, BYTE* address) override;
    BOOL GetBusMaster(DWORD bus, BYTE* master) override;
    BOOL GetBaudTableSize(BYTE* entries) override;
    BOOL GetBusTimer(DWORD bus, DWORD* timer) override;
    BOOL GetTrigger(BYTE* mode, BYTE* falling, BYTE* source) override;
    BOOL SetBusBaudCode(DWORD bus, BYTE code) override;
    BOOL SetBusCycles(DWORD bus, BYTE cycles) override;
    BOOL SetBusFirstAddress(DWORD bus, BYTE address) override;
    BOOL SetBusLastAddress(DWORD bus, BYTE address) override;
    BOOL SetBusMaster(DWORD bus, BYTE master) override;
    BOOL SetBusTimer(DWORD bus, DWORD timer) override;
    BOOL GetTcpPort(DWORD bus, BYTE* flag, WORD* port) override;
    BOOL SetTcpPort(DWORD bus, WORD port) override;
    BOOL GetParameter500(BYTE* value) override;
    BOOL GetUdpPort(DWORD bus, DWORD index, WORD* port) override;
    BOOL GetParameter210(DWORD bus, BYTE* value) override;
    BOOL GetParameter501(BYTE* value) override;
    BOOL SetUdpPort(DWORD bus, DWORD index, WORD port) override;

private:
    // Shared by the text getters except GetFirmware, which needs the text's length to decide
    // whether to copy. Callers check buffer and size first.
    BOOL readText(DWORD id, DWORD asked, LPSTR buffer, DWORD size, bool secret) const;

    // Holds the parameter interface and the two address halves, so no operation has to pass them.
    ParameterCodec m_codec;
};

} // namespace Quorix::Gateway
