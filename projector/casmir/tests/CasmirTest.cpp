/*
 * Calls the library through its exported control, as a client would, and follows one simulated
 * device from detection to opening and release.
 */
#include "geometry/system/CExecutable.h"
#include "geometry/system/user/LoadString.h"
#include "platform/win32/TextConversion.h"
#include "projector/casmir/Exports.h"
#include "sim/projector/SimulatedPort.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CasmirTest, ControlAndVersion) {
    Quorix::Device::IProjectorControl* control = OpenProjectorControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(OpenProjectorControl(), control);
    DWORD low = 0;
    // The high half of the version is returned and the low half written through the pointer, which
    // may be null.
    EXPECT_EQ(control->GetVersion(&low), 0x00030002u);
    EXPECT_EQ(low, 0x00000007u);
    EXPECT_EQ(control->GetVersion(nullptr), 0x00030002u);

    tvx::ManualClock clock;
    const tvx::ScopedClock scoped(clock);
    Sim::Projector::SimulatedPort port(clock);
    port.AddDevice(3, 216);
    // The device sits at address 3, so one is found.
    EXPECT_EQ(control->Detect(1, 5, &port, nullptr, 0), 1);
    Quorix::Device::IProjector* projector = control->Open(3, &port);
    ASSERT_NE(projector, nullptr);
    projector->Release();
}

} // namespace
