/*
 * Checks when the access dialog enables its Open button and what it leaves in its password store,
 * by driving it with scripted input against simulated gateways. The first test walks a table: each
 * row starts from a fresh hall scenario, may alter it, runs its steps and cancels. The second
 * builds CDialogAccess itself, which lets it watch each release of a gateway, and leaves the
 * dialog with OK.
 */
#include "gateway/dialogs/CDialogAccess.h"
#include "gateway/dialogs/tests/ConfigurationRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Quorix::Gateway::Ethernet::Testing {
namespace {

// The second gateway is a copy with its own address, name and password, so "hall3" opens only the
// first. The copy is taken by value before push_back, which may move the vector's elements.
Sim::Gateway::Scenario twoGateways() {
    Sim::Gateway::Scenario scenario = HallScenario();
    Sim::Gateway::GatewaySpec other = HallGateway(scenario);
    other.addressLow = 0xC0A80065;
    other.name = u"Hall 4";
    other.parameters[1700] = {{'O', 't', 'h', 'e', 'r'}, true};
    scenario.adapters[0].gateways.push_back(other);
    return scenario;
}

// Lives at namespace scope because a row keeps only the c_str() pointer; a temporary string would
// be gone before the row runs.
const std::string kLongNameSteps = "expect 1041 text " + std::string(256, 'x');

struct AccessRow {
    const char* name;
    std::function<void(Sim::Gateway::Scenario&)> change;
    const char* steps;
};

// Each script ends with Cancel and checks "Open" on the way; the run must meet every expectation.
TEST(AccessDialogTest, OpenIsEnabledOnlyForTheGatewaysPasswordByteForByte) {
    // The numbers in the steps are control ids from AccessIds: 1 is the Open button, 1041 and 1042
    // the adapter and gateway lists, 1101 and 1102 the user and password edits.
    const AccessRow rows[] = {
        {"the right password",
         {},
         "expect 1 disabled\nexpect 1101 text service\ntype 1102 hall3\nexpect 1 enabled"},
        {"wrong case", {}, "type 1102 HALL3\nexpect 1 disabled\ntype 1102 hall\nexpect 1 disabled"},
        {"no gateway", [](Sim::Gateway::Scenario& s) { s.adapters[0].gateways.clear(); },
         "expect 1042 disabled\nexpect 1102 disabled\nexpect 1 disabled\nok\nexpect 1 disabled"},
        {"no adapter", [](Sim::Gateway::Scenario& s) { s.adapters.clear(); },
         "expect 1041 disabled\nexpect 1042 disabled\nexpect 1 disabled"},
        {"failed GetPassword", [](Sim::Gateway::Scenario& s) { HallGateway(s).fail.reads.insert(1700); },
         "expect 1102 disabled\nexpect 1101 text \nexpect 1 disabled"},
        {"switching gateways", [](Sim::Gateway::Scenario& s) { s = twoGateways(); },
         "type 1102 hall3\nexpect 1 enabled\nselect 1042 1\nexpect 1102 text \nexpect 1 disabled\n"
         "type 1102 hall3\nexpect 1 disabled\ntype 1102 Other\nexpect 1 enabled\nselect 1042 0\nexpect 1 "
         "disabled"},
        {"device nodes changed", {}, "type 1102 hall3\ndevicechange\nexpect 1102 text \nexpect 1 disabled"},
        {"a name of 256 characters without end",
         [](Sim::Gateway::Scenario& s) { s.adapters[0].name = std::u16string(256, u'x'); },
         kLongNameSteps.c_str()},
        {"counts above 10 are 10", [](Sim::Gateway::Scenario& s) { s.reportedAdapters = 12; },
         "select 1041 9\nexpect 1042 disabled\nselect 1041 0\nexpect 1042 enabled"},
    };
    for (const AccessRow& row : rows) {
        SCOPED_TRACE(row.name);
        Sim::Gateway::Scenario scenario = HallScenario();
        if (row.change) {
            row.change(scenario);
        }
        const ConfigurationRun run = RunConfiguration(
            scenario, std::string("dialog Open ethernet gateway\n") + row.steps + "\ncancel\n");
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.userSucceeded);
        // Puts the text of each fault into the test output, where userSucceeded alone would not
        // tell which expectation was missed.
        for (const Sim::User::UserEvent& event : run.events) {
            EXPECT_TRUE(event.kind != Sim::User::UserEvent::Kind::Fault) << event.fault;
        }
    }
}

TEST(AccessDialogTest, ThePasswordStoreReadsZeroAfterEveryRelease) {
    Sim::Gateway::SimulatedFramework framework(twoGateways());
    framework.Install();
    CControl control;
    int releases = 0;
    {
        CDialogAccess access(OpenControl(), &control);
        access.OnGatewayReleased([&](std::span<const char> store) {
            ++releases;
            EXPECT_TRUE(std::all_of(store.begin(), store.end(), [](char c) { return c == 0; }));
        });
        Sim::User::ScriptedUser user(
            Sim::User::ReadUserScript("select 1042 1\ndevicechange\ntype 1102 hall3\nexpect 1 enabled\nok\n"),
            [](const Sim::User::UserEvent&) {});
        EXPECT_EQ(access.Run(GetModuleHandleW(nullptr), LANG_NEUTRAL, nullptr), 1);
        EXPECT_TRUE(user.Succeeded());
        EXPECT_EQ(access.ChosenAdapter(), 0x100000001u);
        // The script had selected the second gateway, whose address ends in 65. That 64 comes back
        // shows that the device change returned the selection to the first.
        EXPECT_EQ(access.ChosenGateway(), 0xC0A80064u);
    }
    // Gateway 1 for gateway 2, gateway 2 at the re-enumeration, gateway 1 when the dialog went.
    EXPECT_EQ(releases, 3);
    // Counted after the dialog is destroyed, since it still holds a gateway until then.
    EXPECT_EQ(framework.OpenObjects(), 0);
}

} // namespace
} // namespace Quorix::Gateway::Ethernet::Testing
