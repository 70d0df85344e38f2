// Any bytes as a command frame to a simulated projector and as words written to its parameter block:
// nothing may read or write out of bounds, and the replies that carry a check keep it.
#include "platform/win32/WinBase.h"
#include "sim/projector/CommandTable.h"
#include "sim/projector/SimulatedPort.h"

#include <cstdlib>

namespace {

using namespace Sim::Projector;

Bytes Exchange(SimulatedPort& port, BYTE command, DWORD replyLength) {
    Bytes reply(replyLength);
    port.Transact(0x83, &command, 1, reply.data(), replyLength, 100, 0, 0);
    return reply;
}

void RequireNegatedSum(const Bytes& reply) {
    unsigned sum = 0;
    for (const BYTE b : reply) {
        sum += b;
    }
    if (sum % 256 != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    tvx::ManualClock clock;
    SimulatedPort port(clock);
    port.AddDevice(3, 213 + data[0] % 5);
    const HANDLE mutex = port.GetMutex()->GetHandle();
    WaitForSingleObject(mutex, 0);
    const auto spec = FindCommand(data[0]);
    Bytes reply(spec ? spec->replyLength : 1);
    port.Transact(0x83, data, static_cast<DWORD>(size), reply.data(), static_cast<DWORD>(reply.size()), 100,
                  0, 0);
    port.WriteMemory(0x83, 0x7200, data, static_cast<DWORD>(size / 3), 100, 2000, nullptr);
    RequireNegatedSum(Exchange(port, commandIdentification, 24));
    RequireNegatedSum(Exchange(port, commandChecksums, 54));
    RequireNegatedSum(Exchange(port, commandRemoteStatus, 3));
    ReleaseMutex(mutex);
    return 0;
}
