// A bus with the test thread holding its mutex, on a manual clock, and helpers to talk to it.
#pragma once

#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"
#include "sim/projector/SimulatedPort.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Sim::Projector {

class PortFixture : public ::testing::Test {
protected:
    PortFixture() {
        port.AddDevice(3, 216, "KS000123");
        WaitForSingleObject(port.GetMutex()->GetHandle(), 0);
    }
    ~PortFixture() override { ReleaseMutex(port.GetMutex()->GetHandle()); }

    // One command to the device at address (bit 7 added); the reply, or nothing when the call failed.
    std::optional<Bytes> Exchange(BYTE address, const Bytes& command, DWORD replyLength,
                                  DWORD timeoutMs = 100) {
        Bytes reply(replyLength);
        if (!port.Transact(address | 0x80, command.data(), static_cast<DWORD>(command.size()), reply.data(),
                           replyLength, timeoutMs, 0, 0)) {
            return std::nullopt;
        }
        return reply;
    }
    std::optional<Bytes> Read(BYTE address, DWORD dsp, DWORD bytes) {
        Bytes buffer(bytes);
        DWORD done = 0;
        if (!port.ReadMemory(address | 0x80, dsp, buffer.data(), bytes / 3 - 2, 100, 1000, &done)) {
            return std::nullopt;
        }
        return buffer;
    }
    std::vector<std::string> Violations() const { return port.ViolationTexts(); }

    tvx::ManualClock clock{1000};
    SimulatedPort port{clock};
};

// The low 8 bits of the negated sum of the bytes.
inline BYTE NegatedSum(const Bytes& bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return static_cast<BYTE>(0u - sum);
}

} // namespace Sim::Projector
