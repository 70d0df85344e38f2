// A person logs on to Orvalis with the program at a terminal: without -ovhost the logon dialog is
// shown as text, and the person picks the host's instrument with the dialog scripts' steps.
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "testing/PseudoTerminal.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr tvx::sim::Millis kLogonBound{60000}; // a bound for failures only; nothing waits for it to pass

TEST(TerminalLogon, APersonPicksTheInstrumentInTheLogonDialog) {
    const tvx::test::ScratchEnvironment scratch;
    tvx::sim::HostConfig config;
    config.instruments.push_back({0, "KST 1", 2, 154});
    tvx::sim::OrvalisHost host(config);
    const std::string address = "127.0.0.1:" + std::to_string(host.Port());
    {
        // The host of the last run, which the logon dialog asks for its instruments.
        OVKSTProjector settings;
        settings.m_chosen.host = address.c_str();
        ASSERT_TRUE(settings.SaveSettings());
    }
    tvx::test::TerminalSession jorrin(JORRIN_PROGRAM, {}, {"TVX_INTERACTIVE=1"});
    ASSERT_TRUE(jorrin.WaitFor("[Connect to Orvalis]")) << jorrin.Output();
    ASSERT_TRUE(jorrin.WaitFor("\"" + address + "\"")) << jorrin.Output();
    ASSERT_TRUE(jorrin.WaitFor("\"KST 1 (0)\"")) << jorrin.Output();
    ASSERT_TRUE(jorrin.WaitFor("step (")) << jorrin.Output();
    jorrin.Type("select " + std::to_string(IDC_OV_TREE) + " 1");
    jorrin.Type("ok");
    ASSERT_TRUE(host.WaitForReceived("OVIPLogon", 0, kLogonBound)) << jorrin.Output();
    // The end of the input answers what is still open (the main dialog, a box of the projector that
    // is not there) as nobody would, and the program ends.
    jorrin.EndInput();
    EXPECT_EQ(jorrin.Finish(), 0) << jorrin.Output();
    EXPECT_EQ(host.Logons(), 1);
}

} // namespace
