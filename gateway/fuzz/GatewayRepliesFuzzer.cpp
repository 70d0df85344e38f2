// Runs every operation of the gateway object against an adapter whose replies come from the input:
// for each call a result byte, then for reads an out length (4 bytes) and the bytes it hands back.
// Texts handed out must end within their buffers.
#include "gateway/CControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// An adapter that answers from the fuzzer's input, consumed from front to back. The bytes are
// borrowed and must outlive it. m_at never passes m_size, and the same input gives the same
// replies in the same order.
class FuzzedAdapter final : public Quorix::IAdapter {
public:
    FuzzedAdapter(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    DWORD EnumerateGateways(Quorix::Record*, DWORD) override { return 0; }
    Quorix::IGateway* OpenGateway(DWORD, DWORD) override { return nullptr; }
    DWORD GetType() override { return Quorix::kEthernetAdapter; }
    // The adapter lives on the stack of the fuzz function, so releasing it must not delete it.
    void Release() override {}
    BOOL ReadParameter(DWORD, DWORD, DWORD, BYTE* buffer, DWORD size, DWORD* outLength, DWORD*) override {
        if (!next()) {
            return FALSE;
        }
        // The claimed length is read with the high byte first and has no influence on how much is
        // filled. Input 01 00 00 00 05 41 42 and a size of 25 succeed with two bytes copied and a
        // claimed length of 5.
        DWORD length = 0;
        for (int i = 0; i < 4; ++i) {
            length = length << 8 | take();
        }
        // Bounded by the caller's buffer and by the input left; the rest of the buffer stays as it
        // was.
        const DWORD filled = std::min<DWORD>(size, static_cast<DWORD>(m_size - m_at));
        std::memcpy(buffer, m_data + m_at, filled);
        m_at += filled;
        if (outLength != nullptr) {
            *outLength = length; // may claim more than was filled or asked
        }
        return TRUE;
    }
    BOOL WriteParameter(DWORD, DWORD, DWORD, const BYTE*, DWORD) override { return next(); }

private:
    // Once the input is used up this yields 0, which next() turns into FALSE, so every later read
    // and write fails.
    BYTE take() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Only the lowest bit decides: 3 is a success, 2 a failure.
    BOOL next() { return (take() & 1) != 0 ? TRUE : FALSE; }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// strnlen returns size when it finds no zero byte within the buffer, and the abort makes the
// fuzzer report that input.
void expectTerminated(const char* text, std::size_t size) {
    if (strnlen(text, size) >= size) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedAdapter adapter(data, size);
    Quorix::Gateway::Ethernet::CControl control;
    Quorix::Gateway::IEthernet* e = control.CreateEthernet(&adapter, 0xC0A80064, 0);
    char text[40];
    // Filled with a non-zero letter so that a missing terminator is not hidden by a zero that
    // happened to be there.
    std::memset(text, 'x', sizeof text);
    BYTE bytes[8] = {};
    DWORD numbers[4] = {};
    WORD port = 0;
    BOOL flag = FALSE;
    // Each text read into a buffer just large enough, and one with room to spare.
    for (const DWORD textSize : {25u, 40u}) {
        if (e->GetDeviceName(text, textSize)) {
            expectTerminated(text, textSize);
        }
        if (e->GetPassword(text, textSize)) {
            expectTerminated(text, textSize);
        }
        if (e->GetSerialNumber(text, textSize)) {
            expectTerminated(text, textSize);
        }
        if (e->GetTemperature(text, textSize)) {
            expectTerminated(text, textSize);
        }
        if (e->GetUserName(text, textSize)) {
            expectTerminated(text, textSize);
        }
        // The sizes here are 1 and 16. With 1 there is room for the terminator alone, so a success
        // must leave an empty text.
        if (e->GetHostName(text, textSize - 24)) {
            expectTerminated(text, textSize - 24);
        }
        // Earlier reads may have left zeros behind. The fresh fill also lets the next check tell
        // whether GetFirmware wrote a text at all: if the first character is still x, the
        // terminator is not checked.
        std::memset(text, 'x', sizeof text);
        if (e->GetFirmware(&numbers[0], text, textSize - 20) && text[0] != 'x') {
            expectTerminated(text, textSize - 20);
        }
    }
    // From here on results are ignored, as each call may succeed or fail depending on the input.
    e->GetOperationMode(&bytes[0]);
    e->GetTermination(&flag);
    e->GetParameter101(&bytes[0]);
    e->Reboot();
    e->RestoreDefaults();
    e->SetOperationMode(1);
    e->SetDeviceName("name");
    e->SetPassword("secret");
    e->SetTermination(TRUE);
    e->GetDefaultGateway(&numbers[0]);
    e->GetDeviceIP(&numbers[0]);
    e->GetDhcp(&flag, &numbers[0], &numbers[1], &numbers[2]);
    e->GetDnsServer(1, &numbers[0]);
    e->GetHostIP(&numbers[0]);
    e->GetMacAddress(bytes);
    e->GetNetmask(&numbers[0]);
    e->SetDefaultGateway(1);
    e->SetDeviceIP(1);
    e->SetDhcpActive(TRUE);
    e->SetDhcpTimeout(1000);
    e->SetDnsServer(0, 1);
    e->SetHostIP(1);
    e->SetHostName("host");
    e->SetNetmask(1);
    e->SendCommand100000();
    e->SendCommand100001();
    for (const DWORD bus : {0u, 1u}) {
        e->GetBusBaudCode(bus, &bytes[0]);
        e->GetBaudTableEntry(bus, &numbers[0], &bytes[0], &numbers[1], &numbers[2]);
        e->GetBusCycles(bus, &bytes[0]);
        e->GetBusDataLength(bus, &numbers[0]);
        e->GetBusFirstAddress(bus, &bytes[0]);
        e->GetBusLastAddress(bus, &bytes[0]);
        e->GetBusMaster(bus, &bytes[0]);
        e->GetBusTimer(bus, &numbers[0]);
        e->SetBusBaudCode(bus, 1);
        e->SetBusCycles(bus, 1);
        e->SetBusFirstAddress(bus, 1);
        e->SetBusLastAddress(bus, 1);
        e->SetBusMaster(bus, 1);
        e->SetBusTimer(bus, 1);
        e->GetTcpPort(bus, &bytes[0], &port);
        e->SetTcpPort(bus, 1);
        // Index 8 is the last of a bus's nine UDP ports, going by the control ids, where the
        // second bus starts nine after the first.
        e->GetUdpPort(bus, 8, &port);
        e->GetParameter210(bus, &bytes[0]);
        e->SetUdpPort(bus, 0, 1);
    }
    e->GetBusInterface(&bytes[0], &bytes[1]);
    e->GetBaudTableSize(&bytes[0]);
    e->GetTrigger(&bytes[0], &bytes[1], &bytes[2]);
    e->GetParameter500(&bytes[0]);
    e->GetParameter501(&bytes[0]);
    // Released while the adapter it was created on still exists.
    e->Release();
    return 0;
}
