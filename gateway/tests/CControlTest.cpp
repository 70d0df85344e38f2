/*
 * Checks what the control decides by itself, against a simulated framework: which adapter it
 * accepts for a gateway, which last error it leaves on refusal, and what version it reports when
 * there is no record to read.
 */
#include "gateway/CControl.h"

#include "gateway/tests/HallGateway.h"
#include "platform/win32/LastError.h"
#include "sim/gateway/SimulatedFramework.h"

#include <gtest/gtest.h>

namespace Quorix::Gateway::Ethernet {
namespace {

TEST(CControlTest, CreateEthernetWantsAnEthernetAdapter) {
    Sim::Gateway::Scenario scenario = Testing::HallScenario();
    Sim::Gateway::AdapterSpec serial;
    serial.idLow = 2;
    serial.type = 3;
    scenario.adapters.push_back(serial);
    Sim::Gateway::SimulatedFramework framework(scenario);
    CControl control;

    // Cleared before each refused call, so the code checked afterwards cannot be left over from an
    // earlier one.
    SetLastError(0);
    EXPECT_EQ(control.CreateEthernet(nullptr, Testing::kGatewayAddress, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    IAdapter* other = framework.OpenAdapter(3, 2, 0);
    ASSERT_NE(other, nullptr);
    SetLastError(0);
    EXPECT_EQ(control.CreateEthernet(other, Testing::kGatewayAddress, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    other->Release();

    IAdapter* ethernet = framework.OpenAdapter(2, 1, 0);
    IEthernet* gateway = control.CreateEthernet(ethernet, Testing::kGatewayAddress, 0);
    ASSERT_NE(gateway, nullptr);
    DWORD address = 0;
    EXPECT_TRUE(gateway->GetDeviceIP(&address));
    EXPECT_EQ(address, 0xC0A80064u);
    gateway->Release();
    ethernet->Release();
    // Zero only if the gateway also gave up whatever it held on the adapter.
    EXPECT_EQ(framework.OpenObjects(), 0);
}

TEST(CControlTest, GetVersionIsZeroWithoutAVersionRecord) {
    CControl control;
    // Non-zero at the start, so the check below proves that the call wrote the zero.
    DWORD low = 7;
    EXPECT_EQ(control.GetVersion(&low), 0u);
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(control.GetVersion(nullptr), 0u);
}

} // namespace
} // namespace Quorix::Gateway::Ethernet
