/*
 * Calls the module through its C exports: the control must be one shared object that reports the
 * version, and the dialog must return 0 when no framework can offer a gateway.
 */
#include "gateway/gandor/Exports.h"

#include <gtest/gtest.h>

namespace {

TEST(GandorTest, TheControlTellsTheModulesVersion) {
    Quorix::Gateway::IEthernetControl* control = OpenEthernetControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(OpenEthernetControl(), control); // the one static object
    DWORD low = 0;
    EXPECT_EQ(control->GetVersion(&low), 0x00010000u); // 1.0.0.1 in GandorVersion.rc
    EXPECT_EQ(low, 0x00000001u);
    EXPECT_EQ(control->GetVersion(nullptr), 0x00010000u);
}

TEST(GandorTest, WithoutAFrameworkControlNoGatewayIsChosen) {
    EXPECT_EQ(EthernetConfigurationDialog(0, nullptr), 0);
}

} // namespace
