// A bus of simulated projectors on a manual clock, projectors opened on it, and the bus calls they
// made written as short texts: "T 83 01" (Transact: address, frame), "R 83 7200 48" (ReadMemory:
// address, DSP address, word count), "W 83 7200 37" (WriteMemory), with " failed" when the call
// failed. GetMutex and DecodeReply calls are left out.
#pragma once

#include "platform/win32/Clock.h"
#include "platform/win32/LastError.h"
#include "projector/device/CProjector.h"
#include "sim/projector/SimulatedPort.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Quorix::Device {

struct ReleaseProjector {
    void operator()(IProjector* projector) const { projector->Release(); }
};
using ProjectorPtr = std::unique_ptr<CProjector, ReleaseProjector>;

template <class Record> struct ReleaseRecord {
    void operator()(Record* record) const { record->Release(); }
};
template <class Record> std::unique_ptr<Record, ReleaseRecord<Record>> Own(Record* record) {
    return std::unique_ptr<Record, ReleaseRecord<Record>>(record);
}

inline std::string Hex(const std::vector<BYTE>& bytes) {
    std::string text;
    for (const BYTE byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

inline std::string Hex(DWORD value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", value);
    return digits;
}

class ProjectorFixture : public ::testing::Test {
protected:
    // A projector at address, identified (which is how projectors are opened), calls taken.
    ProjectorPtr Open(BYTE address) {
        ProjectorPtr projector(new CProjector(port, address));
        EXPECT_TRUE(projector->Identify());
        port.TakeEvents();
        return projector;
    }

    std::vector<std::string> Calls() { return Describe(port.TakeEvents()); }

    static std::vector<std::string> Describe(const std::vector<Sim::Projector::PortEvent>& events) {
        std::vector<std::string> calls;
        for (const Sim::Projector::PortEvent& event : events) {
            if (!event.call || event.call->call == "DecodeReply" || event.call->call == "GetMutex") {
                continue;
            }
            const Sim::Projector::PortCall& call = *event.call;
            std::string text = call.call.substr(0, 1) + " " + Hex(call.address);
            if (call.sent) {
                text += " " + Hex(*call.sent);
            }
            if (call.dsp) {
                text += " " + Hex(*call.dsp) + " " + std::to_string(call.wordCount.value_or(0));
            }
            calls.push_back(call.ok ? text : text + " failed");
        }
        return calls;
    }

    tvx::ManualClock clock{1000};
    tvx::ScopedClock scopedClock{clock};
    Sim::Projector::SimulatedPort port{clock};
};

} // namespace Quorix::Device
